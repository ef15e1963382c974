// A recording's TextGrid in the desktop program: found next to the recording when it opens, or
// chosen with File > "Open TextGrid...", and shown at once as a strip of labels under the
// spectrogram window's picture and the tracing pane's bands, the boundaries at the x of their
// times; a malformed TextGrid is refused and the labels stay; File > Open of a TextGrid says
// what to do with it.

#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QMdiArea>
#include <QPrinter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <cmath>

#include "document/larkspur_doc.h"
#include "document/recording_labels.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/app/spectrogram_frame.h"
#include "gui/base/command_ids.h"
#include "gui/graphical/freq_input_wnd.h"
#include "gui/views/label_strip.h"
#include "gui/views/spectrogram_pane.h"
#include "gui/views/spectrogram_view.h"
#include "gui_test_support.h"
#include "program_fixture.h"
#include "tool_output.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

namespace {

// Length of the recording in milliseconds. CheckStrip divides by it to turn a label's time into an
// x, so it must change whenever speech.wav does.
constexpr double kRecordingMs = 900;  // speech.wav

// LARKSPUR_TEST_DATA must be a string literal, since the compiler joins it to the text beside it.
QString Data(const QString& name) {
    return QStringLiteral(LARKSPUR_TEST_DATA "/textgrid/") + name;
}

// Whether a blue boundary line crosses the row at x, or a pixel beside it.
bool BoundaryNear(const QImage& image, int x, int y) {
    // One pixel of tolerance absorbs a difference in rounding between CheckStrip and the drawing.
    // The bounds test keeps pixel() inside the image: at x = 0 just columns 0 and 1 are read. The
    // row y is not tested, so the caller must pass one inside the image.
    for (int dx = -1; dx <= 1; ++dx)
        if (x + dx >= 0 && x + dx < image.width() && image.pixel(x + dx, y) == kLabelBoundaryRgb)
            return true;
    return false;
}

// Counts pixel columns, not labels: a boundary shared by two neighbouring intervals counts once,
// and a line two pixels wide would count twice.
int BoundaryColumns(const QImage& image, int y) {
    int n = 0;
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == kLabelBoundaryRgb ? 1 : 0;
    return n;
}

// The middle row of tier `tier` of a strip starting at stripTop.
int RowMiddle(int stripTop, int tier) {
    const int row = LabelRowHeight(QFont());
    // The extra 1 is the pixel above the first row, the same one that makes a strip of three tiers
    // 3 * row + 1 high. With rows of 16 pixels, tier 2 has its middle at stripTop + 1 + 32 + 8 =
    // stripTop + 41.
    return stripTop + 1 + tier * row + row / 2;
}

}  // namespace

// Each test starts its own program in init(), opens a copy of the recording and compares three
// things: the labels held by the document, the layout the panes report, and the blue boundary
// pixels in their pictures. Dialogs are answered by a ModalScript filled before the command that
// opens them. The folder dir_ is shared by all the tests, so each of them names its recording
// differently.
class TextGridWindowsTest : public QObject, protected test::ProgramFixture {
    Q_OBJECT
    QTemporaryDir dir_;

    CMainFrame* Main() { return app_->MainFrame(); }

    // speech.wav copied as NAME.wav, with the TextGrid `beside` copied next to it as NAME.TextGrid.
    QString Recording(const QString& name, const QString& beside = {}) {
        const QString wav = dir_.filePath(name + ".wav");
        // QFile::copy does not overwrite, so a recording of the same name has to go first. The
        // TextGrid is not removed: a second call with the same name and a TextGrid would fail and
        // return an empty path.
        QFile::remove(wav);
        if (!QFile::copy(Data("speech.wav"), wav)) return {};
        if (!beside.isEmpty() && !QFile::copy(Data(beside), dir_.filePath(name + ".TextGrid")))
            return {};
        return wav;
    }

    CSpectrogramPane* OpenSpectrogram(CDocumentSession& session) {
        // Dispatch takes just the command, so the session's own window is made active beforehand.
        Main()->MdiArea()->setActiveSubWindow(session.Frames().first());
        if (!Main()->Dispatch(cmd::kSpectrogramAudio)) return nullptr;
        for (CDocumentFrame* frame : session.Frames())
            if (frame->Kind() == FrameKind::Spectrogram)
                return static_cast<CSpectrogramFrame*>(frame)->SpectrogramView()->Pane();
        return nullptr;
    }

    CFreqInputWnd* OpenTracing(CDocumentSession& session) {
        Main()->MdiArea()->setActiveSubWindow(session.Frames().first());
        if (!Main()->Dispatch(cmd::kTrace)) return nullptr;
        for (CDocumentFrame* frame : session.Frames())
            if (frame->Kind() == FrameKind::Graphical)
                if (auto* pane = frame->findChild<CFreqInputWnd*>()) return pane;
        return nullptr;
    }

    // Each label of each tier has its boundary (or point) line in its row of the pane's picture.
    static void CheckStrip(const QImage& image, const TextGrid& grid, int stripTop, int left) {
        const auto xOf = [&](double seconds) {
            // Time 0 lies at `left` and the recording's end at the picture's width. In a picture
            // 1000 wide with left 25, 0.45 s gives 25 + 0.5 * 975 = 512.5, rounded to 513. A label
            // ending at 0.9 s would give 1000, one past the last column, hence the limit of width
            // - 1.
            const double x = left + seconds * 1000.0 / kRecordingMs * (image.width() - left);
            return static_cast<int>(std::lround(std::min(x, image.width() - 1.0)));
        };
        for (std::size_t t = 0; t < grid.tiers.size(); ++t) {
            const int y = RowMiddle(stripTop, static_cast<int>(t));
            for (const TextGridLabel& label : grid.tiers[t].labels) {
                QVERIFY2(BoundaryNear(image, xOf(label.startS), y), grid.tiers[t].name.c_str());
                QVERIFY(BoundaryNear(image, xOf(label.endS), y));
            }
        }
    }

  private slots:
    void init() {
        QVERIFY(StartProgram());
        Main()->resize(1400, 1000);
        Main()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main()));
    }
    void cleanup() { StopProgram(); }

    void theTextGridNextToTheRecordingIsShownUnderItsSpectrogram() {
        CDocumentSession* session = app_->OpenDocumentFile(Recording("near", "speech.TextGrid"));
        QVERIFY(session != nullptr);
        const TextGrid& labels = session->Doc().recordingLabels;
        QCOMPARE(labels.tiers.size(), std::size_t{1});
        // The text is compared byte by byte, so this also checks how the letter outside ASCII is
        // encoded in the document.
        QCOMPARE(labels.tiers[0].labels[1].text, std::string("b\u00e6d"));
        QCOMPARE(Main()->statusBar()->currentMessage(),
                 QString("Labels from near.TextGrid: 1 tier (words)"));
        CSpectrogramPane* pane = OpenSpectrogram(*session);
        QVERIFY(pane != nullptr);
        QVERIFY(pane->LabelStrip().Height() > 0);
        QCOMPARE(pane->LabelStrip().bottom, pane->height());
        // The plot ends exactly where the strip starts, with neither gap nor overlap.
        QCOMPARE(pane->Client().bottom, pane->LabelStrip().top);
        // The analyses fill the picture above the strip.
        QCOMPARE(pane->Analysis().spectrogram.columns, pane->width());
        // In RGB32 every pixel reads as opaque, so alpha plays no part in the comparison with the
        // boundary colour.
        const QImage shown = pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The spectrogram's time axis starts 25 pixels in from the left edge; the tracing pane's
        // starts at 0.
        CheckStrip(shown, labels, pane->LabelStrip().top, 25);
        // CheckStrip finds the expected lines; the exact count also rules out extra ones.
        QCOMPARE(BoundaryColumns(shown, RowMiddle(pane->LabelStrip().top, 0)), 4);

        // Save As bmp and Print put the same strip under their plot.
        CSpectrogramView* view = qobject_cast<CSpectrogramView*>(pane->parentWidget());
        QVERIFY(view != nullptr);
        const QString bmp = dir_.filePath("labelled.bmp");
        QVERIFY(view->SaveBitmapTo(bmp));
        const QImage saved = QImage(bmp).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!saved.isNull());
        // The bitmap need not be as high as the pane, so the strip's top is worked out from the
        // bottom of the saved picture.
        const int bmpRow = saved.height() - LabelStripHeight(labels, pane->font(), saved.height());
        QCOMPARE(BoundaryColumns(saved, RowMiddle(bmpRow, 0)), 4);
        const QString pdf = dir_.filePath("labelled.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(view->PrintTo(printer));
        // The "-" makes pdftotext write to standard output. Finding the labels there shows that
        // they are printed as text and not just as pixels.
        const QString text = test::ToolOutput("pdftotext", {pdf, "-"});
        QVERIFY2(text.contains(QString::fromUtf8("b\u00e6d")) && text.contains("day"),
                 qPrintable(text));
    }

    void openTextGridShowsItsTiersInTheOpenWindows() {
        CDocumentSession* session = app_->OpenDocumentFile(Recording("plain"));
        QVERIFY(session != nullptr);
        QVERIFY(session->Doc().recordingLabels.Empty());
        CSpectrogramPane* pane = OpenSpectrogram(*session);
        QVERIFY(pane != nullptr);
        QCOMPARE(pane->LabelStrip().Height(), 0);
        QCOMPARE(pane->Client().bottom, pane->height());
        CFreqInputWnd* tracing = OpenTracing(*session);
        QVERIFY(tracing != nullptr);
        QCOMPARE(tracing->Content().labelStripHeight, 0);

        ModalScript script;
        QString title;
        // The answer is scripted first because the modal dialog runs inside Dispatch; `title` is
        // filled while the dialog is open.
        script.AnswerFile(Data("long_utf16.TextGrid"), &title);
        // Opening the two other windows changed the active one, so the first is activated again.
        Main()->MdiArea()->setActiveSubWindow(session->Frames().first());
        QVERIFY(Main()->IsEnabled(cmd::kOpenTextGrid));
        QVERIFY(Main()->Dispatch(cmd::kOpenTextGrid));
        QVERIFY(script.Done());
        QCOMPARE(title, QString("Open TextGrid"));
        const TextGrid& labels = session->Doc().recordingLabels;
        QCOMPARE(labels.tiers.size(), std::size_t{3});
        // The quotes belong to the label: a TextGrid writes a quote inside a text as two.
        QCOMPARE(labels.tiers[0].labels[1].text, std::string("caf\u00e9 \"na\u00efve\""));

        // The spectrogram window: three rows under its picture, analysed again for its height.
        QCOMPARE(pane->LabelStrip().Height(), 3 * LabelRowHeight(pane->font()) + 1);
        QCOMPARE(pane->Analysis().spectrogram.columns, pane->width());
        const QImage shown = pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
        CheckStrip(shown, labels, pane->LabelStrip().top, 25);

        // The tracing pane: the same rows under its bands, on the recording's time axis.
        tracing->EnsureSetUp();
        const PaneContent& content = tracing->Content();
        QCOMPARE(content.labelStripHeight, 3 * LabelRowHeight(QFont()) + 1);
        QCOMPARE(content.geometry.f0Band.bottom + content.labelStripHeight, tracing->height());
        CheckStrip(tracing->Picture(), labels, content.geometry.f0Band.bottom, 0);
    }

    void aMalformedTextGridIsRefusedAndTheLabelsStay() {
        CDocumentSession* session = app_->OpenDocumentFile(Recording("kept", "speech.TextGrid"));
        QVERIFY(session != nullptr);
        const QString bad = dir_.filePath("bad.TextGrid");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\n0\n1\n<exists>\n1\n"
            "\"IntervalTier\"\n\"w\"\n0\n1\n2\n0\n0.6\n\"a\"\n0.5\n1\n\"b\"\n");
        // Closing flushes the text to disk before the program reads it.
        file.close();
        ModalScript script;
        QString message;
        // The answers are given in the order the dialogs appear: first the file, then the message
        // box.
        script.AnswerFile(bad);
        script.AnswerMessage(QMessageBox::Ok, &message);
        Main()->MdiArea()->setActiveSubWindow(session->Frames().first());
        QVERIFY(Main()->Dispatch(cmd::kOpenTextGrid));
        QVERIFY(script.Done());
        QCOMPARE(message, "The TextGrid was not read: " + bad +
                              ": line 16: interval 2 of tier 1 starts before the interval before "
                              "it ends");
        QCOMPARE(session->Doc().recordingLabels.tiers.size(), std::size_t{1});
        // The refused file's tier is called "w", so the name "words" shows that the old labels are
        // still there.
        QCOMPARE(session->Doc().recordingLabels.tiers[0].name, std::string("words"));
    }

    // The Open TextGrid dialog lists, under its TextGrid filter, every file name the program
    // takes for a TextGrid (.TextGrid, .textgrid, .TEXTGRID, as a recording's neighbour is
    // found), and nothing else.
    void theOpenTextGridDialogListsEveryTextGridName() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // All five files hold the same TextGrid text, so only the name can decide which are
        // listed. The different first letters keep them apart on file systems that ignore case.
        for (const char* name : {"a.TextGrid", "b.textgrid", "c.TEXTGRID", "d.wav", "e.kpf"}) {
            QVERIFY(QFile::copy(Data("short_utf8.TextGrid"), folder.filePath(name)));
        }
        CDocumentSession* session = app_->OpenDocumentFile(Recording("listing"));
        QVERIFY(session != nullptr);
        ModalScript script;
        QStringList listed;
        QString filter;
        script.Then([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog != nullptr);
            dialog->setDirectory(folder.path());
            filter = dialog->selectedNameFilter();
            // "listView" is the object name inside Qt's own file dialog; a native dialog has no
            // such child.
            auto* list = dialog->findChild<QListView*>("listView");
            QVERIFY(list != nullptr);
            const auto names = [list] {
                QStringList found;
                const QModelIndex root = list->rootIndex();
                for (int r = 0; r < list->model()->rowCount(root); ++r)
                    found << list->model()->index(r, 0, root).data().toString();
                found.sort();
                return found;
            };
            // Qt's file model fills in the background, so the list is polled until it matches or
            // the time runs out.
            QTRY_COMPARE(names(), QStringList({"a.TextGrid", "b.textgrid", "c.TEXTGRID"}));
            listed = names();
            // The dialog is closed without a choice, which lets Dispatch return.
            dialog->reject();
        });
        Main()->MdiArea()->setActiveSubWindow(session->Frames().first());
        QVERIFY(Main()->Dispatch(cmd::kOpenTextGrid));
        QVERIFY(script.Done());
        QVERIFY2(filter.startsWith("Praat TextGrids ("), qPrintable(filter));
        // Compared again outside the callback: `listed` stays empty if a check in there returned
        // early.
        QCOMPARE(listed, QStringList({"a.TextGrid", "b.textgrid", "c.TEXTGRID"}));
    }

    void fileOpenOfATextGridSaysWhereItBelongs() {
        const std::size_t before = app_->Documents().size();
        ModalScript script;
        QString message;
        script.AnswerMessage(QMessageBox::Ok, &message);
        // The full path is opened, but the message is expected to give the bare file name. No
        // session is returned, and the number of open documents stays as it was.
        QVERIFY(app_->OpenDocumentFile(Data("short_utf8.TextGrid")) == nullptr);
        QVERIFY(script.Done());
        QCOMPARE(message.toStdString(), TextGridIsNoTableText("short_utf8.TextGrid"));
        QVERIFY(message.contains("File > Open TextGrid..."));
        QCOMPARE(app_->Documents().size(), before);
    }
};

LARKSPUR_GUI_TEST_MAIN(TextGridWindowsTest)
#include "textgrid_windows_test.moc"
