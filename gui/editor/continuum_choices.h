#pragma once
// What "Make Continuum..." keeps from one run to the next: table B, the output folder and the
// name prefix of the last continuum the dialog was confirmed for. The program keeps one for
// its whole run, shared by every table window.

#include <QString>

namespace larkspur::gui {

struct ContinuumChoices {
    QString endpointB;  // empty: none chosen yet
    QString folder;     // empty: the folder of table A
    QString prefix;     // empty: the default prefix
};

}  // namespace larkspur::gui
