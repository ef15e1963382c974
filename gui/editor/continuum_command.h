#pragma once
// "Make Continuum..." of the Edit menu: the dialog on the document as endpoint A, then the
// steps written under the document's progress window, and a message box saying what was
// written or why nothing was.

class QWidget;

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

// True when the continuum was written.
bool RunMakeContinuum(CLarkspurDoc& doc, QWidget* parent);

}  // namespace larkspur::gui
