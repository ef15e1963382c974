/*
 * Lets the user choose the shown parameters, eight group colours and the synthesis method, all
 * kept in the dialog's own copy, values_. The constructor builds the boxes from the table in
 * Groups() and files the widgets in checks_ and colourButtons_ under their parameter or colour
 * entry. ShowValues() copies values_ to the widgets and ReadCheckBoxes() copies ticks and method
 * back. Colours and parameter limits take another path: they enter values_ as soon as they are
 * chosen, before OK.
 */
#include "gui/editor/option_parameters.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/base/control_id.h"
#include "gui/base/ui_text.h"
#include "gui/editor/dialog_parameter_settings.h"
#include "gui/editor/ug_excel_look.h"

namespace larkspur::gui {

namespace {

// `id` is the control id given to NameControl(); `parameter` is the index into checks_ and into
// the shown flags. The two run in no common order, so neither can be derived from the other: kF1
// has 1011, kF5 has 1007 and kF6 has 1049.
struct CheckBoxLayout {
    int id;
    ParameterIndex parameter;
    const char* label;  // untranslated; null: the parameter symbol
};

struct GroupBoxLayout {
    const char* caption;  // untranslated, as the lines
    std::vector<const char*> lines;
    std::vector<CheckBoxLayout> checks;
    // Index into colourButtons_ and groupColours, and the number in the button's "Color set"
    // label. The groups have to cover 1 to 8, because ShowValues() paints each of these buttons
    // without a null check.
    int colourEntry;
    int colourId;
};

// Built once, on the first call. The order of the entries is the order of the boxes on the grid.
// QT_TRANSLATE_NOOP only marks a text for translation, so the table holds the source texts and the
// constructor passes them through UiText().
const std::vector<GroupBoxLayout>& Groups() {
    static const std::vector<GroupBoxLayout> groups = {
        {QT_TRANSLATE_NOOP("Larkspur", "Source "),
         {QT_TRANSLATE_NOOP("Larkspur", "Parameters")},
         {{1002, kAv, nullptr}, {1003, kAh, nullptr}, {1004, kAf, nullptr}, {1005, kTl, nullptr}},
         1,
         1019},
        {QT_TRANSLATE_NOOP("Larkspur", "Formant Frequencies"),
         {QT_TRANSLATE_NOOP("Larkspur", "Both for Cascade "),
          QT_TRANSLATE_NOOP("Larkspur", "and Parallel branches")},
         {{1011, kF1, nullptr},
          {1010, kF2, nullptr},
          {1009, kF3, nullptr},
          {1008, kF4, nullptr},
          {1007, kF5, nullptr},
          {1049, kF6, nullptr},
          {1050, kF7, nullptr},
          {1051, kF8, nullptr}},
         2,
         1020},
        {QT_TRANSLATE_NOOP("Larkspur", "Bandwidths"),
         {QT_TRANSLATE_NOOP("Larkspur", "for Cascade branch")},
         {{1016, kB1, nullptr},
          {1015, kB2, nullptr},
          {1014, kB3, nullptr},
          {1013, kB4, nullptr},
          {1012, kB5, nullptr},
          {1052, kB6, nullptr},
          {1053, kB7, nullptr},
          {1054, kB8, nullptr}},
         3,
         1042},
        {QT_TRANSLATE_NOOP("Larkspur", "By pass "),
         {QT_TRANSLATE_NOOP("Larkspur", "For all the "),
          QT_TRANSLATE_NOOP("Larkspur", "amplitude "), QT_TRANSLATE_NOOP("Larkspur", "controls")},
         {{1017, kAb, nullptr}},
         4,
         1043},
        {QT_TRANSLATE_NOOP("Larkspur", "Amplitudes"),
         {QT_TRANSLATE_NOOP("Larkspur", "for Parallel branch")},
         {{1026, kA1f, nullptr},
          {1025, kA2f, nullptr},
          {1024, kA3f, nullptr},
          {1023, kA4f, nullptr},
          {1022, kA5f, nullptr},
          {1055, kA6f, nullptr},
          {1056, kA7f, nullptr},
          {1057, kA8f, nullptr}},
         5,
         1044},
        {QT_TRANSLATE_NOOP("Larkspur", "Bandwidths"),
         {QT_TRANSLATE_NOOP("Larkspur", "for Parallel branch")},
         {{1031, kB1f, nullptr},
          {1030, kB2f, nullptr},
          {1029, kB3f, nullptr},
          {1028, kB4f, nullptr},
          {1027, kB5f, nullptr},
          {1058, kB6f, nullptr},
          {1059, kB7f, nullptr},
          {1060, kB8f, nullptr}},
         6,
         1045},
        {QT_TRANSLATE_NOOP("Larkspur", "Nasal "),
         {QT_TRANSLATE_NOOP("Larkspur", "Parameters")},
         {{1033, kFnz, nullptr},
          {1034, kBnz, nullptr},
          {1035, kFnp, nullptr},
          {1036, kBnp, nullptr}},
         7,
         1046},
        {QT_TRANSLATE_NOOP("Larkspur", "The remaining parameters"),
         {},
         {{1021, kOq, QT_TRANSLATE_NOOP("Larkspur", "oq (# of samples in open period)")},
          {1032, kSkew, QT_TRANSLATE_NOOP("Larkspur", "skew (skewness of alternate period)")},
          {1069, kAnv, QT_TRANSLATE_NOOP("Larkspur", "anv (amplitude of parallel nasal)")},
          {1070, kApv,
           QT_TRANSLATE_NOOP("Larkspur", "apv (amplitude of voicing for parallel branch)")},
          {1040, kAtu, QT_TRANSLATE_NOOP("Larkspur", "atu (amplitude of breathiness)")},
          {1037, kGain, QT_TRANSLATE_NOOP("Larkspur", "gain (overall gain)")}},
         8,
         1071},
    };
    return groups;
}

// The check box of a parameter is named after its symbol: "show_f1", "show_b2f" ...
QString ShowName(ParameterIndex parameter) {
    return QStringLiteral("show_%1").arg(
        QString::fromStdString(FactoryParameters()[parameter].symbol));
}

void PaintSwatch(QPushButton* button, Colour colour) {
    QPixmap swatch(12, 12);
    swatch.fill(FromColourRef(colour));
    button->setIcon(QIcon(swatch));
}

}  // namespace

// `ui` is kept as a reference and used by later colour picks, so it has to outlive the dialog.
COptionParameters::COptionParameters(const ParametersSelectionValues& values, Colour anchorColour,
                                     UserInteraction& ui, QWidget* parent)
    : QDialog(parent), values_(values), anchorColour_(anchorColour), ui_(ui) {
    setWindowTitle(tr("Parameters Selection"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        tr("The main default parameters in the file, from top to bottom  (groups are shown "
           "with the selected color):"),
        this));

    auto* boxes = new QGridLayout;
    // F0 belongs to no group: it has no colour button and takes grid cell (0, 0), which is why the
    // groups start at slot 1.
    auto* f0 = new QCheckBox(tr("F0"), this);
    NameControl(f0, ShowName(kF0), 1001);
    checks_[kF0] = f0;
    boxes->addWidget(f0, 0, 0, Qt::AlignTop);
    int slot = 1;
    for (const GroupBoxLayout& group : Groups()) {
        auto* box = new QGroupBox(UiText(group.caption), this);
        auto* boxLayout = new QVBoxLayout(box);
        for (const char* line : group.lines) boxLayout->addWidget(new QLabel(UiText(line), box));
        for (const CheckBoxLayout& check : group.checks) {
            const QString label =
                check.label ? UiText(check.label)
                            : QString::fromStdString(FactoryParameters()[check.parameter].symbol);
            auto* checkBox = new QCheckBox(label, box);
            NameControl(checkBox, ShowName(check.parameter), check.id);
            checks_[check.parameter] = checkBox;
            boxLayout->addWidget(checkBox);
        }
        auto* colour = new QPushButton(tr("Color set%1").arg(group.colourEntry), box);
        NameControl(colour, QStringLiteral("colourSet%1").arg(group.colourEntry), group.colourId);
        colourButtons_[group.colourEntry] = colour;
        // The click arrives after the loop has ended, so the lambda captures a plain copy of the
        // entry number.
        const int entry = group.colourEntry;
        connect(colour, &QPushButton::clicked, this, [this, entry] { PickColour(entry); });
        boxLayout->addStretch();
        boxLayout->addWidget(colour);
        // Five cells to a row, counting F0: slot 4 goes to row 0, column 4, slot 5 to row 1,
        // column 0, and the last group, slot 8, to row 1, column 3.
        boxes->addWidget(box, slot / 5, slot % 5);
        ++slot;
    }
    layout->addLayout(boxes);

    auto* methodBox = new QGroupBox(tr("Synthesis Method"), this);
    auto* methodLayout = new QHBoxLayout(methodBox);
    method_ = new QButtonGroup(methodBox);
    auto* parallel = new QRadioButton(tr("Parallel only"), methodBox);
    NameControl(parallel, QStringLiteral("parallelOnly"), 1041);
    auto* cascade = new QRadioButton(tr("Cascade_Parallel"), methodBox);
    NameControl(cascade, QStringLiteral("cascadeParallel"), 1047);
    // The ids carry the meaning: ShowValues() and ReadCheckBoxes() translate them to and from
    // SynthesisMethod, so all three places change together.
    method_->addButton(parallel, 0);
    method_->addButton(cascade, 1);
    methodLayout->addWidget(parallel);
    methodLayout->addWidget(cascade);
    layout->addWidget(methodBox);

    auto* buttons = new QHBoxLayout;
    auto* defaults = new QPushButton(tr("Default Settings"), this);
    NameControl(defaults, QStringLiteral("defaultSettings"), 1018);
    auto* limits = new QPushButton(tr("Parameters Default Settings"), this);
    NameControl(limits, QStringLiteral("parameterLimits"), 1038);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    for (QPushButton* button : {defaults, limits, ok, cancel}) buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(defaults, &QPushButton::clicked, this, &COptionParameters::DefaultSettings);
    connect(limits, &QPushButton::clicked, this, &COptionParameters::ParametersDefaultSettings);
    connect(ok, &QPushButton::clicked, this, &COptionParameters::accept);
    connect(cancel, &QPushButton::clicked, this, &COptionParameters::reject);

    // Comes last because it uses method_ and the colour buttons, which are null until built above.
    ShowValues();
}

void COptionParameters::ShowValues() {
    // Rows without a check box (the extended rows) keep their flags.
    for (int p = 0; p < kParameterCount; ++p) {
        if (checks_[p]) checks_[p]->setChecked(values_.shown[p]);
    }
    // The buttons are numbered 0 "Parallel only", 1 "Cascade_Parallel".
    const int method = values_.method == SynthesisMethod::CascadeParallel ? 1 : 0;
    if (QAbstractButton* button = method_->button(method)) button->setChecked(true);
    for (int entry = 1; entry <= 8; ++entry)
        PaintSwatch(colourButtons_[entry], values_.groupColours[entry]);
}

void COptionParameters::ReadCheckBoxes() {
    for (int p = 0; p < kParameterCount; ++p) {
        if (checks_[p]) values_.shown[p] = checks_[p]->isChecked();
    }
    // Any id but 1, including the -1 of an empty selection, is read as ParallelOnly.
    values_.method = method_->checkedId() == 1 ? SynthesisMethod::CascadeParallel
                                               : SynthesisMethod::ParallelOnly;
}

void COptionParameters::PickColour(int entry) {
    const QColor picked =
        QColorDialog::getColor(Qt::black, this, QString(), QColorDialog::DontUseNativeDialog);
    // Cancelling the picker returns an invalid colour; the group then keeps its old one.
    if (!picked.isValid()) return;
    // The swatch is repainted only when the colour has been taken, so after a refusal the button
    // goes on showing the old one.
    if (PickGroupColour(values_, entry, ToColourRef(picked), anchorColour_, ui_))
        PaintSwatch(colourButtons_[entry], values_.groupColours[entry]);
}

void COptionParameters::DefaultSettings() {
    // New ticks and a new method live only in the widgets until read. Without this step,
    // ShowValues() below would put back older ones wherever ApplyDefaultSettings() changes
    // nothing.
    ReadCheckBoxes();
    ApplyDefaultSettings(values_);
    ShowValues();
}

// The limits dialog is given the records and hands back its own through Records(); they are taken
// over only when it was accepted. Nothing here reads or redraws the check boxes, so ticks not yet
// read stay on screen as they are.
void COptionParameters::ParametersDefaultSettings() {
    CDialogParameterSettings dialog(values_.records, this);
    if (dialog.exec() != QDialog::Accepted) return;
    AcceptLimitsDialog(values_, dialog.Records());
}

// Brings the ticks and the method into values_ before the dialog closes, as Values() reads no
// widget.
void COptionParameters::accept() {
    ReadCheckBoxes();
    QDialog::accept();
}

}  // namespace larkspur::gui
