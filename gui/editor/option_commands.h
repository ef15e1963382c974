#pragma once
// "File..." and "Parameters..." of the Options menu: run the dialog on the document's values
// and apply them on OK.

#include "common/outcome.h"

class QWidget;

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

// Unchanged when the dialog was cancelled; otherwise what applying the entries gave (a
// refusal has been shown to the user, with the entries before it already applied).
Outcome RunFileOptions(CLarkspurDoc& doc, QWidget* parent);
// True when the dialog was confirmed.
bool RunParametersSelection(CLarkspurDoc& doc, QWidget* parent);

}  // namespace larkspur::gui
