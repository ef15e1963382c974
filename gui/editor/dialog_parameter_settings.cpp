/*
 * Edits a copy of the parameter limits in a grid. limits_ holds the values and model_ presents its
 * rows to grid_; a reset changes limits_ first and then refreshes the other two. There is no
 * layout, so resizeEvent places the grid and buttons whenever the size changes.
 */
#include "gui/editor/dialog_parameter_settings.h"

#include <QLabel>
#include <QPushButton>

#include "gui/base/control_id.h"
#include "gui/base/ui_text.h"
#include "gui/editor/parameters_grid.h"

namespace larkspur::gui {

CDialogParameterSettings::CDialogParameterSettings(const ParameterSet& records, QWidget* parent)
    : QDialog(parent),
      limits_(records),
      grid_(new CParametersGrid(this)),
      model_(new LimitsTableModel(limits_.rows, this)) {
    setWindowTitle(UiText(kLimitsDialogTitle));
    resize(720, 560);
    auto* warning = new QLabel(UiText(kLimitsDialogWarning), this);
    warning->setGeometry(10, 10, 600, 30);
    grid_->SetLimitsModel(model_);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* reset = new QPushButton(UiText(kLimitsResetButton), this);
    NameControl(reset, QStringLiteral("resetToDefaultValues"), 1044);
    // Only the sizes and the order from left to right last; resizeEvent sets the final positions.
    ok->setGeometry(10, 0, 80, 26);
    cancel->setGeometry(100, 0, 80, 26);
    reset->setGeometry(190, 0, 180, 26);
    connect(ok, &QPushButton::clicked, this, &CDialogParameterSettings::accept);
    connect(cancel, &QPushButton::clicked, this, &CDialogParameterSettings::reject);
    connect(reset, &QPushButton::clicked, this, &CDialogParameterSettings::ResetToDefaultValues);
}

void CDialogParameterSettings::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The grid covers (5, 50) to (width - 10, height - 50); the buttons sit below it.
    grid_->setGeometry(5, 50, width() - 15, height() - 100);
    int x = 10;
    // The buttons are found by object name, so a renamed one would no longer be moved. With widths
    // of 80, 80 and 180 they start at x = 10, 100 and 190.
    for (const char* name : {"ok", "cancel", "resetToDefaultValues"}) {
        if (auto* button = findChild<QPushButton*>(QString::fromLatin1(name))) {
            button->move(x, height() - 38);
            x += button->width() + 10;
        }
    }
}

void CDialogParameterSettings::ResetToDefaultValues() {
    limits_.ResetToDefaultValues();
    // The model is refilled after the limits are reset, so that it shows the new values.
    model_->Refill();
    grid_->KeepInitialState();
}

void CDialogParameterSettings::accept() {
    grid_->UnhideAllColumns();
    // Reached only through OK; Cancel goes to reject and leaves this step out.
    limits_.Accept();
    QDialog::accept();
}

}  // namespace larkspur::gui
