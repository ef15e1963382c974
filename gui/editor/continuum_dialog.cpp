/*
 * Gathers and checks all that a continuum run needs, leaving the writing of the tables to the
 * caller. The constructor builds three groups of fields and then reads table B when a path is
 * remembered; every reading of B makes the parameter rows again from its differences with A. OK
 * reads B again if its path changed, turns the fields into plan_, runs the core's checks and asks
 * before files are replaced. The dialog keeps a reference to document A, which must outlive it. b_
 * is null until a read succeeds, so EndpointB is for use after OK.
 */
#include "gui/editor/continuum_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

#include "document/larkspur_doc.h"
#include "gui/editor/dialog_buttons.h"
#include "gui/editor/integer_field.h"

namespace larkspur::gui {

namespace {

// The box for every frequency and each frequency's own box list the scales in this order, which
// lets an index in one be used in the other.
constexpr ContinuumScale kScales[] = {ContinuumScale::Hz, ContinuumScale::Bark, ContinuumScale::Mel,
                                      ContinuumScale::Erb, ContinuumScale::Log};
constexpr int kDefaultSteps = 7;
constexpr int kMinimumWidth = 560;

QString ScaleText(ContinuumScale scale) {
    switch (scale) {
        case ContinuumScale::Bark:
            return CContinuumDialog::tr("Bark");
        case ContinuumScale::Mel:
            return CContinuumDialog::tr("mel");
        case ContinuumScale::Erb:
            return CContinuumDialog::tr("ERB-rate");
        case ContinuumScale::Log:
            return CContinuumDialog::tr("log");
        case ContinuumScale::Hz:
            break;
    }
    // Hz leaves the switch to arrive here, as would a value without a case.
    return CContinuumDialog::tr("Hz (linear)");
}

// The scales a parameter's box offers: every scale for a frequency, Hz alone otherwise.
QComboBox* ScaleBox(int row, QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (ContinuumScale scale : kScales) {
        // A parameter that is not a frequency gets a single entry, and its box is then disabled
        // because there is nothing to choose.
        if (scale != ContinuumScale::Hz && !IsFrequencyParameter(row)) continue;
        box->addItem(ScaleText(scale), static_cast<int>(scale));
    }
    box->setEnabled(box->count() > 1);
    return box;
}

QString Symbol(int row) {
    return QString::fromStdString(FactoryParameters()[static_cast<std::size_t>(row)].symbol);
}

QString StartFolder(const CLarkspurDoc& a) {
    // A document without a path has no folder of its own, so the home folder is used.
    if (a.pathName.empty()) return QDir::homePath();
    return QFileInfo(QString::fromStdString(a.pathName)).absolutePath();
}

}  // namespace

CContinuumDialog::CContinuumDialog(const CLarkspurDoc& a, const ContinuumChoices& start,
                                   QWidget* parent)
    : QDialog(parent), a_(a) {
    setWindowTitle(tr("Make Continuum"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("From this table (A) to the table B, in equal steps."), this));
    layout->addWidget(MakeEndpointRow());
    layout->addWidget(MakeParameterArea(), 1);
    layout->addWidget(MakeOutputRows(start));
    AddOkCancelButtons(this, layout);
    // Setting the text in code does not emit editingFinished, so B has to be read explicitly. This
    // comes after the Make calls because filling the rows needs the grid and the scale box they
    // create.
    bPath_->setText(start.endpointB);
    // A B that cannot be read any more is refused at OK, with the reason.
    if (!start.endpointB.isEmpty())
        ReadEndpointB();
    else
        FillParameterRows();
    setMinimumWidth(kMinimumWidth);
}

// Defined here because deleting b_ needs the complete document type, which the header only
// declares.
CContinuumDialog::~CContinuumDialog() = default;

std::vector<ClampRecord> CContinuumDialog::TakeEndpointBClamps() {
    // Needs a B that was read; accept lets the dialog close with OK only when there is one.
    return b_->clamps.TakeNew();
}

ContinuumChoices CContinuumDialog::Choices() const {
    return {.endpointB = bPath_->text(), .folder = folder_->text(), .prefix = prefix_->text()};
}

QWidget* CContinuumDialog::MakeEndpointRow() {
    auto* box = new QWidget(this);
    auto* form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    auto* pathRow = new QHBoxLayout;
    bPath_ = new QLineEdit(box);
    bPath_->setObjectName(QStringLiteral("endpointB"));
    auto* browse = new QPushButton(tr("Browse..."), box);
    browse->setObjectName(QStringLiteral("browseB"));
    pathRow->addWidget(bPath_, 1);
    pathRow->addWidget(browse);
    form->addRow(tr("Table B:"), pathRow);
    steps_ = new QLineEdit(QString::number(kDefaultSteps), box);
    steps_->setObjectName(QStringLiteral("steps"));
    form->addRow(tr("Number of steps:"), steps_);
    connect(browse, &QPushButton::clicked, this, &CContinuumDialog::BrowseForB);
    // editingFinished comes on Enter and also when the focus leaves. Comparing with readPath_
    // avoids reading the same file again, which would also reset the user's ticks. A failure is
    // not shown here, since OK reports it.
    connect(bPath_, &QLineEdit::editingFinished, this, [this] {
        if (bPath_->text() != readPath_ && !bPath_->text().isEmpty()) ReadEndpointB();
    });
    return box;
}

QWidget* CContinuumDialog::MakeParameterArea() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* every = new QHBoxLayout;
    everyScale_ = new QComboBox(box);
    everyScale_->setObjectName(QStringLiteral("everyScale"));
    for (ContinuumScale scale : kScales) everyScale_->addItem(ScaleText(scale));
    every->addWidget(new QLabel(tr("Parameters to vary:"), box));
    every->addStretch(1);
    every->addWidget(new QLabel(tr("Every frequency on:"), box));
    every->addWidget(everyScale_);
    layout->addLayout(every);
    // activated is emitted only when the user picks an entry, not when code changes the index.
    connect(everyScale_, &QComboBox::activated, this, &CContinuumDialog::SetEveryFrequencyScale);

    auto* scroll = new QScrollArea(box);
    scroll->setWidgetResizable(true);
    parameterList_ = new QWidget(scroll);
    parameterGrid_ = new QGridLayout(parameterList_);
    scroll->setWidget(parameterList_);
    scroll->setMinimumHeight(220);
    layout->addWidget(scroll);
    return box;
}

QWidget* CContinuumDialog::MakeOutputRows(const ContinuumChoices& start) {
    auto* box = new QWidget(this);
    auto* form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    auto* folderRow = new QHBoxLayout;
    folder_ = new QLineEdit(start.folder.isEmpty() ? StartFolder(a_) : start.folder, box);
    folder_->setObjectName(QStringLiteral("folder"));
    auto* browse = new QPushButton(tr("Browse..."), box);
    browse->setObjectName(QStringLiteral("browseFolder"));
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(browse);
    form->addRow(tr("Output folder:"), folderRow);
    // The default prefix is taken from a freshly made plan, so it is defined in one place.
    prefix_ = new QLineEdit(
        start.prefix.isEmpty() ? QString::fromStdString(ContinuumPlan().prefix) : start.prefix,
        box);
    prefix_->setObjectName(QStringLiteral("prefix"));
    form->addRow(tr("Name prefix:"), prefix_);
    wave_ = new QCheckBox(tr("Write WAVE files"), box);
    wave_->setObjectName(QStringLiteral("writeWave"));
    // Ticked at each opening: like the step count, this is not part of ContinuumChoices.
    wave_->setChecked(true);
    form->addRow(QString(), wave_);
    connect(browse, &QPushButton::clicked, this, &CContinuumDialog::BrowseForFolder);
    return box;
}

// Makes the rows anew, so ticks and scales set by hand are lost; only the scale chosen for every
// frequency carries over.
void CContinuumDialog::FillParameterRows() {
    // The widgets go first, then any layout items left, which takeAt hands over to be deleted.
    // Clearing rows_ drops the pointers to the deleted widgets.
    for (ParameterRow& r : rows_) {
        delete r.vary;
        delete r.scale;
    }
    while (QLayoutItem* item = parameterGrid_->takeAt(0)) delete item;
    rows_.clear();

    // Until a B has been read, A is compared with itself.
    const CLarkspurDoc& b = b_ ? *b_ : a_;
    const std::vector<int> differing = DifferingParameters(a_.table, b.table);
    // Used only as a position in the list: the cast is undone when the row's own box is set.
    const auto every = static_cast<ContinuumScale>(everyScale_->currentIndex());
    for (int row : OfferedContinuumParameters(a_, b)) {
        ParameterRow r{row, new QCheckBox(Symbol(row), parameterList_),
                       ScaleBox(row, parameterList_)};
        r.vary->setObjectName(QStringLiteral("vary_") + Symbol(row));
        r.scale->setObjectName(QStringLiteral("scale_") + Symbol(row));
        r.vary->setToolTip(
            QString::fromStdString(FactoryParameters()[static_cast<std::size_t>(row)].description));
        r.vary->setChecked(std::find(differing.begin(), differing.end(), row) != differing.end());
        if (IsFrequencyParameter(row)) r.scale->setCurrentIndex(static_cast<int>(every));
        const int at = static_cast<int>(rows_.size());
        // Two parameters share a grid row, with four columns in all. The sixth, at = 5, goes to
        // row 2 with its check box in column 2 and its scale in column 3.
        parameterGrid_->addWidget(r.vary, at / 2, (at % 2) * 2);
        parameterGrid_->addWidget(r.scale, at / 2, (at % 2) * 2 + 1);
        rows_.push_back(r);
    }
    // The first row below the entries takes the spare height and keeps them at the top. Five
    // entries fill rows 0 to 2, and (5 + 1) / 2 gives row 3.
    parameterGrid_->setRowStretch(static_cast<int>(rows_.size() + 1) / 2, 1);
}

void CContinuumDialog::SetEveryFrequencyScale(int index) {
    for (ParameterRow& r : rows_) {
        // The other boxes hold Hz alone, so a higher index would not exist in them.
        if (IsFrequencyParameter(r.row)) r.scale->setCurrentIndex(index);
    }
}

QString CContinuumDialog::ReadEndpointB() {
    // Noted before the attempt, so a path that fails is not tried again each time the field loses
    // focus. OK still tries it, because b_ is then null.
    readPath_ = bPath_->text();
    // The old B is dropped first, so after a failure no table remains that does not match the
    // path.
    b_.reset();
    QString failure;
    try {
        // B is opened with A's configuration path.
        b_ = OpenContinuumEndpoint(readPath_.toStdString(), a_.configurationPath);
    } catch (const LarkspurError& e) {
        failure = QString::fromStdString(e.what());
    }
    // Runs after a failure too, so the rows do not keep showing the differences of the former B.
    FillParameterRows();
    return failure;
}

void CContinuumDialog::BrowseForB() {
    QFileDialog dialog(this, tr("Table B"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("Larkspur files (*.kpf)"), tr("All files (*)")});
    dialog.setDirectory(StartFolder(a_));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    bPath_->setText(dialog.selectedFiles().first());
    // A file just picked is refused at once, unlike a typed path, which waits for OK.
    if (const QString failure = ReadEndpointB(); !failure.isEmpty()) Refuse(failure);
}

void CContinuumDialog::BrowseForFolder() {
    QFileDialog dialog(this, tr("Output folder"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDirectory(folder_->text());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    folder_->setText(dialog.selectedFiles().first());
}

bool CContinuumDialog::ReadPlan() {
    const std::optional<int> steps = ReadIntegerField(steps_);
    if (!steps) return false;
    // OK can be pressed again after a refusal. Starting from a fresh plan keeps parameters chosen
    // in the earlier attempt from being added twice.
    plan_ = ContinuumPlan();
    plan_.steps = *steps;
    plan_.folder = folder_->text().toStdString();
    plan_.prefix = prefix_->text().toStdString();
    plan_.wav = wave_->isChecked();
    // At least one worker, whatever the thread count reports.
    plan_.workers = std::max(1, QThread::idealThreadCount());
    for (const ParameterRow& r : rows_) {
        if (!r.vary->isChecked()) continue;
        // The scale comes from the entry's data, which holds the enum value, and not from its
        // index.
        plan_.chosen.push_back(
            {r.row, static_cast<ContinuumScale>(r.scale->currentData().toInt())});
    }
    return true;
}

void CContinuumDialog::Refuse(const QString& message) {
    QMessageBox::warning(this, windowTitle(), message);
}

bool CContinuumDialog::ConfirmReplacing(int existing) {
    const QString folder = QString::fromStdString(plan_.folder);
    const QString question =
        existing == 1
            ? tr("1 file in %1 would be replaced. Replace it?").arg(folder)
            : tr("%1 files in %2 would be replaced. Replace them?").arg(existing).arg(folder);
    // No is the default button, so pressing Enter keeps the files.
    return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void CContinuumDialog::accept() {
    // Catches a path changed since the last read as well as one whose read failed.
    if (bPath_->text() != readPath_ || !b_) {
        if (const QString failure = ReadEndpointB(); !failure.isEmpty()) {
            // With an empty field the reason from the failed read gives way to a plain request.
            Refuse(bPath_->text().isEmpty() ? tr("Choose the table B.") : failure);
            return;
        }
    }
    if (!ReadPlan()) return;
    const std::vector<std::string> inputs = {a_.pathName, readPath_.toStdString()};
    // All three checks run while the list is built; the loop then reports only the first that
    // failed. b_ is set by now, since a failed read has returned above.
    for (const Outcome& check : {CheckContinuumEndpoints(a_, *b_), CheckContinuumPlan(plan_),
                                 CheckContinuumFolder(plan_, inputs)}) {
        if (!check) {
            Refuse(QString::fromStdString(check.message()));
            return;
        }
    }
    const std::size_t existing = ExistingContinuumFiles(plan_).size();
    if (existing > 0 && !ConfirmReplacing(static_cast<int>(existing))) return;
    // Only the files the user agreed to replace may be: one made after this question is kept.
    plan_.replace = existing > 0;
    QDialog::accept();
}

}  // namespace larkspur::gui
