/*
 * Asks for one integer, where a negative one subtracts. The field starts with the caller's amount,
 * and accept copies it to amount_ only when it reads as an integer, so Amount keeps the starting
 * value after Cancel.
 */
#include "gui/editor/dialog_add_subtract.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "gui/editor/dialog_buttons.h"
#include "gui/editor/integer_field.h"

namespace larkspur::gui {

CDialogAddSubtract::CDialogAddSubtract(int amount, QWidget* parent)
    : QDialog(parent), amountField_(new QLineEdit(QString::number(amount), this)), amount_(amount) {
    setWindowTitle(tr("Add / Subtract"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("Amount to Add or subtract. (Negative values will subtract)"), this));
    amountField_->setObjectName(QStringLiteral("amount"));
    layout->addWidget(amountField_);
    AddOkCancelButtons(this, layout);
}

void CDialogAddSubtract::accept() {
    const std::optional<int> amount = ReadIntegerField(amountField_);
    // The dialog stays open for another try.
    if (!amount) return;
    amount_ = *amount;
    QDialog::accept();
}

}  // namespace larkspur::gui
