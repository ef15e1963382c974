/*
 * Asks for a time in milliseconds and one of three places to add it. The constructor fills the
 * fields from the caller's values. OK goes through accept, which stores the time only when the
 * field reads as an integer, while Position looks at the radio buttons at the moment it is called.
 */
#include "gui/editor/add_column.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/editor/dialog_buttons.h"
#include "gui/editor/integer_field.h"

namespace larkspur::gui {

CAddColumn::CAddColumn(int timeMs, AddPosition position, QWidget* parent)
    : QDialog(parent),
      timeField_(new QLineEdit(QString::number(timeMs), this)),
      positions_(new QButtonGroup(this)),
      timeMs_(timeMs) {
    setWindowTitle(tr("Add Column"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    timeField_->setObjectName(QStringLiteral("timeToAdd"));
    form->addRow(new QLabel(tr("Time to add (ms) = "), this), timeField_);
    layout->addLayout(form);
    const char* labels[] = {QT_TR_NOOP("At the beginning of the file"),
                            QT_TR_NOOP("At the selected column"),
                            QT_TR_NOOP("At the end of the file")};
    // The loop index becomes the button's id and Position casts it back, so the labels must stay
    // in the order of AddPosition's values.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(tr(labels[i]), this);
        positions_->addButton(radio, i);
        layout->addWidget(radio);
    }
    positions_->setExclusive(true);
    // A position outside 0 to 2 has no button, and the dialog then opens with none checked.
    if (QAbstractButton* button = positions_->button(static_cast<int>(position)))
        button->setChecked(true);
    AddOkCancelButtons(this, layout);
}

AddPosition CAddColumn::Position() const {
    const int id = positions_->checkedId();
    return id < 0 ? AddPosition::None : static_cast<AddPosition>(id);
}

void CAddColumn::accept() {
    const std::optional<int> time = ReadIntegerField(timeField_);
    // Returning before the base accept keeps the dialog open and timeMs_ unchanged.
    if (!time) return;
    timeMs_ = *time;
    QDialog::accept();
}

}  // namespace larkspur::gui
