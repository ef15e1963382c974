#pragma once
// "Make Continuum..." of the Edit menu: the dialog on the document as endpoint A, then the
// steps written under the document's progress window, and a message box saying what was
// written or why nothing was.

class QWidget;

#include "gui/editor/continuum_choices.h"

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

// True when the continuum was written. The dialog starts from choices, which keep what it was
// confirmed with.
bool RunMakeContinuum(CLarkspurDoc& doc, QWidget* parent, ContinuumChoices& choices);

}  // namespace larkspur::gui
