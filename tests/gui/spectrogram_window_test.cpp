// The spectrogram window through the real program: opening it from the Analysis commands, its
// caption, placement and enabled commands, the cursor rules, a resize analysing again, Save As
// bmp, printing to PDF, a recording too short to analyse, and a synthesized vowel whose formant
// and pitch dots are read back from the picture's pixels.

#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include "document/larkspur_doc.h"
#include "editing/cell_ops.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/app/spectrogram_frame.h"
#include "gui/base/command_ids.h"
#include "gui/editor/larkspur_view.h"
#include "gui/views/analysis_threads.h"
#include "gui/views/plot_grids.h"
#include "gui/views/spectrogram_pane.h"
#include "gui/views/spectrogram_picture.h"
#include "gui/views/spectrogram_view.h"
#include "gui_test_support.h"
#include "tool_output.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

namespace {

// Tells saturated dots from the grey cells: (255, 0, 0) passes, while (128, 128, 128) fails on
// every channel. The gap between 60 and 200 leaves out blended edge pixels.
bool IsRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}
bool IsBlue(QRgb c) {
    return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
}

// The rows of a band where pixels of a kind cluster: for every pixel row the number of such
// pixels, then the rows holding clusters of at least `least`.
std::vector<int> ClusterRows(const QImage& image, const PlotRect& band, bool (*kind)(QRgb),
                             int least) {
    // Indexed by the picture's own row number, so the entries above band.top stay zero. Bottom and
    // right are exclusive. With rows 10 to 13 counting 0, 3, 5 and 2 pixels and `least` 3, the
    // result is rows 11 and 12.
    std::vector<int> counts(static_cast<std::size_t>(band.bottom), 0);
    for (int y = band.top; y < band.bottom; ++y)
        for (int x = band.left; x < band.right; ++x)
            if (kind(image.pixel(x, y))) ++counts[static_cast<std::size_t>(y)];
    std::vector<int> rows;
    for (int y = band.top; y < band.bottom; ++y)
        if (counts[static_cast<std::size_t>(y)] >= least) rows.push_back(y);
    return rows;
}

// What the screen shows of the pane against the picture of its present size drawn afresh
// (the screen's drawing, with the time labels in the pane's font); empty when they agree.
QString ScreenProblem(CSpectrogramPane* pane) {
    // Reads back what the screen really holds instead of asking the pane to paint, as grab()
    // would; a picture that was computed but never brought to the screen shows up as a difference.
    QWidget* window = pane->window();
    const QImage screen = window->screen()
                              ->grabWindow(window->winId())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    const QPoint at = pane->mapTo(window, QPoint(0, 0));
    const QImage shown = screen.copy(QRect(at, pane->size()));
    QImage expected(pane->size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        // The inner block ends the painter before `expected` is read. Font and background have to
        // match the pane's, because the comparison below allows no differing pixel.
        QPainter painter(&expected);
        painter.setFont(pane->font());
        DrawPanePicture(painter, pane->Picture(), pane->Client(), true);
    }
    // An analysis made for another width means the pane has not caught up with its resize; saying
    // so is clearer than a count of differing pixels.
    if (pane->Analysis().spectrogram.columns != pane->width())
        return QString("analysed for %1 columns, %2 wide")
            .arg(pane->Analysis().spectrogram.columns)
            .arg(pane->width());
    // The part of the pane the screen holds (a maximized window can reach past its edges).
    const QRect visible = QRect(at, pane->size()).intersected(screen.rect()).translated(-at);
    // `visible` is in pane coordinates: a pane 1200 wide at x = 300 on a 1400-pixel screen image
    // keeps columns 0 to 1099. Without this check a pane off the screen would have no pixels to
    // compare and would pass as equal.
    if (visible.width() < 100 || visible.height() < 100) return QString("pane not on the screen");
    int differing = 0;
    for (int y = visible.top(); y <= visible.bottom(); ++y)
        for (int x = visible.left(); x <= visible.right(); ++x)
            differing += shown.pixel(x, y) != expected.pixel(x, y);
    if (differing == 0) return {};
    return QString("%1 of %2 pixels differ").arg(differing).arg(visible.width() * visible.height());
}

}  // namespace

// Each test drives a new program whose first document is the one made at start-up; its table
// window is the first of the document frames, which the FFT/LPC tests rely on. Windows are opened
// by dispatching the Analysis commands, and their panes are then inspected directly. dir_ is
// shared by the tests, so output files need different names.
class SpectrogramWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CLarkspurApp> app_;
    QTemporaryDir dir_;

    CMainFrame* Main() { return app_->MainFrame(); }
    CDocumentSession& Document() { return *app_->Documents().front(); }
    CSpectrogramFrame* OpenedFrame() {
        for (CDocumentFrame* frame : Main()->DocumentFrames())
            if (frame->Kind() == FrameKind::Spectrogram)
                return static_cast<CSpectrogramFrame*>(frame);
        return nullptr;
    }
    // Gives nullptr when the command is refused or does not add exactly one window. The cast takes
    // the last frame without looking at its kind, so pass only commands that open a spectrogram.
    CSpectrogramFrame* Open(int command) {
        const int before = Main()->DocumentFrames().size();
        if (!Main()->Dispatch(command)) return nullptr;
        if (Main()->DocumentFrames().size() != before + 1) return nullptr;
        return static_cast<CSpectrogramFrame*>(Main()->DocumentFrames().back());
    }
    // The length is part of the name, so recordings of different lengths do not overwrite each
    // other: 1500 ms becomes tone1500.wav with about 16537 samples.
    QString Recording(int milliseconds) {
        return test::WriteToneWave(dir_.filePath(QString("tone%1.wav").arg(milliseconds)), 11025,
                                   milliseconds, 440.0);
    }
    void ClickPane(CSpectrogramPane* pane, QPoint at) {
        QTest::mouseClick(pane, Qt::LeftButton, {}, at);
    }

  private slots:
    void init() {
        // Must come before the program is built: placements are remembered when windows move, and
        // the default-place test expects 50, 50 and 400 x 300 whatever ran before it.
        QSettings().clear();
        app_ = std::make_unique<CLarkspurApp>();
        QVERIFY(app_->InitInstance({}));
        Main()->resize(1400, 1000);
        Main()->show();
        // The screen comparison reads real screen pixels, so the main window has to be on display
        // before a test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(Main()));
    }
    void cleanup() { app_.reset(); }

    void opensFromTheSynthesizedCommandAtTheDefaultPlace() {
        QVERIFY(Main()->MenuAction(cmd::kSpectrogramSynthesized) != nullptr);
        QCOMPARE(Main()->MenuAction(cmd::kSpectrogramSynthesized)->text(),
                 QString("Spectrogram/Pitch of Synthesized File\tCtrl+T"));
        QVERIFY(Main()->ToolbarAction(cmd::kSpectrogramSynthesized) != nullptr);
        QVERIFY(Main()->ToolbarAction(cmd::kSpectrogramAudio) != nullptr);
        QVERIFY(Main()->IsEnabled(cmd::kSpectrogramSynthesized));
        QVERIFY(!Main()->IsEnabled(cmd::kSpectrogramAudio));  // no recording

        CLarkspurDoc& doc = Document().Doc();
        doc.currentChannel.tableChanged = false;  // opening synthesizes all the same
        const double before = doc.currentChannel.sampleCount;
        // Emptied so that a positive count after Open can come only from a synthesis made by the
        // command, not from samples left over from start-up.
        doc.currentChannel.sampleCount = 0;
        CSpectrogramFrame* frame = Open(cmd::kSpectrogramSynthesized);
        QVERIFY(frame != nullptr);
        QVERIFY(doc.currentChannel.sampleCount > 0);
        Q_UNUSED(before);
        QCOMPARE(frame->windowTitle(), QString("Larkspur1::Spectrogram "));
        QCOMPARE(frame->geometry(), QRect(50, 50, 400, 300));
        CSpectrogramView* view = frame->SpectrogramView();
        QVERIFY(view != nullptr);
        // Signal 0 is the synthesized sound; the recording is signal 2, as the audio command's
        // test expects.
        QCOMPARE(view->Pane()->Signal(), 0);
        QVERIFY(view->Pane()->SpectrogramReady());
        QCOMPARE(view->Readouts().sampleRate, QString::number(int(doc.currentChannel.sampleRate)));
        QCOMPARE(view->Readouts().windowLength, QString("64"));
        // Whole-number division, the remainder dropped: 11025 / 64 gives 172.
        QCOMPARE(view->Readouts().bandwidth,
                 QString::number(int(doc.currentChannel.sampleRate) / 64));
        QCOMPARE(view->Readouts().preEmphasis, QString("0.98"));
        // The pane's border starts 5 pixels in and reaches the view's right and bottom.
        QCOMPARE(view->Pane()->geometry().topLeft(), QPoint(6, 6));
        // QRect::right() is the last column inside, width() - 1 for the whole view, so width() - 2
        // leaves one column there for the border. The bottom works the same way.
        QCOMPARE(view->Pane()->geometry().right(), view->width() - 2);
        QCOMPARE(view->Pane()->geometry().bottom(), view->height() - 2);
        // The window's commands.
        QVERIFY(Main()->IsEnabled(cmd::kSaveAsBmp));
        QVERIFY(Main()->IsEnabled(cmd::kFilePrint));
        QVERIFY(Main()->IsEnabled(cmd::kFilePrintPreview));
        QVERIFY(Main()->IsEnabled(cmd::kPlayCurrent));
        QVERIFY(!Main()->IsEnabled(cmd::kPlayAudio));
        QVERIFY(!Main()->IsEnabled(cmd::kFftLpc));  // no cursor yet

        // Moves are remembered, and the next window opens there.
        frame->move(120, 80);
        QCOMPARE(app_->Placements().spectrogramFrame.x, 120);
        QCOMPARE(app_->Placements().spectrogramFrame.y, 80);
        // Opening the spectrogram made another window the newest, so the document's first window
        // is activated again to give the second command the same starting point as the first.
        Main()->MdiArea()->setActiveSubWindow(Main()->DocumentFrames().front());
        CSpectrogramFrame* second = Open(cmd::kSpectrogramSynthesized);
        QVERIFY(second != nullptr);
        QCOMPARE(second->geometry().topLeft(), QPoint(120, 80));
    }

    // The window's points count at 11025 Hz: a 48000 Hz recording's window spans the same
    // 5.8 ms, 279 samples there, and passes the same 172 Hz.
    void theReadoutsGiveTheWindowAtTheRecordingsRate() {
        const QString path = test::WriteToneWave(dir_.filePath("tone48.wav"), 48000, 300, 440.0);
        QVERIFY(app_->OpenDocumentFile(path) != nullptr);
        // Command states may be refreshed only once events run, so this polls instead of checking
        // once; Dispatch in Open() needs the command enabled.
        QTRY_VERIFY(Main()->IsEnabled(cmd::kSpectrogramAudio));
        CSpectrogramFrame* frame = Open(cmd::kSpectrogramAudio);
        QVERIFY(frame != nullptr);
        CSpectrogramView* view = frame->SpectrogramView();
        QCOMPARE(view->Readouts().sampleRate, QString("48000"));
        // 64 x 48000 / 11025 is 278.6, rounded to 279 samples. The bandwidth follows from the
        // rounded length: 48000 / 279 is 172.04, shown as 172.
        QCOMPARE(view->Readouts().windowLength, QString("279"));
        QCOMPARE(view->Readouts().bandwidth, QString("172"));
    }

    void theAudioCommandAnalysesTheRecording() {
        CDocumentSession* recording = app_->OpenDocumentFile(Recording(1500));
        QVERIFY(recording != nullptr);
        QTRY_VERIFY(Main()->IsEnabled(cmd::kSpectrogramAudio));
        CSpectrogramFrame* frame = Open(cmd::kSpectrogramAudio);
        QVERIFY(frame != nullptr);
        CSpectrogramPane* pane = frame->SpectrogramView()->Pane();
        QCOMPARE(pane->Signal(), 2);
        QCOMPARE(pane->SampleRate(), 11025.0);
        // Checked without waiting: the first analysis has to be complete by the time Open()
        // returns.
        QVERIFY(pane->SpectrogramReady());
        QVERIFY(pane->PitchReady());
        QVERIFY(Main()->IsEnabled(cmd::kPlayAudio));
        // The 440 Hz tone is the strongest row of a middle column.
        const Spectrogram& sg = pane->Analysis().spectrogram;
        // The middle column lies well away from the tone's start and end, where the window would
        // be only partly filled.
        const int column = sg.columns / 2;
        int loudest = 0;
        for (int r = 1; r < sg.rows; ++r)
            if (sg.Level(column, r) > sg.Level(column, loudest)) loudest = r;
        // Turns a row into Hz by its share of the displayed range: with 5000 Hz on 200 rows, row
        // 18 is 450 Hz. The 60 Hz tolerance covers the row spacing and the broad peak a short
        // window gives.
        const double hertz =
            loudest * double(pane->CopiedSettings().spectrogramFrequencyRange) / sg.rows;
        QVERIFY2(std::abs(hertz - 440) < 60, qPrintable(QString::number(hertz)));
    }

    void theCursorFollowsTheLeftButtonInsideTheSpectrogramBand() {
        CSpectrogramFrame* frame = Open(cmd::kSpectrogramSynthesized);
        QVERIFY(frame != nullptr);
        CSpectrogramPane* pane = frame->SpectrogramView()->Pane();
        const PlotRect band = pane->Band();
        QCOMPARE(band.left, 25);
        // Each seventh is cut to whole pixels before doubling: a pane 300 high has 300 / 7 = 42,
        // so the band ends at 300 - 84 = 216. The pitch band lies below it.
        QCOMPARE(band.bottom, pane->height() - 2 * (pane->height() / 7));

        ClickPane(pane, QPoint(band.left + 40, band.top + 10));
        QVERIFY(pane->CursorShown());
        QCOMPARE(pane->CursorX(), band.left + 40);
        QVERIFY(Main()->IsEnabled(cmd::kFftLpc));
        // The cursor is a black line over the whole height.
        const QImage shown = pane->grab().toImage();
        // The lowest pixel row is far below the spectrogram band, so black there shows that the
        // line crosses the pitch band as well.
        QCOMPARE(shown.pixel(band.left + 40, pane->height() - 1), qRgb(0, 0, 0));

        ClickPane(pane, QPoint(band.left + 40, band.bottom + 5));  // the pitch band
        QVERIFY(!pane->CursorShown());
        QVERIFY(!Main()->IsEnabled(cmd::kFftLpc));

        ClickPane(pane, QPoint(band.left + 60, band.top + 20));
        QVERIFY(pane->CursorShown());
        ClickPane(pane, QPoint(10, band.top + 20));  // the label margin
        QVERIFY(!pane->CursorShown());
        // Left is inclusive and bottom exclusive: x = band.left still counts, and bottom - 1 is
        // the last row that does.
        ClickPane(pane, QPoint(band.left, band.bottom - 1));  // the band's corner is inside
        QVERIFY(pane->CursorShown());
        // A press alone hides it; the right button does nothing.
        QTest::mousePress(pane, Qt::LeftButton, {}, QPoint(band.left + 5, band.top + 5));
        QVERIFY(!pane->CursorShown());
        QTest::mouseRelease(pane, Qt::LeftButton, {}, QPoint(band.left + 5, band.top + 5));
        QVERIFY(pane->CursorShown());
        QTest::mouseClick(pane, Qt::RightButton, {}, QPoint(band.left + 9, band.top + 5));
        // A right click that moved the cursor would have left it at band.left + 9.
        QCOMPARE(pane->CursorX(), band.left + 5);
    }

    void fftLpcAtTheCursorSelectsItsTableColumn() {
        CSpectrogramFrame* frame = Open(cmd::kSpectrogramSynthesized);
        QVERIFY(frame != nullptr);
        CSpectrogramPane* pane = frame->SpectrogramView()->Pane();
        const PlotRect band = pane->Band();
        // Three quarters across the band.
        const int x = band.left + band.Width() * 3 / 4;
        ClickPane(pane, QPoint(x, band.top + 10));
        QVERIFY(Main()->Dispatch(cmd::kFftLpc));
        auto* table = qobject_cast<CLarkspurView*>(Main()->DocumentFrames().front()->View());
        QVERIFY(table != nullptr);
        // The cast to double comes first because a whole-number quotient would be 0 for any x
        // inside the band. With 270 of 360 pixels, 500 ms and 10 ms columns this is 0.75 x 500 /
        // 10 = 37.5, cut to column 37.
        const int expected =
            int(double(x - band.left) / band.Width() * pane->FileLengthMs() / pane->IntervalMs());
        QCOMPARE(table->SelectedWholeColumn(), expected);
    }

    // The pane's analyses run on the program's one set of threads, whatever their number: a
    // resize analyses again on them.
    void theAnalysesRunOnTheProgramsThreads() {
        CDocumentSession* recording = app_->OpenDocumentFile(Recording(4000));
        QVERIFY(recording != nullptr);
        QTRY_VERIFY(Main()->IsEnabled(cmd::kSpectrogramAudio));
        CSpectrogramFrame* frame = Open(cmd::kSpectrogramAudio);
        QVERIFY(frame != nullptr);
        CSpectrogramPane* pane = frame->SpectrogramView()->Pane();
        QVERIFY(pane->SpectrogramReady());
        // A reference to the pool itself, so the count read after the resize is the current one.
        // If an analysis started threads of its own accord beyond the pool's limit, the last check
        // would catch it.
        const WorkerPool& threads = DesktopAnalysisThreads();
        QVERIFY(threads.StartedThreads() > 0);
        const int runs = pane->AnalysisCount();
        // One pixel is enough, because the spectrogram has one column for each pixel column of the
        // pane.
        frame->resize(frame->width() + 1, frame->height());
        QTRY_COMPARE(pane->AnalysisCount(), runs + 1);
        QVERIFY(threads.StartedThreads() <= threads.Capacity());
    }

    void everyResizeAnalysesAgain() {
        CSpectrogramFrame* frame = Open(cmd::kSpectrogramSynthesized);
        QVERIFY(frame != nullptr);
        CSpectrogramPane* pane = frame->SpectrogramView()->Pane();
        const int runs = pane->AnalysisCount();
        frame->resize(frame->width() + 1, frame->height());
        QTRY_COMPARE(pane->AnalysisCount(), runs + 1);
        QCOMPARE(pane->Analysis().spectrogram.columns, pane->width());
        frame->resize(frame->width(), frame->height() + 70);
        // Equality matters here: had either resize caused two runs, the count would pass runs + 2
        // and the wait would time out.
        QTRY_COMPARE(pane->AnalysisCount(), runs + 2);
        // The analysed rows match the height of the spectrogram band alone, without the two
        // sevenths below it, so a change of height needs a new analysis as much as a change of
        // width.
        QCOMPARE(pane->Analysis().rows, pane->height() - 2 * (pane->height() / 7));
        QCOMPARE(pane->OffscreenPicture().size(), pane->size());
        QCOMPARE(app_->Placements().spectrogramFrame.width, frame->width());
        QCOMPARE(app_->Placements().spectrogramFrame.height, frame->height());
    }

    void everyResizeShowsTheNewPictureOnTheScreen() {
        // Maximize, Restore and a corner drag: what reaches the screen afterwards is the picture
        // of the new size, without a click to bring it.
        CSpectrogramFrame* frame = Open(cmd::kSpectrogramSynthesized);
        QVERIFY(frame != nullptr);
        CSpectrogramPane* pane = frame->SpectrogramView()->Pane();
        QVERIFY(QTest::qWaitForWindowExposed(Main()));
        // The order counts: first the analysis for the new width, then 50 ms for the painting to
        // reach the screen, then the comparison. A failure returns from the lambda only, so later
        // steps still run; `step` tells which one failed.
        const auto check = [&](const char* step) {
            QTRY_COMPARE(pane->Analysis().spectrogram.columns, pane->width());
            QTest::qWait(50);
            const QString problem = ScreenProblem(pane);
            QVERIFY2(problem.isEmpty(), qPrintable(QString(step) + ": " + problem));
        };
        check("opened");
        frame->showMaximized();
        check("maximized");
        frame->showNormal();
        check("restored");
        const QSize start = frame->size();
        // Imitates a drag: processing events after each step lets the pane handle the sizes in
        // between, not just the last. The sixth step ends 222 wider and 138 higher than the start.
        for (int k = 1; k <= 6; ++k) {
            frame->resize(start.width() + 37 * k, start.height() + 23 * k);
            QCoreApplication::processEvents();
        }
        check("dragged larger");
        // Goes on from the 222 and 138 reached above and passes below the starting size: the sixth
        // step is 222 - 366 = -144 wide and 138 - 246 = -108 high, so 400 x 300 would end at 256 x
        // 192.
        for (int k = 1; k <= 6; ++k) {
            frame->resize(start.width() + 222 - 61 * k, start.height() + 138 - 41 * k);
            QCoreApplication::processEvents();
        }
        check("dragged smaller");
    }

    void theCursorKeepsItsTimeOnAResize() {
        CSpectrogramFrame* frame = Open(cmd::kSpectrogramSynthesized);
        QVERIFY(frame != nullptr);
        CSpectrogramPane* pane = frame->SpectrogramView()->Pane();
        const PlotRect band = pane->Band();
        ClickPane(pane, QPoint(band.left + band.Width() / 3, band.top + 10));
        QVERIFY(pane->CursorShown());
        // Taken once before the resizes. Both rounds compare with this value, so a cursor whose
        // time was recalculated from its rounded pixel would drift and fail.
        const double time = pane->CursorTimeMs();
        // The list is built once, before the first resize, so both sizes derive from the original
        // frame: 400 x 300 gives 800 x 300 and then 240 x 350.
        for (const QSize size : {QSize(frame->width() * 2, frame->height()),
                                 QSize(frame->width() / 2 + 40, frame->height() + 50)}) {
            frame->resize(size);
            QTRY_COMPARE(pane->Analysis().spectrogram.columns, pane->width());
            QVERIFY(pane->CursorShown());
            QCOMPARE(pane->CursorTimeMs(), time);
            // The line is drawn where that time lies now, within a pixel.
            const PlotRect now = pane->Band();
            // The reverse of a click: the time's share of the file length, laid over the present
            // band. 100 ms of 400 in a band 360 wide lies 90 pixels from its left edge.
            const int expected = now.left + int(time / pane->FileLengthMs() * now.Width());
            QVERIFY2(std::abs(pane->CursorX() - expected) <= 1,
                     qPrintable(QString("x %1, expected %2").arg(pane->CursorX()).arg(expected)));
            const QImage shown = pane->grab().toImage();
            QCOMPARE(shown.pixel(pane->CursorX(), pane->height() - 1), qRgb(0, 0, 0));
        }
        // FFT/LPC analyses the column of that time.
        QVERIFY(Main()->Dispatch(cmd::kFftLpc));
        auto* table = qobject_cast<CLarkspurView*>(Main()->DocumentFrames().front()->View());
        QVERIFY(table != nullptr);
        QCOMPARE(table->SelectedWholeColumn(), int(time / pane->IntervalMs()));
    }

    void saveAsBmpWritesThePrintSize() {
        CSpectrogramFrame* frame = Open(cmd::kSpectrogramSynthesized);
        QVERIFY(frame != nullptr);
        CSpectrogramView* view = frame->SpectrogramView();
        const QString path = dir_.filePath("picture.bmp");
        ModalScript script;
        QString title, offered;
        // Queued before the command, which is answered while it runs; the dialog's title and the
        // offered name are collected for the checks below.
        script.AnswerFile(path, &title, &offered);
        QVERIFY(Main()->Dispatch(cmd::kSaveAsBmp));
        QVERIFY(script.Done());
        QCOMPARE(title, QString("Save As bmp"));
        QCOMPARE(offered, QString("Bitmap_Image of Larkspur1"));
        const QImage written(path);
        QVERIFY(!written.isNull());
        QCOMPARE(written.size(), view->Pane()->BitmapSize());
        // 6 x 4 inches at 25 mm to the inch on this screen.
        const QScreen* screen = view->screen();
        // Pixels per millimetre times 150 mm, cut to whole pixels: a screen 1920 pixels and 480 mm
        // wide has 4 per mm, so the bitmap is 600 wide.
        const int expectedWidth =
            int(screen->geometry().width() / screen->physicalSize().width() * 6.0 * 25.0);
        QCOMPARE(written.width(), expectedWidth);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.read(54);
        // In a BMP file, byte 10 begins the offset of the pixel data, 14 + 40 = 54 after the two
        // plain headers, and byte 28 the bits per pixel. The cast to uchar keeps values above 127
        // from turning negative.
        QCOMPARE(static_cast<int>(static_cast<uchar>(header[10])), 54);
        QCOMPARE(static_cast<int>(static_cast<uchar>(header[28])), 24);
        // Black pitch dots, no blue ones, and grey spectrogram cells.
        int black = 0, blue = 0, grey = 0;
        for (int y = 0; y < written.height(); ++y)
            for (int x = 0; x < written.width(); ++x) {
                const QRgb c = written.pixel(x, y);
                blue += IsBlue(c);
                black += c == qRgb(0, 0, 0);
                // The limits leave out black lines and dots as well as the white ground and pale
                // greys, so only shaded cells are counted.
                grey +=
                    qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) > 20 && qRed(c) < 180;
            }
        QCOMPARE(blue, 0);
        QVERIFY(black > 0);
        QVERIFY(grey > 1000);

        // A file that cannot be written: the beep and the message.
        QString message;
        script.AnswerMessage(QMessageBox::Ok, &message);
        QVERIFY(!view->SaveBitmapTo(dir_.filePath("no/such/folder/x.bmp")));
        // Polled, so the message may also appear after SaveBitmapTo has returned false.
        QTRY_VERIFY(script.Done());
        QCOMPARE(message, QString("Error in saving the bitmap file."));
    }

    void theBitmapOfAParameterFileIsOfferedAsBmp() {
        CDocumentSession* vowel =
            app_->OpenDocumentFile(QString(LARKSPUR_EXAMPLES) + "/vowel_a.kpf");
        QVERIFY(vowel != nullptr);
        QCOMPARE(vowel->Title(), QString("vowel_a.kpf"));
        CSpectrogramFrame* frame = Open(cmd::kSpectrogramSynthesized);
        QVERIFY(frame != nullptr);
        QCOMPARE(frame->SpectrogramView()->DefaultBitmapName(),
                 QString("Bitmap_Image of vowel_a.kpf"));
        ModalScript script;
        QString offered;
        const QString path = dir_.filePath("offered.bmp");
        script.AnswerFile(path, nullptr, &offered);
        QVERIFY(Main()->Dispatch(cmd::kSaveAsBmp));
        QVERIFY(script.Done());
        // The dialog adds .bmp to the view's default name, which keeps .kpf. The untitled
        // document's name in the test above is offered without an extension.
        QCOMPARE(offered, QString("Bitmap_Image of vowel_a.kpf.bmp"));
        QVERIFY(!QImage(path).isNull());
    }

    void printsOnePageToPdf() {
        CSpectrogramFrame* frame = Open(cmd::kSpectrogramSynthesized);
        QVERIFY(frame != nullptr);
        const QString pdf = dir_.filePath("spectrogram.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(300);
        QVERIFY(frame->SpectrogramView()->PrintTo(printer));
        const QString info = test::ToolOutput("pdfinfo", {pdf});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        QVERIFY(test::ToolOutput("pdftotext", {pdf, "-"}).contains("Larkspur1"));
        // The title and the labels are set in 12-point text, readable on paper (in points:
        // a line of 12-point text is about 15 high), not in 12 printer pixels.
        const QRegularExpression word(
            "yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">(Larkspur1|5000|ms)<");
        // pdftotext -bbox gives each word's box in points of 1/72 inch. Text of 12 pixels at 300
        // dpi would be 12 / 300 x 72 = 2.9 points high and fall below the lower limit of 9.
        int words = 0;
        for (auto match = word.globalMatch(test::ToolOutput("pdftotext", {"-bbox", pdf, "-"}));
             match.hasNext(); ++words) {
            const auto m = match.next();
            const double height = m.captured(2).toDouble() - m.captured(1).toDouble();
            QVERIFY2(height > 9 && height < 20, qPrintable(m.captured(3)));
        }
        // Also guards the loop, which would check nothing if no word matched. The title, the top
        // frequency label and the unit must each be found, and no second copy.
        QCOMPARE(words, 3);
        // The page at 50 dpi: the frame of 6 x 4 inches one inch from the page's top-left
        // corner (in the printable area), grey cells inside it.
        QVERIFY(QProcess::execute("pdftoppm", {"-png", "-r", "50", "-singlefile", pdf,
                                               dir_.filePath("page")}) == 0);
        // With -singlefile pdftoppm adds only .png to the given name, without a page number.
        const QImage page(dir_.filePath("page.png"));
        QVERIFY(!page.isNull());
        int grey = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb c = page.pixel(x, y);
                grey +=
                    qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) > 20 && qRed(c) < 180;
            }
        // At 50 dpi the 6 x 4 inch frame covers 300 x 200 = 60000 pixels, so 2000 grey ones are a
        // modest share that text edges alone should not reach.
        QVERIFY2(grey > 2000, qPrintable(QString::number(grey)));
    }

    void aRecordingTooShortGetsGridsButNoSpectrogram() {
        // 11025 x 0.005 is 55 whole samples, fewer than the 64 points of one analysis window, so
        // not even a single column can be analysed.
        CDocumentSession* recording = app_->OpenDocumentFile(Recording(5));  // 55 samples
        QVERIFY(recording != nullptr);
        QTRY_VERIFY(Main()->IsEnabled(cmd::kSpectrogramAudio));
        CSpectrogramFrame* frame = Open(cmd::kSpectrogramAudio);
        QVERIFY(frame != nullptr);
        CSpectrogramPane* pane = frame->SpectrogramView()->Pane();
        QVERIFY(!pane->SpectrogramReady());
        QVERIFY(!Main()->IsEnabled(cmd::kSaveAsBmp));
        QVERIFY(!Main()->IsEnabled(cmd::kFilePrint));
        // grab() makes the pane paint itself; the offscreen picture is read only after that.
        pane->grab();
        const QImage picture = pane->OffscreenPicture();
        int gridPixels = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                gridPixels += picture.pixel(x, y) == kGridColour.rgb();
        QVERIFY(gridPixels > 50);
    }

    void theVowelsFormantsAndPitchShowInThePicture() {
        // Every column of a half-second table: F1 700, F2 1200, F3 2600 Hz, F0 130 Hz.
        CDocumentSession* vowel =
            app_->OpenDocumentFile(QString(LARKSPUR_EXAMPLES) + "/vowel_a.kpf");
        QVERIFY(vowel != nullptr);
        CLarkspurDoc& doc = vowel->Doc();
        const int columns = doc.table.ColumnCount();
        QVERIFY(columns > 10);
        // Only the document in memory changes; the example file stays as it is for the other test.
        // The f0 row is in tenths of a Hz, hence 1300 for 130 Hz, while the formant rows are in
        // whole Hz.
        for (int c = 0; c < columns; ++c) {
            doc.table.SetCellValue(c, FindParameterRow("f1"), 700);
            doc.table.SetCellValue(c, FindParameterRow("f2"), 1200);
            doc.table.SetCellValue(c, FindParameterRow("f3"), 2600);
            doc.table.SetCellValue(c, FindParameterRow("f0"), 1300);
        }
        // Set before the window opens, because the pane works from its copied settings.
        doc.settings.pitchFrequencyGrid = false;
        CSpectrogramFrame* frame = Open(cmd::kSpectrogramSynthesized);
        QVERIFY(frame != nullptr);
        frame->resize(900, 800);
        CSpectrogramPane* pane = frame->SpectrogramView()->Pane();
        QTRY_COMPARE(pane->Analysis().spectrogram.columns, pane->width());
        QVERIFY(pane->Analysis().spectrogram.formantsReady);
        pane->grab();
        const QImage picture = pane->OffscreenPicture();
        const PlotRect band = pane->Band();
        const double range = pane->CopiedSettings().spectrogramFrequencyRange;
        // Pixels per Hz, the scale that places the dots; dividing by it below turns rows back into
        // Hz.
        const double yScale = band.Height() / range;
        // Formant dots: the pixels where the picture differs from the same picture drawn
        // without them. A dot's box starts at bottom - trunc(f * yScale) and is 4 pixels high.
        SpectrogramPicture plain = pane->Picture();
        // Only this copy's switch is turned off. All else must stay equal, including the `false`
        // passed to DrawPanePicture below, or pixels other than dots would count as differences.
        plain.settings.showFormants = false;
        QImage without(picture.size(), QImage::Format_RGB32);
        {
            QPainter painter(&without);
            painter.setFont(pane->font());
            DrawPanePicture(painter, plain, pane->Client(), false);
        }
        std::map<int, int> dotAt;  // Hz of the dot's row -> pixels
        int red = 0;
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x) {
                if (picture.pixel(x, y) == without.pixel(x, y)) continue;
                // The 1.5 moves each of a dot's four rows toward its middle. With bottom 600 and
                // 0.12 pixels per Hz, 700 Hz starts at 600 - 84 = 516; rows 516 to 519 then give
                // 712 down to 687 Hz, all well within the 60 Hz that `near` allows.
                ++dotAt[int((band.bottom - (y - 1.5)) / yScale)];
                red += IsRed(picture.pixel(x, y));
            }
        QVERIFY(red > 0);
        // Adds up the dot pixels less than 60 Hz to either side. The formants are at least 500 Hz
        // apart, so no pixel is counted for two of them.
        const auto near = [&](double hertz) {
            int count = 0;
            for (const auto& [f, n] : dotAt)
                if (std::abs(f - hertz) < 60) count += n;
            return count;
        };
        int total = 0;
        for (const auto& [f, n] : dotAt) total += n;
        QVERIFY(total > 0);
        // Shares of all dot pixels rather than fixed counts, so the limits hold for other pane
        // sizes: each formant needs more than a twelfth, and the gap around 1900 Hz, midway
        // between F2 and F3, must stay under a twentieth.
        for (const double formant : {700.0, 1200.0, 2600.0})
            QVERIFY2(near(formant) > total / 12, qPrintable(QString::number(formant)));
        // Nothing much between the formants.
        QVERIFY(near(1900.0) < total / 20);

        // Pitch dots: blue, in the band below, at 130 Hz on the 0 ... 300 Hz display range.
        const PlotRect pitch{band.left, band.bottom, pane->width(), pane->height()};
        const double pitchScale = pitch.Height() / 300.0;
        // At least three blue pixels in a row count as a cluster, so a stray one is ignored. The
        // check for an empty result is needed because the loop below would otherwise pass without
        // testing anything.
        std::vector<int> blueRows = ClusterRows(picture, pitch, IsBlue, 3);
        QVERIFY(!blueRows.empty());
        for (const int y : blueRows) {
            // The same centring as for the formant dots. In a band 228 high the scale is 0.76
            // pixels per Hz and 130 Hz lies 98 rows up; the dot's rows then read about 127 to 131
            // Hz. Each cluster must agree, so blue dots at any other pitch fail the test.
            const double hertz = (pitch.bottom - (y - 1.5)) / pitchScale;
            QVERIFY2(std::abs(hertz - 130) < 6, qPrintable(QString::number(hertz)));
        }
    }
};

LARKSPUR_GUI_TEST_MAIN(SpectrogramWindowTest)
#include "spectrogram_window_test.moc"
