#pragma once
// "Add / Subtract": the amount added to every selected cell.

#include <QDialog>

class QLineEdit;

namespace larkspur::gui {

class CDialogAddSubtract : public QDialog {
    Q_OBJECT

  public:
    explicit CDialogAddSubtract(int amount, QWidget* parent = nullptr);

    int Amount() const { return amount_; }
    QLineEdit* AmountField() const { return amountField_; }

  public slots:
    void accept() override;

  private:
    QLineEdit* amountField_;
    int amount_;
};

}  // namespace larkspur::gui
