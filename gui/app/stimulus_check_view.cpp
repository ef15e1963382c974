/*
 * Shows a finished stimulus check as a summary, a table and a plot, and writes it out as
 * tab-separated text. The view owns the check result; the table model turns the voiced columns
 * into strings once, while the plot refers to the view's copy and draws from it at every paint.
 * Nothing is measured again here, so the window keeps showing the result it was opened with even
 * when the document changes later. Saving goes through the file dialog and then through a wrapper
 * that reports a failure.
 */
#include "gui/app/stimulus_check_view.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <vector>

#include "analysis/stimulus_check_report.h"
#include "document/whole_file.h"
#include "gui/app/document_session.h"
#include "gui/app/failure_report.h"
#include "gui/app/file_dialogs.h"
#include "gui/views/check_plot.h"
#include "synthesis/parameter_set.h"

namespace larkspur::gui {

namespace {

// The voiced columns' fields as the check's table writes them, the voiced flag left out.
class VoicedColumnsModel final : public QAbstractTableModel {
  public:
    // Builds all rows up front, so the model needs the check only during construction. Unvoiced
    // columns are skipped, which means a row number is not a column number of the check.
    VoicedColumnsModel(const StimulusCheck& check, QStringList headings, QObject* parent)
        : QAbstractTableModel(parent), headings_(std::move(headings)) {
        for (const CheckedColumn& column : check.columns) {
            if (!column.voiced) continue;
            std::vector<std::string> fields = CheckColumnFields(column);
            // The flag would be the same in every remaining row. Removing it shifts the later
            // fields one place left, and the headings are listed in that shifted order.
            fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(kCheckVoicedField));
            QStringList row;
            for (const std::string& field : fields) row << QString::fromStdString(field);
            rows_.push_back(row);
        }
    }

    // A flat table has no children, so a valid parent must report zero rows; the same holds for
    // the columns.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(headings_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        // The column lookup gives an empty string when a row has fewer fields than there are
        // headings.
        return rows_[static_cast<std::size_t>(index.row())].value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        return headings_.value(section);
    }

  private:
    std::vector<QStringList> rows_;
    QStringList headings_;
};

}  // namespace

// Keeps a reference only, so the check must outlive the widget's painting.
CCheckPlotWidget::CCheckPlotWidget(const StimulusCheck& check, QWidget* parent)
    : QWidget(parent), check_(check) {
    setObjectName(QStringLiteral("checkPlot"));
    setMinimumSize(240, 200);
}

void CCheckPlotWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The layout is computed from the current size at every paint, so a resize needs no handling
    // of its own.
    DrawCheckPlot(painter, LayOutCheckPlot(size(), check_), check_);
}

CStimulusCheckView::CStimulusCheckView(CDocumentSession& session, StimulusCheck check,
                                       QWidget* parent)
    : QWidget(parent), session_(session), check_(std::move(check)) {
    // The summary text reads only the session and the check, both already initialized at this
    // point.
    summary_ = new QLabel(SummaryText(), this);
    summary_->setObjectName(QStringLiteral("checkSummary"));
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    saveButton_ = new QPushButton(tr("Save as TSV..."), this);
    saveButton_->setObjectName(QStringLiteral("saveTsvButton"));
    connect(saveButton_, &QPushButton::clicked, this, &CStimulusCheckView::SaveAsTsv);

    auto* top = new QHBoxLayout;
    top->addWidget(summary_, 1);
    top->addWidget(saveButton_, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // Without voiced columns the table and plot are never created and their pointers stay null.
    // The stretch keeps the summary and button at the top; saving still works.
    if (check_.voicedColumns == 0) {
        layout->addStretch(1);
        return;
    }
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("checkTable"));
    QStringList headings = {tr("Column"),   tr("Time (ms)"),   tr("F0 table"), tr("F0 measured"),
                            tr("F1 table"), tr("F1 measured"), tr("F2 table"), tr("F2 measured"),
                            tr("F3 table"), tr("F3 measured")};
    // One more column for each voice quality row of the check, after the ten fixed ones: two such
    // rows give twelve headings. The order must match that of the fields in a model row.
    for (const int row : check_.voiceQualityRows)
        headings << tr("%1 table")
                        .arg(QString::fromStdString(
                            FactoryParameters()[static_cast<std::size_t>(row)].symbol));
    // The view does not take ownership of a model, so the table is made its parent and deletes it.
    table_->setModel(new VoicedColumnsModel(check_, headings, table_));
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    // Must follow setting the model and precede the width computed below, which adds up the
    // resulting column widths.
    table_->resizeColumnsToContents();
    // The plot gets the member, not the constructor's parameter: the parameter has been moved from
    // and ends with the constructor, while the plot keeps its reference.
    plot_ = new CCheckPlotWidget(check_, this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(table_);
    split->addWidget(plot_);
    // Only the plot has a stretch factor, so it takes the extra width when the window grows.
    split->setStretchFactor(1, 1);
    // The table as wide as its columns, the plot the rest.
    const int tableWidth = table_->horizontalHeader()->length() + table_->frameWidth() * 2 +
                           table_->verticalScrollBar()->sizeHint().width();
    split->setSizes({tableWidth, plot_->sizeHint().width()});
    layout->addWidget(split, 1);
}

// The first line carries the title and the voiced count. One line for each checked track follows,
// then one for each voice quality row, so three tracks and two such rows would give six lines.
QString CStimulusCheckView::SummaryText() const {
    const QString title = session_.Title();
    if (check_.voicedColumns == 0)
        return QStringLiteral("%1: %2").arg(title, QString::fromUtf8(kNoVoicedColumnsText));
    QStringList lines{QStringLiteral("%1: %2").arg(
        title, QString::fromStdString(CheckVoicedColumnsText(check_)))};
    for (std::size_t k = 0; k < kCheckedTracks.size(); ++k)
        lines << QString::fromStdString(CheckSummaryLine(k, check_.tracks[k]));
    for (std::size_t i = 0; i < check_.voiceQualityRows.size(); ++i)
        lines << QString::fromStdString(CheckVoiceQualityLine(i, check_));
    return lines.join('\n');
}

void CStimulusCheckView::SaveAsTsv() {
    // Only the last suffix is dropped: the title "ba.1.txt" suggests "ba.1_check.tsv". An empty
    // base name suggests "check.tsv".
    const QString base = QFileInfo(session_.Title()).completeBaseName();
    const QString path = session_.AskDocumentFileName(
        {.title = tr("Save as TSV"),
         .filter = tr("Tab-separated files (*.tsv)|*.tsv|All files (*.*)|*.*|"),
         .defaultName = (base.isEmpty() ? QStringLiteral("check") : base + "_check") + ".tsv",
         .defaultSuffix = QStringLiteral("tsv"),
         .save = true});
    if (!path.isEmpty()) WriteTsv(path);
}

// Writes the check held by the view, unvoiced columns included, unlike the table on screen.
bool CStimulusCheckView::WriteTsv(const QString& path) {
    return RunReportingFailure(this, FileAction::Save, path, [this, &path] {
        WriteBufferToFile(path.toStdString(), CheckTableTsv(check_));
    });
}

}  // namespace larkspur::gui
