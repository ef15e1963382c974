#pragma once
// The file dialogs of the File commands: titles, default names, default extensions and filters
// written as "Description|pattern|..." lists.

#include <QString>

class QWidget;

namespace larkspur::gui {

struct FileDialogRequest {
    QString title;
    QString filter;         // "Description|pattern|Description|pattern|"
    QString defaultName;    // file name offered at first (save dialogs)
    QString defaultSuffix;  // appended when the user types a name without an extension
    bool save = false;      // a save dialog (asks before overwriting) or an open dialog
    QString folder = {};    // the folder the dialog starts in (empty: Qt's choice)
};

// Turns "Larkspur files (*.kpf)|*.kpf|All files |*.*|" into Qt's "Larkspur files (*.kpf);;All
// files (*)" form.
QString QtFilter(const QString& filter);

// Shows the dialog modally; returns the chosen path, or an empty string when cancelled.
QString AskFileName(QWidget* parent, const FileDialogRequest& request);

}  // namespace larkspur::gui
