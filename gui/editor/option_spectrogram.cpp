/*
 * Fills a dialog from a copy of the caller's spectrogram options and turns the widgets back into
 * options when OK is pressed. BuildFields creates the widgets, ShowValues writes values_ into
 * them, and ReadValues collects them into a second copy that replaces values_ once the checks have
 * passed. The window choice and the Defaults button write to values_ directly, ahead of OK.
 * Accepting closes the dialog when ReadValues succeeds; a refused entry leaves it open.
 */
#include "gui/editor/option_spectrogram.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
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

COptionSpectrogram::COptionSpectrogram(const SpectrogramOptionsValues& values, QWidget* parent)
    : QDialog(parent), values_(values) {
    setWindowTitle(tr("Spectrogram Option"));
    // The widget pointers are null until BuildFields has run, so ShowValues and the two connects
    // have to follow it.
    BuildFields();
    ShowValues();
    // activated reports a choice made by the user, not the setCurrentIndex call in ShowValues, so
    // showing the values does not set off ChooseSpectrogramWindow.
    connect(window_, &QComboBox::activated, this,
            [this](int index) { ChooseSpectrogramWindow(values_, index); });
    connect(formantOrder_, &QLineEdit::editingFinished, this,
            &COptionSpectrogram::OnFormantOrderLeft);
}

void COptionSpectrogram::BuildFields() {
    // Qt's default tab order follows the order in which widgets are created, so moving a row here
    // also moves it in the keyboard order.
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    window_ = new QComboBox(this);
    window_->setObjectName(QStringLiteral("windowLength"));
    for (const std::string& text : SpectrogramWindowTexts())
        window_->addItem(QString::fromStdString(text));
    form->addRow(new QLabel(tr("Bandwidth (Window Length)  = "), this), window_);
    auto* windowNote = new QLabel(tr(kSpectrogramWindowNote), this);
    windowNote->setObjectName(QStringLiteral("windowNote"));
    form->addRow(QString(), windowNote);
    frequencyRange_ = AddIntegerRow(form, tr("Frequency range (Hz) = "), "frequencyRange", 0);
    dynamicRange_ = AddIntegerRow(form, tr("Dynamic range (dB) = "), "dynamicRange", 0);
    preEmphasis_ = AddDoubleRow(form, tr("Pre-Emphasis (0-1)(0 adds nothing)"), "preEmphasis", 0);
    showFormants_ = MakeCheck(this, tr("Display formants"), "showFormants", false);
    layout->addWidget(showFormants_);
    auto* orderForm = new QFormLayout;
    layout->addLayout(orderForm);
    formantOrder_ = AddIntegerRow(orderForm, tr("Formant tracking LPC coefficients        = "),
                                  "formantOrder", 0);
    frequencyGrid_ =
        MakeCheck(this, tr("Add frequency grid with spacing (Hz)   = "), "frequencyGrid", false);
    frequencyGridHz_ = AddFieldBeside(layout, frequencyGrid_, "frequencyGridHz");
    timeGrid_ =
        MakeCheck(this, tr("Add time grid with spacing (ms)            ="), "timeGrid", false);
    timeGridMs_ = AddFieldBeside(layout, timeGrid_, "timeGridMs");

    // The box hands back its unit group and both size fields. ShowValues and ReadValues rely on
    // the group's ids being 0 for inches and 1 for cm.
    const PrintSizeFields size =
        AddPrintSizeBox(this, layout, tr("Inches"), tr("Width   = "), tr("Height  ="));
    unit_ = size.unit;
    width_ = size.width;
    height_ = size.height;

    auto* note = new QLabel(tr("Note:\nA value of 0 will make the time grids adjust automatically "
                               "to the zoomed window.\nGrid is always displayed on the main screen "
                               "but follows the selection for the print and bitmap."),
                            this);
    note->setObjectName(QStringLiteral("note"));
    layout->addWidget(note);

    auto* defaults = new QPushButton(tr("Defaults"), this);
    defaults->setObjectName(QStringLiteral("defaults"));
    connect(defaults, &QPushButton::clicked, this, &COptionSpectrogram::OnDefaults);
    AddOkCancelButtons(this, layout, defaults);
}

void COptionSpectrogram::ShowValues() {
    window_->setCurrentIndex(values_.windowIndex);
    SetFieldInteger(frequencyRange_, values_.frequencyRange);
    SetFieldInteger(dynamicRange_, values_.dynamicRangeDb);
    SetFieldDouble(preEmphasis_, values_.preEmphasis);
    showFormants_->setChecked(values_.showFormants);
    SetFieldInteger(formantOrder_, values_.formantLpcOrder);
    frequencyGrid_->setChecked(values_.frequencyGrid);
    SetFieldInteger(frequencyGridHz_, values_.frequencyGridHz);
    timeGrid_->setChecked(values_.timeGrid);
    SetFieldInteger(timeGridMs_, values_.timeGridMs);
    // button() returns null for an id the group lacks, so both ids must exist before this runs.
    unit_->button(values_.sizeInInches ? 0 : 1)->setChecked(true);
    SetFieldDouble(width_, values_.printWidth);
    SetFieldDouble(height_, values_.printHeight);
}

void COptionSpectrogram::OnFormantOrderLeft() {
    // A text that yields no integer is left as typed here; ReadValues deals with it on OK.
    const std::optional<int> typed = PeekInteger(formantOrder_);
    if (typed) SetFieldInteger(formantOrder_, LimitFormantOrder(*typed));
}

void COptionSpectrogram::OnDefaults() {
    // The tick is taken from the screen first, so the defaults are applied to the current choice
    // and not to the one last stored. ShowValues then rewrites the fields from values_, and
    // numbers typed but not yet accepted are replaced.
    values_.showFormants = showFormants_->isChecked();
    ApplySpectrogramDefaults(values_);
    ShowValues();
}

bool COptionSpectrogram::ReadValues() {
    // Works on a copy, so a failure at any field leaves values_ as it was. The integer fields are
    // read first; if they fail, the double fields are not read at all.
    SpectrogramOptionsValues read = values_;
    if (!ReadIntegerFields({{frequencyRange_, &read.frequencyRange},
                            {dynamicRange_, &read.dynamicRangeDb},
                            {formantOrder_, &read.formantLpcOrder},
                            {frequencyGridHz_, &read.frequencyGridHz},
                            {timeGridMs_, &read.timeGridMs}}) ||
        !ReadDoubleFields({{preEmphasis_, &read.preEmphasis},
                           {width_, &read.printWidth},
                           {height_, &read.printHeight}})) {
        return false;
    }
    // The check names the offending field by enumerator, and FieldOf turns that into the widget
    // RefuseField is given.
    if (const auto refusal = CheckSpectrogramOptions(read)) {
        RefuseField(this, FieldOf(refusal->field), refusal->message);
        return false;
    }
    // Limited again here so that the stored order keeps the rule even if the field's
    // editingFinished has not run. The check above sees the number before this limit.
    read.formantLpcOrder = LimitFormantOrder(read.formantLpcOrder);
    read.windowIndex = window_->currentIndex();
    // The point count is derived from the index just read, which keeps the two members in step.
    read.windowPoints = WindowPointsFor(read.windowIndex);
    read.showFormants = showFormants_->isChecked();
    read.frequencyGrid = frequencyGrid_->isChecked();
    read.timeGrid = timeGrid_->isChecked();
    read.sizeInInches = unit_->checkedId() == 0;
    values_ = read;
    return true;
}

QLineEdit* COptionSpectrogram::FieldOf(SpectrogramField field) const {
    switch (field) {
        case SpectrogramField::FrequencyRange:
            return frequencyRange_;
        case SpectrogramField::DynamicRange:
            return dynamicRange_;
        case SpectrogramField::PreEmphasis:
            return preEmphasis_;
        case SpectrogramField::FormantLpcOrder:
            return formantOrder_;
        case SpectrogramField::PrintWidth:
            return width_;
        case SpectrogramField::PrintHeight:
            // Leaves the switch for the return below it, so the function has a result on each
            // path. Without a default label, compilers can warn when a new enumerator is not
            // handled.
            break;
    }
    return height_;
}

void COptionSpectrogram::accept() {
    // On false the base accept is skipped, so the dialog stays open with the typed texts.
    if (ReadValues()) QDialog::accept();
}

}  // namespace larkspur::gui
