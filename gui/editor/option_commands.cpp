/*
 * Runs each options dialog modally on values filled from the document and applies them only after
 * OK. The file dialog passes on the outcome of applying them, the parameters dialog just whether
 * it was confirmed.
 */
#include "gui/editor/option_commands.h"

#include "document/larkspur_doc.h"
#include "editing/file_options.h"
#include "editing/parameters_selection.h"
#include "gui/editor/option_file.h"
#include "gui/editor/option_parameters.h"

namespace larkspur::gui {

Outcome RunFileOptions(CLarkspurDoc& doc, QWidget* parent) {
    COptionFile dialog(FillFileOptions(doc), parent);
    if (dialog.exec() != QDialog::Accepted) return Outcome::Unchanged();
    return ApplyFileOptions(doc, dialog.Values());
}

bool RunParametersSelection(CLarkspurDoc& doc, QWidget* parent) {
    COptionParameters dialog(FillParametersSelection(doc), doc.anchorColour, doc.ui(), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    ApplyParametersSelection(doc, dialog.Values());
    return true;
}

}  // namespace larkspur::gui
