#pragma once
// "File..." and "Parameters..." of the Options menu: run the dialog on the document's values
// and apply them on OK.

class QWidget;

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

// Both return true when the dialog was confirmed.
bool RunFileOptions(CLarkspurDoc& doc, QWidget* parent);
bool RunParametersSelection(CLarkspurDoc& doc, QWidget* parent);

}  // namespace larkspur::gui
