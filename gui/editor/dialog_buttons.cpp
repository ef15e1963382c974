#include "gui/editor/dialog_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace larkspur::gui {

void AddOkCancelButtons(QDialog* dialog, QBoxLayout* layout, QPushButton* reset) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    if (reset != nullptr) {
        // Push buttons in a dialog are auto-default, so this one would otherwise take Enter while
        // it has the focus.
        reset->setAutoDefault(false);
        buttons->addButton(reset, QDialogButtonBox::ResetRole);
    }
    // accept is virtual, so a dialog's own override runs and can refuse to close.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace larkspur::gui
