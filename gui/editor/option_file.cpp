/*
 * Fills a dialog from a copy of the file options and writes that copy back only when OK passes its
 * checks. The constructor sets the widgets from the values it is given; accept() parses length and
 * interval, checks them in a fixed order and then stores the settings together. A failed step
 * returns early, which leaves the dialog open and the stored values as they were.
 */
#include "gui/editor/option_file.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

#include "document/cell_table.h"
#include "editing/table_length.h"
#include "gui/base/control_id.h"
#include "gui/base/ui_text.h"
#include "gui/editor/dialog_buttons.h"
#include "gui/editor/integer_field.h"
#include "synthesis/synthesis_setup.h"

namespace larkspur::gui {

namespace {

// `names` and `ids` identify the controls through NameControl(), while the button group numbers
// the same buttons 0 and 1, so checkedId() gives the position and not a control id such as 1004.
QButtonGroup* AddRadioGroup(QWidget* parent, QVBoxLayout* layout, const QString& title,
                            const QString& first, const QString& second,
                            const std::array<QString, 2>& names, const std::array<int, 2>& ids,
                            int checked) {
    auto* box = new QGroupBox(title, parent);
    auto* boxLayout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    const QString texts[] = {first, second};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(texts[i], box);
        NameControl(radio, names[i], ids[i]);
        group->addButton(radio, i);
        boxLayout->addWidget(radio);
    }
    // button() returns null for an id the group does not hold; then no button starts checked.
    if (QAbstractButton* button = group->button(checked)) button->setChecked(true);
    layout->addWidget(box);
    return group;
}

// Refuses an entry the table cannot take, in the words the table commands use, and keeps the
// dialog open on that field.
bool Refuse(QLineEdit* field, const char* message) {
    QMessageBox::warning(field->window(), field->window()->windowTitle(), UiText(message));
    field->setFocus();
    field->selectAll();
    return false;
}

}  // namespace

COptionFile::COptionFile(const FileOptionsValues& values, QWidget* parent)
    : QDialog(parent), values_(values) {
    setWindowTitle(tr("File Option"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;

    // The sample rate follows the shown parameters; its field stays hidden.
    sampleRate_ = new QComboBox(this);
    // Though hidden, the combo box carries the rate through the dialog: accept() reads its current
    // text back into the values.
    sampleRate_->addItems(
        {QString::number(kLowSynthesisRate), QString::number(kHighSynthesisRate)});
    sampleRate_->setCurrentIndex(
        sampleRate_->findText(QString::fromStdString(values.sampleRateText)));
    sampleRate_->setVisible(false);
    auto* rateLabel = new QLabel(tr("Sample Rate (Hz)  = "), this);
    rateLabel->setVisible(false);

    length_ = new QLineEdit(QString::number(values.fileLengthMs), this);
    length_->setObjectName(QStringLiteral("fileLength"));
    // A disabled field still shows the length, but accept() then keeps the stored number and does
    // not parse the text.
    length_->setEnabled(values.fileLengthEnabled);
    interval_ = new QLineEdit(QString::number(values.intervalMs), this);
    interval_->setObjectName(QStringLiteral("interval"));
    form->addRow(new QLabel(tr("File Length (ms)     = "), this), length_);
    form->addRow(new QLabel(tr("Interval (ms)           = "), this), interval_);
    layout->addLayout(form);

    // Button 0 stands for "on", so the flag maps to id 0 when true and 1 when false; accept()
    // reverses this.
    interpolation_ = AddRadioGroup(
        this, layout, tr("Automatic Interpolation Methods"),
        tr("Perform automatic interpolation between anchor cells after editing operation."),
        tr("Do Not Perform automatic interpolation after editing operation."),
        {QStringLiteral("interpolateAfterEditing"), QStringLiteral("noInterpolationAfterEditing")},
        {1004, 1005}, values.autoInterpolate ? 0 : 1);
    anchor_ = AddRadioGroup(
        this, layout, tr("Editing and Anchor Cell operations"),
        tr("Change cell to an Anchor cell after editing operation."),
        tr("Do Not Change cell to an Anchor cell after editing operation."),
        {QStringLiteral("anchorAfterEditing"), QStringLiteral("noAnchorAfterEditing")},
        {1057, 1058}, values.autoAnchor ? 0 : 1);

    auto* synthesis = new QGroupBox(tr("Synthesis"), this);
    auto* synthesisLayout = new QVBoxLayout(synthesis);
    exactPitch_ = new QCheckBox(tr("Exact pitch periods"), synthesis);
    exactPitch_->setObjectName(QStringLiteral("exactPitchPeriods"));
    exactPitch_->setToolTip(
        tr("Keep each glottal period's fractional length, so that F0 is exact on average"));
    exactPitch_->setChecked(values.exactPitchPeriods);
    synthesisLayout->addWidget(exactPitch_);
    layout->addWidget(synthesis);

    auto* anchorColour = new QPushButton(tr("Anchor Cell Color"), this);
    anchorColour->setVisible(false);

    AddOkCancelButtons(this, layout);
}

void COptionFile::accept() {
    std::optional<int> length = values_.fileLengthMs;
    if (length_->isEnabled()) length = ReadIntegerField(length_);
    if (!length) return;
    const std::optional<int> interval = ReadIntegerField(interval_);
    if (!interval) return;
    // Has to come before the column count below, which divides by the interval and would fail on
    // 0.
    if (*interval <= 0) {
        Refuse(interval_, kIntervalNotPositiveMessage);
        return;
    }
    // A length of 0 passes and counts as zero columns.
    if (*length < 0) {
        Refuse(length_, kNegativeLengthMessage);
        return;
    }
    // Integer division drops an incomplete last interval: 999 ms at 5 ms counts as 199 columns. A
    // count equal to kMaxTableColumns is still accepted.
    if (*length / *interval > kMaxTableColumns) {
        Refuse(length_, kTableTooLongMessage);
        return;
    }
    // The first write to values_: a refusal has already returned above.
    values_.sampleRateText = sampleRate_->currentText().toStdString();
    values_.fileLengthMs = *length;
    values_.intervalMs = *interval;
    // The first button of each pair switches the automatic step on.
    values_.autoInterpolate = interpolation_->checkedId() <= 0;
    // checkedId() is -1 when no button is checked, which counts as on as well.
    values_.autoAnchor = anchor_->checkedId() <= 0;
    values_.exactPitchPeriods = exactPitch_->isChecked();
    QDialog::accept();
}

}  // namespace larkspur::gui
