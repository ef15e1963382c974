/*
 * Shows the pitch options and takes over typed numbers only when they pass the checks.
 * BuildFields() creates the widgets, ShowValues() fills them from values_, and OK runs accept(),
 * which closes the dialog only if ReadValues() succeeds. That method works on a copy, so a refused
 * entry leaves values_ as it was. The Defaults button takes a shorter path: it changes values_ at
 * once and shows the result.
 */
#include "gui/editor/option_pitch.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "gui/editor/dialog_buttons.h"
#include "gui/editor/integer_field.h"
#include "gui/editor/option_fields.h"

namespace larkspur::gui {

namespace {

// Returns the field with no text and in no layout; the caller adds it to a row and ShowValues()
// fills it.
QLineEdit* NamedField(QWidget* parent, const char* name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

// "label" low "to" high on one line.
void AddRangeRow(QWidget* parent, QVBoxLayout* layout, const QString& label, QLineEdit* low,
                 QLineEdit* high) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, parent));
    row->addWidget(low);
    row->addWidget(new QLabel(QObject::tr("to"), parent));
    row->addWidget(high);
    layout->addLayout(row);
}

}  // namespace

COptionPitch::COptionPitch(const PitchOptionsValues& values, QWidget* parent)
    : QDialog(parent), values_(values) {
    setWindowTitle(tr("Pitch option"));
    // The order matters: ShowValues() uses the widget pointers that BuildFields() sets.
    BuildFields();
    ShowValues();
}

void COptionPitch::BuildFields() {
    auto* layout = new QVBoxLayout(this);
    auto* method = new QGroupBox(tr("Calculation Method"), this);
    auto* methodForm = new QFormLayout(method);
    // Radio buttons with the same parent exclude each other by default, so this pair needs no
    // QButtonGroup as long as both stay children of `method`.
    cepstral_ = new QRadioButton(tr("Cepstral"), method);
    cepstral_->setObjectName(QStringLiteral("cepstral"));
    autocorrelation_ = new QRadioButton(tr("Autocorrelation"), method);
    autocorrelation_->setObjectName(QStringLiteral("autocorrelation"));
    auto* methods = new QHBoxLayout;
    methods->addWidget(cepstral_);
    methods->addWidget(autocorrelation_);
    methodForm->addRow(methods);
    copyCepstral_ =
        MakeCheck(method, tr("Copy Synthesis with the cepstral method"), "copyCepstral", false);
    methodForm->addRow(copyCepstral_);
    // The zeros here and below, like the unticked boxes, are only starting values that
    // ShowValues() replaces before the constructor ends.
    window_ = AddIntegerRow(methodForm, tr("Window length (ms)  = "), "windowLength", 0);
    step_ = AddIntegerRow(methodForm, tr("Step size (ms)           = "), "stepSize", 0);
    layout->addWidget(method);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    deviation_ = AddIntegerRow(form, tr("Frequency deviation (Hz) = "), "deviation", 0);
    threshold_ = AddIntegerRow(form, tr("Tracking threshold (%)     = "), "threshold", 0);
    rangeLow_ = NamedField(this, "rangeLow");
    rangeHigh_ = NamedField(this, "rangeHigh");
    AddRangeRow(this, layout, tr("Calculation range (Hz)  = "), rangeLow_, rangeHigh_);
    displayLow_ = NamedField(this, "displayLow");
    displayHigh_ = NamedField(this, "displayHigh");
    AddRangeRow(this, layout, tr("Display range (Hz)        = "), displayLow_, displayHigh_);
    frequencyGrid_ =
        MakeCheck(this, tr("Add Frequency grid with spacing (Hz) = "), "frequencyGrid", false);
    frequencyGridHz_ = NamedField(this, "frequencyGridHz");
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(frequencyGrid_);
    gridRow->addWidget(frequencyGridHz_);
    layout->addLayout(gridRow);

    auto* defaults = new QPushButton(tr("Defaults "), this);
    defaults->setObjectName(QStringLiteral("defaults"));
    connect(defaults, &QPushButton::clicked, this, [this] {
        // Saves the method choice on screen, so that ShowValues() does not undo it where
        // ApplyPitchDefaults() leaves it alone. The typed numbers are not read, so ShowValues()
        // overwrites them.
        ReadMethods(values_);
        ApplyPitchDefaults(values_);
        ShowValues();
    });
    AddOkCancelButtons(this, layout, defaults);
}

void COptionPitch::ShowValues() {
    SetFieldInteger(window_, values_.windowMs);
    SetFieldInteger(step_, values_.stepMs);
    SetFieldInteger(deviation_, values_.deviationHz);
    SetFieldInteger(threshold_, values_.thresholdPercent);
    SetFieldInteger(rangeLow_, values_.rangeLowHz);
    SetFieldInteger(rangeHigh_, values_.rangeHighHz);
    SetFieldInteger(displayLow_, values_.displayLowHz);
    SetFieldInteger(displayHigh_, values_.displayHighHz);
    frequencyGrid_->setChecked(values_.frequencyGrid);
    SetFieldInteger(frequencyGridHz_, values_.frequencyGridHz);
    const bool autocorrelation = values_.method == PitchMethod::Autocorrelation;
    autocorrelation_->setChecked(autocorrelation);
    // Both calls are needed: the checked button of an exclusive pair ignores setChecked(false), so
    // a change to Cepstral happens only through this one.
    cepstral_->setChecked(!autocorrelation);
    copyCepstral_->setChecked(values_.copyMethod == PitchMethod::Cepstral);
}

// The target is a parameter because Defaults fills values_ and ReadValues() its scratch copy. The
// copy synthesis box stands for a choice of two: ticked is Cepstral, unticked Autocorrelation.
void COptionPitch::ReadMethods(PitchOptionsValues& values) const {
    values.method =
        autocorrelation_->isChecked() ? PitchMethod::Autocorrelation : PitchMethod::Cepstral;
    values.copyMethod =
        copyCepstral_->isChecked() ? PitchMethod::Cepstral : PitchMethod::Autocorrelation;
}

bool COptionPitch::ReadValues() {
    PitchOptionsValues read = values_;
    // The grid spacing is read even with its box unticked, so it must hold an integer for OK to
    // succeed.
    if (!ReadIntegerFields({{window_, &read.windowMs},
                            {step_, &read.stepMs},
                            {deviation_, &read.deviationHz},
                            {threshold_, &read.thresholdPercent},
                            {rangeLow_, &read.rangeLowHz},
                            {rangeHigh_, &read.rangeHighHz},
                            {displayLow_, &read.displayLowHz},
                            {displayHigh_, &read.displayHighHz},
                            {frequencyGridHz_, &read.frequencyGridHz}})) {
        return false;
    }
    if (const auto refusal = CheckPitchOptions(read)) {
        RefuseField(this, FieldOf(refusal->field), refusal->message);
        return false;
    }
    read.frequencyGrid = frequencyGrid_->isChecked();
    ReadMethods(read);
    values_ = read;
    return true;
}

// Tells RefuseField() where to put the focus. DisplayHigh leaves the switch and shares the final
// return, which gives the function a result on every path. With no default label, compilers that
// warn about unhandled enumerators can point to a new PitchField value.
QLineEdit* COptionPitch::FieldOf(PitchField field) const {
    switch (field) {
        case PitchField::WindowLength:
            return window_;
        case PitchField::StepSize:
            return step_;
        case PitchField::RangeLow:
            return rangeLow_;
        case PitchField::RangeHigh:
            return rangeHigh_;
        case PitchField::DisplayLow:
            return displayLow_;
        case PitchField::DisplayHigh:
            break;
    }
    return displayHigh_;
}

void COptionPitch::accept() {
    if (ReadValues()) QDialog::accept();
}

}  // namespace larkspur::gui
