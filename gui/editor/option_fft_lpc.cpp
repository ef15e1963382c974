/*
 * Edits a copy of the FFT/LPC options in a modal dialog. BuildFields creates the controls,
 * ShowValues fills them from values_, and handlers adjust some entries while the user types. On
 * OK, ReadValues parses and checks all fields into a second copy and replaces values_ only if
 * everything passes. The text fields are therefore the source of truth at OK, while values_ serves
 * the live limits and the defaults button.
 */
#include "gui/editor/option_fft_lpc.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "gui/base/ui_text.h"
#include "gui/editor/dialog_buttons.h"
#include "gui/editor/integer_field.h"
#include "gui/editor/option_fields.h"

namespace larkspur::gui {

COptionFFTLPC::COptionFFTLPC(const FftLpcOptionsValues& values, QWidget* parent)
    : QDialog(parent), values_(values) {
    setWindowTitle(tr("FFT/LPC Option"));
    BuildFields();
    ShowValues();
    // The signals activated, textEdited and idClicked come from user actions only, so fields
    // rewritten by the program do not call these handlers again. toggled also fires on setChecked,
    // which is harmless because UpdateEnabled changes no values.
    connect(window_, &QComboBox::activated, this, &COptionFFTLPC::OnWindowChosen);
    connect(appliedWindow_, &QLineEdit::textEdited, this, &COptionFFTLPC::OnAppliedWindowEdited);
    connect(frequencyRange_, &QLineEdit::textEdited, this, &COptionFFTLPC::OnFrequencyRangeEdited);
    connect(lpcOrder_, &QLineEdit::editingFinished, this, &COptionFFTLPC::OnLpcOrderLeft);
    connect(scale_, &QButtonGroup::idClicked, this, [this] { UpdateEnabled(); });
    connect(frequencyGrid_, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    connect(powerGrid_, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
}

void COptionFFTLPC::BuildFields() {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    window_ = new QComboBox(this);
    window_->setObjectName(QStringLiteral("windowLength"));
    // The position in this list is the window index that ShowValues selects and ReadValues stores,
    // so the order of the texts matters.
    for (const std::string& text : FftWindowTexts()) window_->addItem(QString::fromStdString(text));
    form->addRow(new QLabel(tr("Bandwidth (Window Length ) = "), this), window_);
    auto* windowNote = new QLabel(tr(kSpectrogramWindowNote), this);
    windowNote->setObjectName(QStringLiteral("windowNote"));
    windowNote->setWordWrap(true);  // under the list, not wider than the dialog's fields
    form->addRow(QString(), windowNote);
    appliedWindow_ = AddIntegerRow(form, tr("Applied window length (ms)  = "), "appliedWindow", 0);
    frequencyRange_ = AddIntegerRow(form, tr("Frequency range (Hz) = "), "frequencyRange", 0);
    step_ = AddIntegerRow(form, tr("Average step size (ms) = "), "stepSize", 0);
    lpcOrder_ = AddIntegerRow(form, tr("LPC number of coefficients = "), "lpcOrder", 0);
    drawLpc_ = MakeCheck(this, tr("Draw LPC"), "drawLpc", false);
    layout->addWidget(drawLpc_);

    auto* scaleBox = new QGroupBox(this);
    auto* scaleLayout = new QVBoxLayout(scaleBox);
    // Id 0 is the absolute scale and id 1 the relative one. ShowValues, UpdateEnabled and
    // ReadValues rely on these ids, and the unit and colour pairs follow the same pattern with
    // inches and colour as 0.
    scale_ = MakeRadioPair(scaleBox, tr("Absolute  (dB)  = "), "absolute", tr("Relative "),
                           "relative", 0);
    absoluteDb_ = AddFieldBeside(scaleLayout, scale_->button(0), "absoluteDb");
    scaleLayout->addWidget(scale_->button(1));
    layout->addWidget(scaleBox);

    const PrintSizeFields size =
        AddPrintSizeBox(this, layout, tr("inches"), tr("Width  = "), tr("Height ="));
    unit_ = size.unit;
    width_ = size.width;
    height_ = size.height;

    auto* colourBox = new QGroupBox(this);
    auto* colourLayout = new QHBoxLayout(colourBox);
    colour_ = MakeRadioPair(colourBox, tr("Color"), "colour", tr("Black / White"), "blackWhite", 0);
    colourLayout->addWidget(colour_->button(0));
    colourLayout->addWidget(colour_->button(1));
    layout->addWidget(colourBox);

    frequencyGrid_ =
        MakeCheck(this, tr("Add Frequency grid with spacing (Hz) = "), "frequencyGrid", false);
    frequencyGridHz_ = AddFieldBeside(layout, frequencyGrid_, "frequencyGridHz");
    powerGrid_ =
        MakeCheck(this, tr("Add Power grid with spacing (dB)       = "), "powerGrid", false);
    powerGridDb_ = AddFieldBeside(layout, powerGrid_, "powerGridDb");

    auto* defaults = new QPushButton(tr("Default size"), this);
    defaults->setObjectName(QStringLiteral("defaultSize"));
    connect(defaults, &QPushButton::clicked, this, &COptionFFTLPC::OnDefaultSize);
    AddOkCancelButtons(this, layout, defaults);
}

void COptionFFTLPC::ShowValues() {
    window_->setCurrentIndex(values_.windowIndex);
    SetFieldInteger(appliedWindow_, values_.appliedWindowMs);
    SetFieldInteger(frequencyRange_, values_.frequencyRange);
    SetFieldInteger(step_, values_.stepMs);
    SetFieldInteger(lpcOrder_, values_.lpcOrder);
    drawLpc_->setChecked(values_.drawLpc);
    scale_->button(values_.absoluteScale ? 0 : 1)->setChecked(true);
    SetFieldInteger(absoluteDb_, values_.absoluteDb);
    unit_->button(values_.sizeInInches ? 0 : 1)->setChecked(true);
    SetFieldDouble(width_, values_.printWidth);
    SetFieldDouble(height_, values_.printHeight);
    colour_->button(values_.colour ? 0 : 1)->setChecked(true);
    frequencyGrid_->setChecked(values_.frequencyGrid);
    SetFieldInteger(frequencyGridHz_, values_.frequencyGridHz);
    powerGrid_->setChecked(values_.powerGrid);
    SetFieldInteger(powerGridDb_, values_.powerGridDb);
    // Needed explicitly: the constructor calls this before the signals are connected, and checking
    // a radio button from code does not emit idClicked.
    UpdateEnabled();
}

// Only the enabled state changes; the text of a switched-off field stays and is there again when
// its option is turned back on.
void COptionFFTLPC::UpdateEnabled() {
    absoluteDb_->setEnabled(scale_->checkedId() == 0);
    frequencyGridHz_->setEnabled(frequencyGrid_->isChecked());
    powerGridDb_->setEnabled(powerGrid_->isChecked());
}

// Choosing a window can also change the applied length in values_, so that field is written again.
void COptionFFTLPC::OnWindowChosen(int index) {
    ChooseFftWindow(values_, index);
    SetFieldInteger(appliedWindow_, values_.appliedWindowMs);
}

// Runs on every keystroke, so text that is not yet an integer is ignored without a message. If
// LimitAppliedWindow reports true, the user is warned and the field is rewritten from values_.
void COptionFFTLPC::OnAppliedWindowEdited() {
    const std::optional<int> typed = PeekInteger(appliedWindow_);
    if (!typed) return;
    values_.appliedWindowMs = *typed;
    // Brings values_ in line with the list before the limit is checked.
    values_.windowIndex = window_->currentIndex();
    if (!LimitAppliedWindow(values_)) return;
    WarnWithBeep(this, kAppliedWindowTooLongMessage);
    SetFieldInteger(appliedWindow_, values_.appliedWindowMs);
}

// The limit is tested at each keystroke: typing 500 tests 5, 50 and then 500. An empty or
// unfinished entry leaves the last range in values_.
void COptionFFTLPC::OnFrequencyRangeEdited() {
    const std::optional<int> typed = PeekInteger(frequencyRange_);
    if (!typed) return;
    values_.frequencyRange = *typed;
    if (!LimitFrequencyRange(values_)) return;
    WarnWithBeep(this, kFrequencyRangeTooHighMessage);
    SetFieldInteger(frequencyRange_, values_.frequencyRange);
}

// Waits until editing ends, because correcting to an even number at each keystroke would disturb
// the typing: 14 passes through 1, which is odd. Only the text is rewritten; ReadValues picks the
// number up at OK.
void COptionFFTLPC::OnLpcOrderLeft() {
    const std::optional<int> typed = PeekInteger(lpcOrder_);
    if (typed) SetFieldInteger(lpcOrder_, EvenOrder(*typed));
}

void COptionFFTLPC::OnDefaultSize() {
    ApplyFftLpcDefaults(values_);
    ShowValues();
}

// Works on a copy, so a refusal at any step leaves values_ as it was. The checks run in order and
// stop at the first failure: integers, then doubles, then the LPC order, then CheckFftLpcOptions,
// which needs the parsed numbers.
bool COptionFFTLPC::ReadValues() {
    FftLpcOptionsValues read = values_;
    if (!ReadIntegerFields({{appliedWindow_, &read.appliedWindowMs},
                            {frequencyRange_, &read.frequencyRange},
                            {step_, &read.stepMs},
                            {lpcOrder_, &read.lpcOrder},
                            {absoluteDb_, &read.absoluteDb},
                            {frequencyGridHz_, &read.frequencyGridHz},
                            {powerGridDb_, &read.powerGridDb}}) ||
        !ReadDoubleFields({{width_, &read.printWidth}, {height_, &read.printHeight}})) {
        return false;
    }
    if (!LpcOrderInRange(read.lpcOrder)) {
        QMessageBox::warning(this, windowTitle(), UiText(LpcOrderRangeMessage().c_str()));
        lpcOrder_->setFocus();
        lpcOrder_->selectAll();
        return false;
    }
    if (const auto refusal = CheckFftLpcOptions(read)) {
        // The refusal names one field; anything other than the print width is shown at the height.
        RefuseField(this, refusal->field == FftLpcField::PrintWidth ? width_ : height_,
                    refusal->message);
        return false;
    }
    // List, check boxes and radio buttons cannot hold unreadable input, so they are copied only
    // after the text fields have passed.
    read.windowIndex = window_->currentIndex();
    // Derived from the index just read, so the index and the point count cannot drift apart.
    read.windowPoints = WindowPointsFor(read.windowIndex);
    read.drawLpc = drawLpc_->isChecked();
    read.absoluteScale = scale_->checkedId() == 0;
    read.sizeInInches = unit_->checkedId() == 0;
    read.colour = colour_->checkedId() == 0;
    read.frequencyGrid = frequencyGrid_->isChecked();
    read.powerGrid = powerGrid_->isChecked();
    values_ = read;
    return true;
}

// The base accept closes the dialog, so skipping it after a refusal keeps the dialog open with the
// user's entries in place.
void COptionFFTLPC::accept() {
    if (ReadValues()) QDialog::accept();
}

}  // namespace larkspur::gui
