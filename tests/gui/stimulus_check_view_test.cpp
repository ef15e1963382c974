// "Check Stimulus..." in the running program: the window it opens for a table, its numbers
// against the batch tool's check of the same file, its plot's pixels, Save as TSV, a table with
// no voiced column and one that cannot be synthesized.

#include "gui/app/stimulus_check_view.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include "analysis/stimulus_check_report.h"
#include "frontend/batch_document.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/app/progress_dialog.h"
#include "gui/app/stimulus_check_frame.h"
#include "gui/base/command_ids.h"
#include "gui/views/check_plot.h"
#include "gui_test_support.h"
#include "program_fixture.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

namespace {

const QString kVowel = QStringLiteral(LARKSPUR_EXAMPLES "/vowel_a.kpf");

struct CliRun {
    int exitCode = -1;
    QString out;
};

CliRun RunCli(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(LARKSPUR_CLI_PATH), arguments);
    if (!process.waitForFinished(120000)) return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput())};
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The batch tool's own way to the numbers: the file opened and synthesized as it does, then
// the core's check.
StimulusCheck CheckedInProcess(const QString& path) {
    frontend::BatchDocument batch = frontend::OpenDocument(path.toStdString(), std::nullopt);
    frontend::SynthesizeTable(*batch.doc, path.toStdString());
    return CheckStimulus(*batch.doc);
}

// Pixels of the colour, or of its dot outline, in the box of the given half size around (x, y).
int ColouredPixels(const QImage& image, int x, int y, int half, const QColor& colour) {
    const QRgb fill = colour.rgb();
    const QRgb outline = colour.darker(150).rgb();
    int count = 0;
    for (int py = y - half; py <= y + half; ++py)
        for (int px = x - half; px <= x + half; ++px) {
            if (!image.rect().contains(px, py)) continue;
            const QRgb p = image.pixel(px, py) & 0xFFFFFF;
            if (p == (fill & 0xFFFFFF) || p == (outline & 0xFFFFFF)) ++count;
        }
    return count;
}

// Records the kind of work the progress window shows each time it is painted.
class PaintedKinds final : public QObject {
  public:
    explicit PaintedKinds(CProgressDialog& progress) : progress_(progress) {
        progress_.installEventFilter(this);
    }
    QList<ProgressKind> kinds;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !kinds.contains(progress_.Kind()))
            kinds << progress_.Kind();
        return false;
    }

  private:
    CProgressDialog& progress_;
};

}  // namespace

class StimulusCheckWindowTest : public QObject, protected test::ProgramFixture {
    Q_OBJECT
    QTemporaryDir dir_;

    CMainFrame& Main() { return *app_->MainFrame(); }
    CStimulusCheckFrame* CheckFrame() {
        for (CDocumentFrame* frame : Main().DocumentFrames())
            if (frame->Kind() == FrameKind::StimulusCheck)
                return qobject_cast<CStimulusCheckFrame*>(frame);
        return nullptr;
    }
    CStimulusCheckView* RunCommand() {
        if (!Main().IsEnabled(cmd::kCheckStimulus)) return nullptr;
        Main().Dispatch(cmd::kCheckStimulus);
        CStimulusCheckFrame* frame = CheckFrame();
        return frame != nullptr ? frame->CheckView() : nullptr;
    }
    bool Start(const QString& file) {
        if (!StartProgram({file})) return false;
        Main().resize(1400, 900);
        Main().show();
        return QTest::qWaitForWindowExposed(&Main());
    }

  private slots:
    void cleanup() { StopProgram(); }

    void theOptionsCommandShowsTheBatchToolsNumbers() {
        QVERIFY(Start(kVowel));
        QAction* action = Main().MenuAction(cmd::kCheckStimulus);
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), QString("Check Stimulus..."));
        CStimulusCheckView* view = RunCommand();
        QVERIFY(view != nullptr);
        QCOMPARE(CheckFrame()->windowTitle(), QString("vowel_a.kpf::Check Stimulus"));

        const StimulusCheck expected = CheckedInProcess(kVowel);
        QVERIFY(expected.voicedColumns > 40);
        QCOMPARE(view->Check().voicedColumns, expected.voicedColumns);
        QCOMPARE(CheckTableTsv(view->Check()), CheckTableTsv(expected));

        // The summary reads as the batch tool prints it, the title in place of the path.
        const CliRun cli = RunCli({"check", kVowel});
        QCOMPARE(cli.exitCode, 0);
        QString printed = cli.out.trimmed();
        QVERIFY(printed.startsWith(kVowel + ": "));
        printed = "vowel_a.kpf" + printed.mid(kVowel.size());
        auto* summary = view->findChild<QLabel*>("checkSummary");
        QVERIFY(summary != nullptr);
        QCOMPARE(summary->text(), printed);

        // One table row per voiced column, with the fields of the batch tool's table.
        auto* table = view->findChild<QTableView*>("checkTable");
        QVERIFY(table != nullptr);
        const QAbstractItemModel* model = table->model();
        QCOMPARE(model->rowCount(), expected.voicedColumns);
        QCOMPARE(model->columnCount(), 10);
        int row = 0;
        for (const CheckedColumn& column : expected.columns) {
            if (!column.voiced) continue;
            std::vector<std::string> fields = CheckColumnFields(column);
            fields.erase(fields.begin() + kCheckVoicedField);
            for (int c = 0; c < 10; ++c)
                QCOMPARE(model->index(row, c).data().toString(),
                         QString::fromStdString(fields[static_cast<std::size_t>(c)]));
            ++row;
        }
    }

    void theMeasurementRunsUnderTheProgressWindow() {
        QVERIFY(Start(kVowel));
        CDocumentSession& session = *app_->Documents().front();
        PaintedKinds painted(session.Progress());
        QVERIFY(RunCommand() != nullptr);
        QVERIFY2(painted.kinds.contains(ProgressKind::Pitch), "no pitch progress shown");
        QVERIFY2(painted.kinds.contains(ProgressKind::Spectrogram),
                 "no spectrogram progress shown");
        QVERIFY(!session.Progress().isVisible());
    }

    void thePlotShowsTheMeasuredDotsOnTheAskedLines() {
        QVERIFY(Start(kVowel));
        CStimulusCheckView* view = RunCommand();
        QVERIFY(view != nullptr);
        auto* plot = view->findChild<QWidget*>("checkPlot");
        QVERIFY(plot != nullptr);
        plot->resize(800, 500);
        const QImage image = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const StimulusCheck& check = view->Check();
        const CheckPlotLayout layout = LayOutCheckPlot(plot->size(), check);
        QVERIFY(layout.formants.topHz > 2440);
        QVERIFY(layout.pitch.topHz > 125);
        QVERIFY(layout.formants.area.bottom <= layout.pitch.area.top);

        // Written out here: time across the width over the table's 500 ms, frequency up from
        // each band's bottom.
        const auto x = [&](double ms) {
            const PlotRect& r = layout.formants.area;
            return r.left + static_cast<int>(ms * r.Width() / 500.0);
        };
        const auto y = [&](const CheckPlotBand& band, double hz) {
            return band.area.bottom - static_cast<int>(hz * band.area.Height() / band.topHz);
        };
        for (int c : {12, 25, 37}) {
            const CheckedColumn& column = check.columns[static_cast<std::size_t>(c)];
            QVERIFY(column.voiced);
            for (std::size_t k = 0; k < 4; ++k) {
                const CheckPlotBand& band = k == 0 ? layout.pitch : layout.formants;
                const QColor colour = CheckTrackColour(k);
                const int lineY = y(band, column.asked[k]);
                const int dotY = y(band, column.measured[k]);
                const QString where = QString("track %1, column %2").arg(k).arg(c);
                // The asked line passes through the column's point, the measured dot lies on
                // it (within a few pixels for this vowel) and is filled.
                QVERIFY2(ColouredPixels(image, x(column.timeMs), lineY, 1, colour) >= 2,
                         qPrintable(where));
                QVERIFY2(std::abs(dotY - lineY) <= 8, qPrintable(where));
                QVERIFY2(ColouredPixels(image, x(column.timeMs), dotY, 2, colour) >= 15,
                         qPrintable(where));
            }
        }
        // Column 0 is silent: nothing of F1 is drawn at its time.
        QVERIFY(!check.columns[0].voiced);
        QCOMPARE(ColouredPixels(image, x(0) + 3, y(layout.formants, 730), 2, CheckTrackColour(1)),
                 0);
        // Far from its line, a band shows none of the track's colour.
        QCOMPARE(ColouredPixels(image, x(250), y(layout.formants, 1800), 4, CheckTrackColour(1)),
                 0);
    }

    void saveAsTsvWritesTheBatchToolsBytes() {
        QVERIFY(Start(kVowel));
        CStimulusCheckView* view = RunCommand();
        QVERIFY(view != nullptr);
        const QString cliPath = dir_.filePath("cli.tsv");
        QCOMPARE(RunCli({"check", kVowel, "--tsv", cliPath}).exitCode, 0);

        const QString saved = dir_.filePath("saved.tsv");
        ModalScript script;
        QString title, offered;
        script.AnswerFile(saved, &title, &offered);
        auto* button = view->findChild<QPushButton*>("saveTsvButton");
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), QString("Save as TSV..."));
        button->click();
        QTRY_VERIFY(script.Done());
        QCOMPARE(title, QString("Save as TSV"));
        QCOMPARE(offered, QString("vowel_a_check.tsv"));
        QVERIFY(!ReadBytes(cliPath).isEmpty());
        QCOMPARE(ReadBytes(saved), ReadBytes(cliPath));

        // An existing file is replaced whole.
        QFile old(saved);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
        old.close();
        QVERIFY(view->WriteTsv(saved));
        QCOMPARE(ReadBytes(saved), ReadBytes(cliPath));

        // A file that cannot be created: the message box names it, nothing is written.
        const QString nowhere = dir_.filePath("missing/folder/check.tsv");
        QString message;
        script.AnswerMessage(QMessageBox::Ok, &message);
        QVERIFY(!view->WriteTsv(nowhere));
        QVERIFY(script.Done());
        QVERIFY2(message.startsWith("Unable to create the file " + nowhere + ".\n"),
                 qPrintable(message));
        QVERIFY(!QFile::exists(nowhere));
    }

    // After the table was synthesized before (played, say), the check synthesizes it again from
    // the same start as the batch tool: the same numbers.
    void aSecondSynthesisChecksAsTheBatchToolDoes() {
        QVERIFY(Start(kVowel));
        CDocumentSession& session = *app_->Documents().front();
        QVERIFY(session.SynthesizeIfTableChanged());
        session.Doc().currentChannel.tableChanged = true;  // as after an edit and its undo
        CStimulusCheckView* view = RunCommand();
        QVERIFY(view != nullptr);
        const QString cliPath = dir_.filePath("cli_again.tsv");
        QCOMPARE(RunCli({"check", kVowel, "--tsv", cliPath}).exitCode, 0);
        const QString saved = dir_.filePath("saved_again.tsv");
        QVERIFY(view->WriteTsv(saved));
        QVERIFY(!ReadBytes(cliPath).isEmpty());
        QCOMPARE(ReadBytes(saved), ReadBytes(cliPath));
    }

    // A table that sets voice-quality rows: the window's summary says what it asks of them as
    // the batch tool prints it, and its table has a column for each.
    void voiceQualityRowsAreReportedAsTheBatchToolReportsThem() {
        const QString rough = dir_.filePath("rough.kpf");
        QCOMPARE(RunCli({"edit", kVowel, "-o", rough, "--show", "di", "--add", "di=30", "--add",
                         "sq=100"})
                     .exitCode,
                 0);
        const CliRun cli = RunCli({"check", rough});
        QCOMPARE(cli.exitCode, 0);
        QVERIFY2(cli.out.contains("\nsq: 300 in the table in "), qPrintable(cli.out));
        QVERIFY2(cli.out.contains("\ndi: 30 in the table in "), qPrintable(cli.out));

        QVERIFY(Start(rough));
        CStimulusCheckView* view = RunCommand();
        QVERIFY(view != nullptr);
        auto* summary = view->findChild<QLabel*>("checkSummary");
        QVERIFY(summary != nullptr);
        QCOMPARE(summary->text(), "rough.kpf" + cli.out.trimmed().mid(rough.size()));
        auto* table = view->findChild<QTableView*>("checkTable");
        QVERIFY(table != nullptr);
        QCOMPARE(table->model()->columnCount(), 12);
        QCOMPARE(table->model()->headerData(10, Qt::Horizontal).toString(), QString("sq table"));
        QCOMPARE(table->model()->headerData(11, Qt::Horizontal).toString(), QString("di table"));
        QCOMPARE(table->model()->index(0, 11).data().toString(), QString("30"));
    }

    void aSilentTableShowsTheNoVoicedReport() {
        const QString silent = dir_.filePath("silent.kpf");
        QCOMPARE(RunCli({"edit", kVowel, "-o", silent, "--add", "av=-100"}).exitCode, 0);
        const CliRun cli = RunCli({"check", silent});
        QCOMPARE(cli.exitCode, 0);
        QCOMPARE(cli.out, silent + ": " + kNoVoicedColumnsText + "\n");

        QVERIFY(Start(silent));
        CStimulusCheckView* view = RunCommand();
        QVERIFY(view != nullptr);
        QCOMPARE(view->Check().voicedColumns, 0);
        auto* summary = view->findChild<QLabel*>("checkSummary");
        QVERIFY(summary != nullptr);
        QCOMPARE(summary->text(), QString("silent.kpf: no voiced columns (av above 10)"));
        QVERIFY(view->findChild<QTableView*>("checkTable") == nullptr);
        QVERIFY(view->findChild<QWidget*>("checkPlot") == nullptr);
        // The per-column table is still there to save, as the batch tool writes it.
        const QString saved = dir_.filePath("silent.tsv");
        QVERIFY(view->WriteTsv(saved));
        QCOMPARE(ReadBytes(saved).count('\n'), 51);
    }

    void aTableThatCannotBeSynthesizedShowsTheMessageAndNoWindow() {
        QVERIFY(Start(kVowel));
        CDocumentSession& session = *app_->Documents().front();
        session.Doc().currentChannel.intervalMs = 0;
        session.Doc().currentChannel.tableChanged = true;
        ModalScript script;
        QString message;
        script.AnswerMessage(QMessageBox::Ok, &message);
        QVERIFY(Main().IsEnabled(cmd::kCheckStimulus));
        Main().Dispatch(cmd::kCheckStimulus);
        QVERIFY(script.Done());
        QVERIFY2(message.contains("interval"), qPrintable(message));
        QVERIFY(CheckFrame() == nullptr);
        QVERIFY(session.Doc().currentChannel.tableChanged);
    }
};

int main(int argc, char** argv) {
    larkspur::gui::test::SetUpPrivateHome();
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Quillbank");
    QApplication::setApplicationName("Larkspur");
    StimulusCheckWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "stimulus_check_view_test.moc"
