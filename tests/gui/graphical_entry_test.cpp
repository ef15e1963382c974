// The graphical entry window with real widgets: its layout, strokes sent with the mouse, the
// refresh after table changes and undo, the raise-only second command, the colour buttons, the
// lifecycle with the table window, and tracing a recording made by the synthesizer.

#include <QColorDialog>
#include <QComboBox>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

#include "analysis/track_slots.h"
#include "audio/document_open.h"
#include "document/cell_table.h"
#include "document/configuration_file.h"
#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/synthesis_run.h"
#include "editing/parameters_selection.h"
#include "editing/selection.h"
#include "editing/table_build.h"
#include "editing/table_commands.h"
#include "editing/table_length.h"
#include "editing/traced_tracks.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/base/command_ids.h"
#include "gui/editor/larkspur_view.h"
#include "gui/editor/my_cug.h"
#include "gui/graphical/freq_input_wnd.h"
#include "gui/graphical/graphical_input.h"
#include "gui/graphical/graphical_input_child.h"
#include "gui_test_support.h"
#include "synthesis/klatt_engine.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

namespace {

// Looks a row up by the parameter's symbol, so the tests hold no row numbers of their own.
// Arguments to GetCellValue and SetCellValue go column first, then this row.
int Row(const char* symbol) {
    return CellTable::FindParameterRow(symbol);
}

// Limits instead of an exact colour, so a blended red still counts. White and the grid's grey
// (200, 200, 200) fail on green and blue, while black and pure blue fail on red.
bool IsRed(QRgb p) {
    return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
}

// Visits every pixel of the image. The tests use it to show that no stroke line is left, so they
// compare the result with 0.
int CountRed(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += IsRed(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// The table's synthesis by the program's own engine, written as a WAVE file of that name in
// the temporary folder; empty when it cannot be written.
QString SynthesizedRecording(CLarkspurDoc& source, const QString& name) {
    CKlattEngine engine;
    // Has to come first: the samples, their count and the sample rate read below are taken from
    // the channel this run works on.
    RunSynthesis(source, engine);
    const auto& samples = source.currentChannel.samples.samples();
    const auto count = static_cast<std::size_t>(source.currentChannel.sampleCount);
    // Copies only the first sampleCount samples, so that whatever the buffer holds beyond them
    // stays out of the file. The count must not exceed the buffer's size, or the end iterator
    // would lie past it.
    const std::vector<std::int16_t> pcm(samples.begin(), samples.begin() + count);
    const auto bytes =
        CWave::WriteWave(pcm, static_cast<std::uint32_t>(source.currentChannel.sampleRate));
    const QString wav = QDir::temp().filePath(name);
    QFile file(wav);
    // WriteOnly truncates, so a file left by an earlier run is replaced and does not lengthen the
    // new one.
    if (!file.open(QIODevice::WriteOnly)) return {};
    const auto size = static_cast<qint64>(bytes.size());
    // A short write counts as a failure too. On success the QFile is closed when it goes out of
    // scope, so the data is on disk before the caller opens the path.
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) return {};
    return wav;
}

}  // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each one, so each test has
// an application of its own. The helpers above the slots drive it as a user would: FromTable
// activates a table window and dispatches a command, Open returns the drawing view that results,
// and SizeView gives it known pixel sizes. Most tests then send mouse events to the pane and read
// the outcome from the document's table.
class GraphicalEntryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CLarkspurApp> app_;

    // Index 0 is the document that exists right after init. Documents a test opens from a file are
    // passed on as session pointers instead.
    CDocumentSession& Session(int index = 0) { return *app_->Documents().at(index); }
    CLarkspurDoc& Doc() { return Session().Doc(); }
    // Null when the session has no table window. Table and FromTable use the result unchecked, so
    // they may be called only while that window is open.
    CDocumentFrame* TableFrame(CDocumentSession& session) {
        for (CDocumentFrame* f : session.Frames())
            if (f->Kind() == FrameKind::Table) return f;
        return nullptr;
    }
    CLarkspurView* Table() { return qobject_cast<CLarkspurView*>(TableFrame(Session())->View()); }
    // Counts over the whole main frame and not over one session, so a second drawing window would
    // show up whichever document it belonged to.
    int GraphicalFrames() {
        int n = 0;
        for (CDocumentFrame* f : app_->MainFrame()->DocumentFrames())
            n += f->Kind() == FrameKind::Graphical ? 1 : 0;
        return n;
    }
    // Sends the command from the document's table window.
    bool FromTable(int command, CDocumentSession* session = nullptr) {
        CDocumentSession& s = session ? *session : Session();
        // Dispatch is given no document, so the active window has to be the right one first.
        // Afterwards the table window is active; a test that wants the drawing window's own
        // handling must activate that again.
        app_->MainFrame()->MdiArea()->setActiveSubWindow(TableFrame(s));
        return app_->MainFrame()->Dispatch(command);
    }
    // Null when the command is refused or leaves the session without a drawing window. When a
    // window is already open the same view comes back, which aSecondCommandOnlyRaisesTheWindow
    // relies on.
    CGraphicalInput* Open(int command, CDocumentSession* session = nullptr) {
        if (!FromTable(command, session)) return nullptr;
        CGraphicalInputChild* child = FindGraphicalEntry(session ? *session : Session());
        return child ? child->GraphicalView() : nullptr;
    }
    // Gives the view a client area of the given size.
    void SizeView(CGraphicalInput* view, QSize size) {
        auto* frame = FindGraphicalEntry(Session());
        // Borders and title take a fixed share of the frame, so the frame is changed by the view's
        // difference. With a frame of 700 x 560 around a view of 680 x 520, asking for 602 x 500
        // gives a frame of 622 x 540.
        frame->resize(frame->size() + size - view->size());
        // The resize has to reach the nested widgets before the pane is set up, since the tests
        // read the band geometry immediately afterwards.
        QCoreApplication::processEvents();
        view->Pane()->EnsureSetUp();
        // A failed QCOMPARE returns from this helper only. The failure is recorded, but the
        // calling test goes on.
        QCOMPARE(view->size(), size);
    }
    void SetColumns(int columns) {
        // The length is given in milliseconds: 100 columns at an interval of 10 ms ask for 1000
        // ms.
        QVERIFY(ChangeTableLength(Doc(), TableLengthMode::SetLength,
                                  columns * Doc().currentChannel.intervalMs));
        // The length was changed on the document directly, so the table view is told to take over
        // the new shape before a test asks its grid for cells.
        Table()->RefreshFromDocument();
        QCOMPARE(Doc().table.ColumnCount(), columns);
        // Starts the test with a clear flag, so that a later check of it speaks only of the stroke
        // or pointer move under test.
        Doc().modified = false;
    }

  private slots:
    void init() {
        // Forgets window placements remembered from earlier runs. The default geometry checked in
        // menuAndToolbarOpenTheWindowInItsMode depends on it.
        QSettings().clear();
        app_ = std::make_unique<CLarkspurApp>();
        QVERIFY(app_->InitInstance({}));
        // A fixed size large enough for the drawing window at the sizes the tests ask for, and the
        // basis of the visible part of the grid in the scrolling checks.
        app_->MainFrame()->resize(1400, 900);
        app_->MainFrame()->show();
    }
    void cleanup() {
        // No document writes the configuration file: every test starts from the factory table.
        for (CDocumentSession* s : app_->Documents()) {
            // Closing the table window of a modified document asks a question, as
            // closingTheWindowOrTheTableWindow shows. Nothing would answer it here.
            s->Doc().modified = false;
            s->Doc().configurationPath.clear();
        }
        // The application goes before the next init builds another, so two of them do not exist
        // side by side.
        app_.reset();
    }

    void menuAndToolbarOpenTheWindowInItsMode() {
        QVERIFY(app_->MainFrame()->MenuAction(cmd::kGraphical) != nullptr);
        // Qt shows the part of a menu text after the tab as the shortcut, so this checks the name
        // and the key together.
        QCOMPARE(app_->MainFrame()->MenuAction(cmd::kGraphical)->text(),
                 QString("Graphical\tCtrl+F"));
        QVERIFY(app_->MainFrame()->ToolbarAction(cmd::kGraphical) != nullptr);
        QVERIFY(app_->MainFrame()->ToolbarAction(cmd::kTrace) != nullptr);
        // Tracing needs a recording.
        app_->MainFrame()->MdiArea()->setActiveSubWindow(TableFrame(Session()));
        QVERIFY(!app_->MainFrame()->IsEnabled(cmd::kTrace));
        // The pair of checks shows that the missing recording holds back tracing alone, not the
        // drawing window in general.
        QVERIFY(app_->MainFrame()->IsEnabled(cmd::kGraphical));

        CGraphicalInput* view = Open(cmd::kGraphical);
        QVERIFY(view != nullptr);
        QCOMPARE(view->Mode(), kGraphicalMode);
        auto* frame = FindGraphicalEntry(Session());
        QCOMPARE(frame->windowTitle(), QString("Larkspur1::Graphical Data Entry"));
        QCOMPARE(app_->MainFrame()->MdiArea()->activeSubWindow(), frame);
        // Without a remembered placement: the workspace's top left, its width - 10, full height.
        const QSize client = app_->MainFrame()->MdiArea()->viewport()->size();
        QCOMPARE(frame->geometry(), QRect(0, 0, client.width() - 10, client.height()));
        QVERIFY(view->EnterAllDataButton()->isHidden());
        // Index 0 of the flags is F0, the track chosen when the window opens. The flag and the
        // button are checked separately because they are separate records of the same choice.
        QCOMPARE(view->TrackSelectionFlags()[0], 1);
        QVERIFY(view->TrackButton(EntryTrack::F0)->isChecked());
    }

    void bandsAndControlsOfA500PixelView() {
        CGraphicalInput* view = Open(cmd::kGraphical);
        SizeView(view, QSize(602, 500));
        // The pane leaves 100 pixels on the left for the controls and 2 at each other edge: 602 -
        // 102 = 500 wide and 500 - 4 = 496 high.
        QCOMPARE(view->Pane()->geometry(), QRect(100, 2, 500, 496));
        const TraceGeometry& g = view->Pane()->Content().geometry;
        // The three bands and the two gaps fill the pane exactly: 96 + 2 + 243 + 2 + 153 = 496.
        QCOMPARE(g.amplitudeBand.Height(), 96);
        QCOMPARE(g.formantBand.Height(), 243);
        QCOMPARE(g.f0Band.Height(), 153);
        QCOMPARE(g.formantBand.top - g.amplitudeBand.bottom, 2);
        QCOMPARE(g.f0Band.top - g.formantBand.bottom, 2);
        // The control column follows the bands in view coordinates.
        QCOMPARE(view->TrackButton(EntryTrack::Av)->pos(), QPoint(2, 2));
        QCOMPARE(view->TrackButton(EntryTrack::A5f)->pos(), QPoint(2, 2 + 120));
        // Top of the formant band in view coordinates: the pane's offset of 2, then the amplitude
        // band's 96 rows and the gap of 2.
        const int formantTop = 2 + 98;
        // The formant buttons stand on sixths of the band, F5 uppermost: 243 / 6 = 40, so F5 is at
        // 100 + 40 - 10 = 130.
        QCOMPARE(view->TrackButton(EntryTrack::F5)->pos(), QPoint(2, formantTop + 243 / 6 - 10));
        // Multiplying before dividing matters in whole numbers: 5 * 243 / 6 is 202, while 5 * (243
        // / 6) would be 200. The button is therefore at 292 and its colour button at 314.
        QCOMPARE(view->TrackButton(EntryTrack::F1)->pos(),
                 QPoint(2, formantTop + 5 * 243 / 6 - 10));
        QCOMPARE(view->ColourButton(1)->pos(), QPoint(5, formantTop + 5 * 243 / 6 + 12));
        // Middle of the F0 band: offset 2, then 343 rows for the two upper bands with their gaps,
        // then 153 / 2 = 76, which gives 421.
        const int yc = 2 + 343 + 153 / 2;
        QCOMPARE(view->TrackButton(EntryTrack::F0)->pos(), QPoint(2, yc - 10));
        QCOMPARE(view->ColourButton(0)->pos(), QPoint(5, yc + 12));
        // The black gaps between the bands.
        const QImage picture = view->Pane()->Picture();
        // (The first row of each gap carries the grid line at the band's bottom edge.)
        // (x = 262 lies between two lines of the time grid.)
        QCOMPARE(picture.pixel(262, 97), qRgb(0, 0, 0));
        // The formant band covers rows 98 to 340, so the second gap is rows 341 and 342. The white
        // pixel at row 99 below shows that the black ends with the first gap.
        QCOMPARE(picture.pixel(262, 342), qRgb(0, 0, 0));
        QCOMPARE(picture.pixel(262, 99), qRgb(255, 255, 255));
    }

    void strokeWritesTheColumnsAlongEachMove() {
        SetColumns(100);
        CGraphicalInput* view = Open(cmd::kGraphical);
        SizeView(view, QSize(602, 500));
        // The stroke writes the selected track, and F0 is the one selected at opening. The checks
        // after the click also show that choosing one track releases the other.
        view->TrackButton(EntryTrack::F1)->click();
        QVERIFY(view->TrackButton(EntryTrack::F1)->isChecked());
        QVERIFY(!view->TrackButton(EntryTrack::F0)->isChecked());
        CFreqInputWnd* pane = view->Pane();
        const TraceGeometry& g = pane->Content().geometry;
        const int f1 = Row("f1");
        // A copy of the whole row, because undo is later compared with it column by column.
        const std::vector<double> before = [&] {
            std::vector<double> v;
            for (int c = 0; c < 100; ++c) v.push_back(Doc().table.GetCellValue(c, f1));
            return v;
        }();
        // One row above the band's lower edge. A row stands for 5000 / 243, about 20.6 Hz, and the
        // table receives 20.
        const int bottomRow = g.formantBand.bottom - 1;
        const std::size_t stepsBefore = Doc().undoSnapshots.size();

        // With 100 columns on 500 pixels a column is 5 pixels wide: x = 2 is column 0, x = 7
        // column 1, x = 250 column 50 and x = 499 column 99.
        QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, QPoint(2, bottomRow));
        // The press writes nothing.
        QCOMPARE(Doc().table.GetCellValue(0, f1), before[0]);
        // The first move writes the columns from the press to the pointer.
        QTest::mouseMove(pane, QPoint(7, bottomRow));
        QCOMPARE(Doc().table.GetCellValue(0, f1), 20.0);
        QCOMPARE(Doc().table.GetCellValue(1, f1), 20.0);
        // Bounds the write on the right: the column after the pointer is still untouched.
        QCOMPARE(Doc().table.GetCellValue(2, f1), before[2]);
        // A quick move across the pane writes every column it passes over.
        QTest::mouseMove(pane, QPoint(499, bottomRow));
        for (int c = 0; c < 100; ++c) QCOMPARE(Doc().table.GetCellValue(c, f1), 20.0);
        // Back up to the band's top: the columns follow the line from 20 Hz to 5000 Hz.
        QTest::mouseMove(pane, QPoint(250, g.formantBand.top));
        QCOMPARE(Doc().table.GetCellValue(50, f1), 5000.0);  // no clamping
        // Column 99 is where this move began, so it keeps the low value the previous move gave it.
        QCOMPARE(Doc().table.GetCellValue(99, f1), 20.0);
        // Strictly falling values show that the columns between the two pointer positions are
        // interpolated and not filled with one end's value. The step is about 4980 / 49, or 102 Hz
        // a column.
        for (int c = 51; c < 99; ++c) {
            QVERIFY(Doc().table.GetCellValue(c, f1) > Doc().table.GetCellValue(c + 1, f1));
        }
        // Column 75 lies about halfway along the move, where the line passes near 2460 Hz. The
        // wide limits leave room for how pixels are rounded to columns.
        const double middle = Doc().table.GetCellValue(75, f1);
        QVERIFY2(middle > 2000 && middle < 3000, qPrintable(QString::number(middle)));
        // A column written by a stroke is not marked as an anchor.
        QVERIFY(!Doc().table.GetAnchor(50, f1));
        // The red line of the stroke is on the screen until the release.
        QVERIFY(IsRed(pane->grab().toImage().pixel(300, bottomRow)));
        // The cells already hold new values at this point, yet the document counts as modified
        // only from the release on, which ends the stroke.
        QVERIFY(!Doc().modified);
        QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, QPoint(250, g.formantBand.top));

        QVERIFY(Doc().modified);
        QCOMPARE(Doc().currentChannel.tableChanged, true);
        // Looks at the whole pane and not just at the stroke's path, so no remnant of the red line
        // can hide elsewhere.
        QCOMPARE(CountRed(pane->grab().toImage()), 0);
        // The grid shows the new values and the column the pointer was last over.
        const QModelIndex cell = Table()->grid().model()->index(f1, 50);
        // The model's rows are the parameters and its columns the time steps. The expected text
        // carries the grid's thousands separator.
        QCOMPARE(Table()->grid().model()->data(cell).toString(), QString("5,000"));
        const QRect shown = Table()->grid().visualRect(cell);
        // visualRect is in viewport coordinates, so both edges within the width mean that the grid
        // has scrolled the cell fully into sight.
        QVERIFY(shown.left() >= 0 && shown.right() < Table()->grid().viewport()->width());
        // One undo step takes back the whole stroke.
        QVERIFY(Doc().undoSnapshots.size() > stepsBefore);
        QVERIFY(FromTable(cmd::kEditUndo));
        for (int c = 0; c < 100; ++c) QCOMPARE(Doc().table.GetCellValue(c, f1), before[c]);
        QVERIFY(FromTable(cmd::kEditRedo));
        QCOMPARE(Doc().table.GetCellValue(50, f1), 5000.0);
        // The redo has to restore the early moves of the stroke as well as the last one, hence a
        // column from the first move.
        QCOMPARE(Doc().table.GetCellValue(1, f1), 20.0);
        // From the drawing window itself, with its keys: Ctrl+Z and Ctrl+Y act on the table
        // and the pane follows.
        app_->MainFrame()->MdiArea()->setActiveSubWindow(FindGraphicalEntry(Session()));
        QVERIFY(app_->MainFrame()->IsEnabled(cmd::kEditUndo));
        // The keys go to the view, not the pane, with the drawing window active. The cells are
        // read straight from the table to show that the edit reached the document.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        for (int c = 0; c < 100; ++c) QCOMPARE(Doc().table.GetCellValue(c, f1), before[c]);
        QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Doc().table.GetCellValue(50, f1), 5000.0);
        // The one undone step has been redone, so nothing is left to redo.
        QVERIFY(!app_->MainFrame()->IsEnabled(cmd::kEditRedo));
    }

    // A stroke on a long table, with the pointer moving a few pixels per event as a hand does:
    // every column between the first and the last position holds a value of the stroke.
    void aStrokeOnALongTableLeavesNoColumnOut() {
        // 12000 columns on 500 pixels make 24 columns to a pixel. A move of 7 pixels then passes
        // about 168 columns, nearly all of which the pointer itself does not land on.
        SetColumns(12000);
        CGraphicalInput* view = Open(cmd::kGraphical);
        SizeView(view, QSize(602, 500));
        view->TrackButton(EntryTrack::F2)->click();
        CFreqInputWnd* pane = view->Pane();
        const TraceGeometry& g = pane->Content().geometry;
        const int f2 = Row("f2");
        const int width = g.width;
        const int y = (g.formantBand.top + g.formantBand.bottom) / 2;
        // Asks the pane's own mapping for the value at this height, so the test needs no
        // arithmetic for the scale. The pointer keeps the same y throughout, so one value serves
        // the whole stroke.
        const double written = MapPointer(g, pane->Content().scales, EntryTrack::F2, 10, y)->value;
        // No cell may hold the value beforehand, or a column the stroke left out would pass for a
        // written one.
        for (int c = 0; c < 12000; ++c) QVERIFY(Doc().table.GetCellValue(c, f2) != written);
        const std::size_t stepsBefore = Doc().undoSnapshots.size();

        QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, QPoint(10, y));
        int x = 10;
        // x holds the last position sent, and the release uses it again, so the release adds no
        // new column. The steps run from 10 to 486, the last value short of width - 10.
        for (; x + 7 < width - 10; x += 7) QTest::mouseMove(pane, QPoint(x + 7, y));
        QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));

        // At 24 columns a pixel, x = 10 falls near column 240 and x = 486 near column 11664.
        const int first = ColumnAtX(10, 12000, width);
        const int last = ColumnAtX(x, 12000, width);
        // Makes sure that the count below covers a long range. With an empty or tiny range it
        // would be 0 without proving anything.
        QVERIFY(last - first > 10000);
        int missed = 0;
        // Counts instead of stopping at the first gap, so a failure reports how many columns were
        // left out.
        for (int c = first; c <= last; ++c) missed += Doc().table.GetCellValue(c, f2) != written;
        QCOMPARE(missed, 0);
        // The columns just outside the range are untouched, so the stroke fills its range without
        // spilling over.
        QCOMPARE(Doc().table.GetCellValue(first - 1, f2) == written, false);
        QCOMPARE(Doc().table.GetCellValue(last + 1, f2) == written, false);
        // Still one undo step for the whole stroke.
        QVERIFY(Doc().undoSnapshots.size() > stepsBefore);
        QVERIFY(FromTable(cmd::kEditUndo));
        // Every 97th column is enough here, as each one in the range was shown to hold the
        // stroke's value before the undo.
        for (int c = first; c <= last; c += 97) QVERIFY(Doc().table.GetCellValue(c, f2) != written);
    }

    void theGridFollowsThePointerWithoutAButton() {
        SetColumns(100);
        CGraphicalInput* view = Open(cmd::kGraphical);
        SizeView(view, QSize(602, 500));
        // The whole parameter text is kept and compared at the end, so a change to any cell it
        // lists would be noticed, not just one near the pointer.
        const std::string table = WriteParameterText(Doc(), true);
        const QModelIndex far = Table()->grid().model()->index(0, 90);
        // Column 90 must start out of sight to the right, otherwise seeing it later would not
        // prove that the grid had scrolled.
        QVERIFY(Table()->grid().visualRect(far).left() >= Table()->grid().viewport()->width());
        QTest::mouseMove(view->Pane(), QPoint(300, 200));
        QTest::mouseMove(view->Pane(), QPoint(455, 200));  // column 91, within the throttle
        // The scroll may come late because of the throttle, so the condition is polled while
        // events are processed. Partial visibility is enough: the column's right edge at or past 0
        // and its left edge before the viewport's end.
        QTRY_VERIFY(Table()->grid().visualRect(far).right() >= 0 &&
                    Table()->grid().visualRect(far).left() < Table()->grid().viewport()->width());
        QCOMPARE(WriteParameterText(Doc(), true), table);
        QVERIFY(!Doc().modified);
    }

    void anF0StrokeAt120HzStores1200() {
        SetColumns(100);
        CGraphicalInput* view = Open(cmd::kGraphical);
        SizeView(view, QSize(602, 504));  // an F0 band of 150 pixels for 300 Hz
        CFreqInputWnd* pane = view->Pane();
        const TraceGeometry& g = pane->Content().geometry;
        QCOMPARE(g.f0Band.Height(), 150);
        // F0 has half a pixel per hertz here, so 60 rows above the lower edge are 60 * 300 / 150 =
        // 120 Hz. The table keeps F0 in tenths of a hertz, hence 1200.
        const int y = g.f0Band.bottom - 60;
        QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, QPoint(100, y));
        // From x = 100 to 105 is from column 20 to column 21, the one checked below.
        QTest::mouseMove(pane, QPoint(105, y));
        // Leaving the pane with the button held ends cleanly at the release outside.
        QTest::mouseMove(pane, QPoint(600, y));
        QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, QPoint(600, y));
        QCOMPARE(Doc().table.GetCellValue(21, Row("f0")), 1200.0);
        QVERIFY(Doc().modified);
        // A move in another band writes nothing for F0.
        const double f1 = Doc().table.GetCellValue(30, Row("f1"));
        const double f0 = Doc().table.GetCellValue(30, Row("f0"));
        // y = 200 is in the formant band while F0 is selected. The press starts at column 30, the
        // column whose two values were just read, so writing either track would show.
        QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, QPoint(150, 200));
        QTest::mouseMove(pane, QPoint(152, 200));
        QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, QPoint(152, 200));
        QCOMPARE(Doc().table.GetCellValue(30, Row("f1")), f1);
        QCOMPARE(Doc().table.GetCellValue(30, Row("f0")), f0);
    }

    void shiftHeldDrawsAndWritesNothing() {
        CGraphicalInput* view = Open(cmd::kGraphical);
        SizeView(view, QSize(602, 500));
        // F2 is selected and y = 200 lies in the formant band, so the same movement without Shift
        // would write. Only the modifier can be the reason that nothing changes.
        view->TrackButton(EntryTrack::F2)->click();
        CFreqInputWnd* pane = view->Pane();
        const std::string table = WriteParameterText(Doc(), true);
        QTest::mousePress(pane, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 200));
        for (int x = 30; x < 400; x += 40) {
            // Built by hand because QTest::mouseMove takes no modifiers. A move event names no
            // button that caused it; the held left button belongs in the buttons argument.
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 200), pane->mapToGlobal(QPointF(x, 200)),
                             Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
            QApplication::sendEvent(pane, &move);
        }
        // Checked before the release, since the release removes a stroke's line anyway and would
        // hide one drawn by mistake.
        QCOMPARE(CountRed(pane->grab().toImage()), 0);
        QTest::mouseRelease(pane, Qt::LeftButton, Qt::ShiftModifier, QPoint(390, 200));
        QCOMPARE(WriteParameterText(Doc(), true), table);
        QVERIFY(!Doc().modified);
    }

    void dotsAreHiddenWhereTheAmplitudeIs10OrLess() {
        SetColumns(100);
        CGraphicalInput* view = Open(cmd::kGraphical);
        SizeView(view, QSize(602, 500));
        CFreqInputWnd* pane = view->Pane();
        const TraceGeometry& g = pane->Content().geometry;
        // Columns 10 and 12 differ only in a1f, 10 against 11, and so sit on either side of the
        // limit. Both get the same F1 below, which puts their dots at the same height.
        Doc().table.SetCellValue(10, Row("a1f"), 10);
        Doc().table.SetCellValue(12, Row("a1f"), 11);
        Doc().table.SetCellValue(14, Row("av"), 10);
        for (int c : {10, 12}) Doc().table.SetCellValue(c, Row("f1"), 1000);
        // The cells were set directly in the table, so the pane has to be told to draw again.
        pane->Repaint();
        const QImage picture = pane->Picture();
        const QRgb blue = qRgb(0, 0, 255);
        // 1000 Hz is 1000 * 243 / 5000 = 48 rows above the edge after truncation. The added 1,
        // here and in x, samples a pixel inside the dot instead of its corner.
        const int y = g.formantBand.bottom - 1000 * 243 / 5000 + 1;
        // Column 10 begins at x = 50 with 5 pixels a column. The blue dot expected in column 12 on
        // the next line shows that the pixel is well chosen and only the amplitude hides this one.
        QVERIFY(picture.pixel(10 * 5 + 1, y) != blue);
        QCOMPARE(picture.pixel(12 * 5 + 1, y), blue);
        // The same calculation for F0: 100 * 153 / 300 = 51 rows up. Column 15 keeps its own av
        // and serves as the visible counterpart to column 14.
        const int f0y = g.f0Band.bottom - 100 * 153 / 300 + 1;  // f0 = 1000: 100 Hz
        QVERIFY(picture.pixel(14 * 5 + 1, f0y) != blue);
        QCOMPARE(picture.pixel(15 * 5 + 1, f0y), blue);
    }

    void amplitudeBandKeepsItsTrackWhenF0IsSelected() {
        CGraphicalInput* view = Open(cmd::kGraphical);
        // The band has no track until one is chosen, although F0 is already selected.
        QCOMPARE(view->Pane()->AmplitudeTrack(), AmplitudeBandTrack::None);
        view->TrackButton(EntryTrack::A3f)->click();
        view->TrackButton(EntryTrack::F0)->click();
        // The selection and the band's track are separate: F0 is drawn in a band of its own and
        // leaves the amplitude band as it was.
        QCOMPARE(view->Pane()->AmplitudeTrack(), AmplitudeBandTrack::A3f);
        QCOMPARE(view->TrackSelectionFlags()[0], 1);
        // Index 10 is A3f's place in the flags. Its flag is cleared even though its curve stays in
        // the band.
        QCOMPARE(view->TrackSelectionFlags()[10], 0);
        QVERIFY(!view->TrackButton(EntryTrack::A3f)->isChecked());
        view->TrackButton(EntryTrack::Av)->click();
        QVERIFY(view->TrackButton(EntryTrack::Av)->isChecked());
        QCOMPARE(view->Pane()->AmplitudeTrack(), AmplitudeBandTrack::Av);
    }

    // A voice-quality parameter is chosen in the list after A5F (or by its button) and drawn and
    // written in the amplitude band on the scale of its limits; new limits give a new scale.
    void aVoiceQualityTrackIsChosenFromTheListAndDrawnOnItsLimits() {
        SetColumns(100);
        CGraphicalInput* view = Open(cmd::kGraphical);
        SizeView(view, QSize(602, 500));
        CFreqInputWnd* pane = view->Pane();
        const TraceGeometry& g = pane->Content().geometry;
        QComboBox* list = view->VoiceQualityList();
        // The list's order is also relied on below, where index 2 plus one key press has to arrive
        // at di.
        QCOMPARE(list->count(), 10);
        QCOMPARE(list->itemText(0), QString("ss"));
        QCOMPARE(list->itemText(3), QString("di"));
        QCOMPARE(view->TrackButton(EntryTrack::Di)->pos(), QPoint(2, 2 + 140));
        QCOMPARE(list->pos(), QPoint(20, 2 + 139));
        // Whether a row of the amplitude band carries a dashed grid line: grey over much of its
        // width (the time grid's lines cross every row at a few pixels only; the scale's labels
        // at the right edge are left out).
        const auto gridLineAt = [&](int y) {
            // Takes a new picture at each call, so the same test works before and after the scale
            // changes. More than 100 grey pixels out of 400 mean a dashed line.
            const QImage picture = pane->Picture();
            int n = 0;
            for (int x = 0; x < 400; ++x) n += picture.pixel(x, y) == qRgb(200, 200, 200);
            return n > 100;
        };
        // 0 ... 90 dB every 20: a line 21 pixels above the bottom, none at 19.
        QVERIFY(gridLineAt(g.amplitudeBand.bottom - 21));
        // 20 dB on a scale of 90 over 96 rows are 21.3 rows, so a line is at 21. Row 19 is free
        // now and gets its line when di's scale takes over.
        QVERIFY(!gridLineAt(g.amplitudeBand.bottom - 19));

        // The keyboard on the list, as a user picks: fl, then one down to di.
        list->setCurrentIndex(2);
        // The list needs the focus for the key to change its entry. Going by key shows that the
        // list alone switches the track, without a click on the button.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentText(), QString("di"));
        QVERIFY(view->TrackButton(EntryTrack::Di)->isChecked());
        QVERIFY(!view->TrackButton(EntryTrack::F0)->isChecked());
        QCOMPARE(view->TrackSelectionFlags()[static_cast<int>(EntryTrack::Di)], 1);
        QCOMPARE(view->TrackSelectionFlags()[0], 0);
        QCOMPARE(pane->SelectedTrack(), EntryTrack::Di);
        QCOMPARE(pane->AmplitudeTrack(), AmplitudeBandTrack::Di);
        // The band's scale is di's 0 ... 100 % every 20: lines 19 pixels apart.
        QVERIFY(gridLineAt(g.amplitudeBand.bottom - 19));
        // 20 % of 100 over 96 rows are 19.2 rows. The line at 21 has to be gone, so the old scale
        // is replaced and not drawn over.
        QVERIFY(!gridLineAt(g.amplitudeBand.bottom - 21));

        const int di = Row("di");
        // One complete stroke at a constant height: the single move writes the columns from fromX
        // to toX, and the release makes it an undo step of its own.
        const auto stroke = [&](int fromX, int toX, int y) {
            QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, QPoint(fromX, y));
            QTest::mouseMove(pane, QPoint(toX, y));
            QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, QPoint(toX, y));
        };
        stroke(50, 100, g.amplitudeBand.top);  // columns 10 ... 20 at di's maximum
        for (int c = 10; c <= 20; ++c) QCOMPARE(Doc().table.GetCellValue(c, di), 100.0);
        // Column 9 ends where x = 50 begins, so it keeps its 0 and marks the stroke's left limit.
        QCOMPARE(Doc().table.GetCellValue(9, di), 0.0);
        // 48 of the band's 96 rows are half of di's range, hence 50. The x positions 150 and 175
        // are columns 30 and 35.
        stroke(150, 175, g.amplitudeBand.bottom - 48);  // columns 30 ... 35 halfway
        QCOMPARE(Doc().table.GetCellValue(30, di), 50.0);
        QCOMPARE(Doc().table.GetCellValue(35, di), 50.0);
        // Drawn as they are, in colour 0, at their height on di's scale.
        const QImage picture = pane->Picture();
        const QRgb blue = qRgb(0, 0, 255);
        // Column 15 is from the first stroke, at the maximum, so its dot is at the band's upper
        // edge. Column 32 below is from the second, at half height.
        QCOMPARE(picture.pixel(15 * 5 + 1, g.amplitudeBand.top + 1), blue);
        QCOMPARE(picture.pixel(32 * 5 + 1, g.amplitudeBand.bottom - 48 + 1), blue);
        QCOMPARE(picture.pixel(40 * 5 + 1, g.amplitudeBand.bottom + 1), blue);  // 0, on the edge
        // Undo takes the last stroke back.
        QVERIFY(FromTable(cmd::kEditUndo));
        QCOMPARE(Doc().table.GetCellValue(30, di), 0.0);
        // The first stroke survives, which shows that the two strokes are separate undo steps.
        QCOMPARE(Doc().table.GetCellValue(15, di), 100.0);

        // F0 keeps di in the band; the button chooses the list's track again.
        view->TrackButton(EntryTrack::F0)->click();
        QCOMPARE(pane->AmplitudeTrack(), AmplitudeBandTrack::Di);
        QVERIFY(!view->TrackButton(EntryTrack::Di)->isChecked());
        view->TrackButton(EntryTrack::Ss)->click();
        // The button was reached through Ss, yet Di is selected: the entry at which the list
        // stands decides.
        QCOMPARE(pane->SelectedTrack(), EntryTrack::Di);

        // New limits from the Parameters dialog: the top of the band is now 50.
        Doc().configurationPath.clear();
        ParametersSelectionValues values = FillParametersSelection(Doc());
        ParameterSet records = values.records;
        // Only the maximum is altered. AcceptLimitsDialog puts the records into the values, and
        // ApplyParametersSelection then brings them into the document.
        records[kDi].maximum = 50;
        AcceptLimitsDialog(values, records);
        ApplyParametersSelection(Doc(), values);
        // The ranges are indexed from ss, hence the subtraction. The test calls no repaint before
        // reading the scale, so applying the values must have reached the pane by itself.
        QCOMPARE(pane->Content().scales.voiceQualityRanges[kDi - kSs].high, 50);
        stroke(250, 260, g.amplitudeBand.top);
        // The same pointer height that gave 100 before now gives 50. Column 51 lies inside the
        // stroke, which runs from column 50 to 52.
        QCOMPARE(Doc().table.GetCellValue(51, di), 50.0);
    }

    void followsTheTableAfterAddColumnUndoAndFileOptions() {
        CGraphicalInput* view = Open(cmd::kGraphical);
        CFreqInputWnd* pane = view->Pane();
        // The new document has 20 columns. From here on the pane is only read and not refreshed by
        // the test, so each new count has to arrive through the document.
        QCOMPARE(pane->Content().scales.columnCount, 20);
        // 50 ms at 10 ms a column add 5 columns, which makes 25.
        QVERIFY(AddColumn(Doc(), SelectionState{}, 50, AddPosition::End));
        QCOMPARE(pane->Content().scales.columnCount, 25);
        QVERIFY(FromTable(cmd::kEditUndo));
        QCOMPARE(pane->Content().scales.columnCount, 20);
        QVERIFY(FromTable(cmd::kEditRedo));
        QCOMPARE(pane->Content().scales.columnCount, 25);
        // Halving the interval keeps the length: 250 ms at 5 ms are 50 columns. The time grid
        // follows the interval.
        QVERIFY(SetInterval(Doc(), 5));
        QCOMPARE(pane->Content().scales.columnCount, 50);
        QCOMPARE(Doc().graphTimeGridMs, 5);
    }

    void aSecondCommandOnlyRaisesTheWindow() {
        CGraphicalInput* view = Open(cmd::kGraphical);
        // A choice other than the default, so that a view rebuilt or reset by the second command
        // would be noticed.
        view->TrackButton(EntryTrack::F3)->click();
        Doc().audioLoaded = true;  // lets the tracing command through; no analysis may start
        QCOMPARE(Open(cmd::kTrace), view);
        QCOMPARE(GraphicalFrames(), 1);
        // The tracing command was sent, but the open window keeps the mode it was created with,
        // and the button that belongs to tracing stays hidden.
        QCOMPARE(view->Mode(), kGraphicalMode);
        QVERIFY(view->EnterAllDataButton()->isHidden());
        QCOMPARE(view->TrackSelectionFlags()[3], 1);
        QCOMPARE(app_->MainFrame()->MdiArea()->activeSubWindow(), FindGraphicalEntry(Session()));
        Doc().audioLoaded = false;
    }

    void playCommandsAreAnsweredByTheGraphicalView() {
        CGraphicalInput* view = Open(cmd::kGraphical);
        const auto route = app_->MainFrame()->Route();
        QVERIFY(!route.empty());
        // The drawing window is active after opening, so its view must be the first to be asked
        // about a command.
        QCOMPARE(dynamic_cast<CGraphicalInput*>(route.front()), view);
        // The three answers differ: true and false decide the matter, while an empty optional
        // means that the view does not answer for that command. Playing audio is disabled because
        // no recording is loaded.
        QCOMPARE(view->IsCommandEnabled(cmd::kPlayCurrent), std::optional<bool>(true));
        QCOMPARE(view->IsCommandEnabled(cmd::kPlayAudio), std::optional<bool>(false));
        QCOMPARE(view->IsCommandEnabled(cmd::kGraphical), std::nullopt);
    }

    void colourButtonStoresTheColourInTheDocumentAndTheConfigurationFile() {
        const std::string path = Doc().configurationPath;
        QVERIFY(!path.empty());
        // Puts a file with default settings in place first, so that the colour is stored into an
        // existing file and the other entries have known values.
        WriteConfigurationImage(path, EncodeConfiguration(ConfigurationRecord{}));
        CGraphicalInput* view = Open(cmd::kGraphical);

        ModalScript script;
        QColor initial;
        // The answer is queued before the click because the modal dialog holds up the click until
        // it is closed. The dialog's starting colour is taken out by reference and checked
        // afterwards.
        script.Then([&initial](QWidget* w) {
            auto* dialog = qobject_cast<QColorDialog*>(w);
            QVERIFY(dialog != nullptr);
            initial = dialog->currentColor();
            dialog->setCurrentColor(QColor(10, 200, 30));
            dialog->accept();
        });
        view->ColourButton(2)->click();
        // Without this check a dialog that did not open would leave its answer waiting unnoticed.
        QVERIFY(script.Done());
        QCOMPARE(initial, QColor(Qt::black));
        QCOMPARE(Doc().settings.graphColours[2], MakeColour(10, 200, 30));
        const ConfigurationFileRead read = ReadConfigurationFile(path);
        QCOMPARE(read.status, ConfigurationStatus::Ok);
        QCOMPARE(DecodeConfiguration(read.image).settings.graphColours[2], MakeColour(10, 200, 30));
        // The neighbouring entry still has its default, so storing one colour leaves that one
        // alone.
        QCOMPARE(DecodeConfiguration(read.image).settings.graphColours[1], MakeColour(0, 0, 255));
        // F2's dots take the colour.
        Doc().table.SetCellValue(0, Row("f2"), 1000);
        // The cell was set directly in the table, so the picture has to be made again before the
        // pixel is read.
        view->Pane()->Repaint();
        const TraceGeometry& g = view->Pane()->Content().geometry;
        QCOMPARE(view->Pane()->Picture().pixel(1, g.formantBand.bottom - 1000 * g.rows / 5000 + 1),
                 qRgb(10, 200, 30));

        // Without a configuration file the colour stays with the document only.
        QVERIFY(QFile::remove(QString::fromStdString(path)));
        script.Then([](QWidget* w) {
            auto* dialog = qobject_cast<QColorDialog*>(w);
            QVERIFY(dialog != nullptr);
            dialog->setCurrentColor(QColor(1, 2, 3));
            dialog->accept();
        });
        view->ColourButton(5)->click();
        QVERIFY(script.Done());
        QCOMPARE(Doc().settings.graphColours[5], MakeColour(1, 2, 3));
        // The colour was accepted, but storing it must not create the file anew.
        QVERIFY(!QFile::exists(QString::fromStdString(path)));
        // Cancel changes nothing.
        script.Then([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        view->ColourButton(0)->click();
        QVERIFY(script.Done());
        QCOMPARE(Doc().settings.graphColours[0], MakeColour(0, 0, 255));
    }

    void aLoadedConfigurationMovesTheWindowToItsPlacement() {
        CGraphicalInput* view = Open(cmd::kGraphical);
        ConfigurationRecord record;
        record.placements.graphFrame = FramePlacement{30, 40, 700, 500};
        // 300 ms at 10 ms are 30 columns, different from the 20 at the start, so a table that was
        // not rebuilt would be found out.
        record.fileLengthMs = 300;
        const QString path = QDir::temp().filePath("larkspur_graph_placement.cfg");
        WriteConfigurationImage(path.toStdString(), EncodeConfiguration(record));
        ModalScript script;
        // Queued before the command, since the file dialog opens while the command is still
        // running.
        script.AnswerFile(path);
        QVERIFY(FromTable(cmd::kLoadConfiguration));
        QVERIFY(script.Done());
        // The window was open before the configuration was loaded, so it has to be moved and not
        // merely placed at its next opening.
        QCOMPARE(FindGraphicalEntry(Session())->geometry(), QRect(30, 40, 700, 500));
        // The rebuilt table is shown at once.
        QCOMPARE(view->Pane()->Content().scales.columnCount, 30);
        QFile::remove(path);
    }

    void closingTheWindowOrTheTableWindow() {
        Open(cmd::kGraphical);
        // The document reaches the window through this callable. It is set while the window is
        // open and must be empty once the window is gone, or a later table change would call into
        // a deleted view.
        QVERIFY(static_cast<bool>(Doc().refreshGraphicalEntry));
        QVERIFY(FindGraphicalEntry(Session())->close());
        // The frame may disappear only after further events are processed, so the count is polled.
        QTRY_COMPARE(GraphicalFrames(), 0);
        QVERIFY(!Doc().refreshGraphicalEntry);
        // Refreshing hooks of a closed window are gone: a shape change is harmless.
        QVERIFY(AddColumn(Doc(), SelectionState{}, 20, AddPosition::End));

        Open(cmd::kGraphical);
        // Set by hand to make the table window ask before it closes.
        Doc().modified = true;
        ModalScript script;
        script.AnswerMessage(QMessageBox::Cancel);
        QVERIFY(!TableFrame(Session())->close());
        QVERIFY(script.Done());
        // Gives a deferred deletion time to happen. An immediate count would still find a window
        // that was about to go.
        QTest::qWait(20);
        QCOMPARE(GraphicalFrames(), 1);
        script.AnswerMessage(QMessageBox::No);
        QVERIFY(TableFrame(Session())->close());
        // With the answer No the closing goes through, and the document goes with its table window
        // although the drawing window was still open.
        QTRY_VERIFY(app_->Documents().empty());
    }

    void copySynthesisIsSilentWhereTheRecordingIsAndOneUndoStep() {
        // 1 s: silence, a vowel at 120 Hz from 200 to 800 ms, silence.
        constexpr int kColumns = 100;
        // A document on its own, outside the application, so it serves only to make the recording
        // and does not become a session.
        auto source = std::make_unique<CLarkspurDoc>();
        QVERIFY(InitialDisplay(*source));
        QVERIFY(ChangeTableLength(*source, TableLengthMode::SetLength, kColumns * 10));
        const auto voiced = [](int c) { return c >= 20 && c < 80; };
        for (int c = 0; c < kColumns; ++c) {
            // F0 is the same in every column, silent ones included, so av alone decides where
            // there is voice.
            source->table.SetCellValue(c, Row("f0"), 1200);
            source->table.SetCellValue(c, Row("av"), voiced(c) ? 60 : 0);
        }
        const QString wav = SynthesizedRecording(*source, "larkspur_copy_synthesis.wav");
        QVERIFY(!wav.isEmpty());
        // The recording becomes a session of its own, so the commands below are given it
        // explicitly and do not fall back on the first document.
        CDocumentSession* recording = app_->OpenDocumentFile(wav);
        QVERIFY(recording != nullptr);
        CLarkspurDoc& doc = recording->Doc();
        doc.settings.pitchMethod = 1;  // the autocorrelation tracker
        CGraphicalInput* view = Open(cmd::kTrace, recording);
        QVERIFY(view != nullptr);
        QVERIFY(!view->CopySynthesisButton()->isHidden());
        // The button for copying must end above the one for entering the data, without overlapping
        // it.
        QVERIFY(view->CopySynthesisButton()->geometry().bottom() <
                view->EnterAllDataButton()->geometry().top());
        const double avBefore = doc.table.GetCellValue(5, Row("av"));
        // Column 5 lies in the silence but starts with a positive av. The 0 expected later can
        // then come only from the copy, and the undo has something to restore.
        QVERIFY(avBefore > 0);
        view->CopySynthesisButton()->click();

        // Columns within two of a change hold frames that straddle it.
        for (int c = 0; c < kColumns; ++c) {
            if (c >= 18 && c <= 22) continue;
            if (c >= 78 && c <= 82) continue;
            const double av = doc.table.GetCellValue(c, Row("av"));
            const QString at = QStringLiteral("column %1: av %2").arg(c).arg(av);
            if (voiced(c)) {
                // A looser limit than the 60 synthesized: what counts is that the vowel is clearly
                // voiced. F0 may be off by 60 tenths, that is 6 Hz.
                QVERIFY2(av > 40, qPrintable(at));
                QVERIFY2(std::abs(doc.table.GetCellValue(c, Row("f0")) - 1200) <= 60,
                         qPrintable(at));
            } else {
                // Silence must give exactly 0, not merely a small amplitude.
                QVERIFY2(av == 0, qPrintable(at));
            }
        }
        QCOMPARE(doc.currentChannel.tableChanged, true);
        // A single undo brings back the av from before the copy.
        QVERIFY(FromTable(cmd::kEditUndo, recording));
        QCOMPARE(doc.table.GetCellValue(5, Row("av")), avBefore);
        QFile::remove(wav);
    }

    void copySynthesisTakesTheAutocorrelationTrackUnlessTheCepstralOneIsChosen() {
        // 600 ms of a vowel whose F0 glides through values that are not whole hertz, where
        // the two trackers differ.
        constexpr int kColumns = 60;
        auto source = std::make_unique<CLarkspurDoc>();
        QVERIFY(InitialDisplay(*source));
        QVERIFY(ChangeTableLength(*source, TableLengthMode::SetLength, kColumns * 10));
        for (int c = 0; c < kColumns; ++c) {
            // A glide from 110 to 160 Hz in tenths. 500.0 keeps the division in floating point, so
            // most columns fall between whole hertz.
            source->table.SetCellValue(c, Row("f0"), 1100 + 500.0 * c / (kColumns - 1));
        }
        // The copy's F0 row as the core makes it from the recording with each method, the
        // pane's track made by the same method.
        const auto coreCopy = [](const QString& wav, const Settings& settings,
                                 int copyPitchMethod) {
            CLarkspurDoc doc;
            // The settings are copied first and the two pitch methods set afterwards, or the copy
            // would overwrite them.
            doc.settings = settings;
            doc.settings.copyPitchMethod = copyPitchMethod;
            // The two settings number the methods the other way round: the cepstral tracker is 1
            // for the copy but 0 for the pane, so 1 becomes 0 and 0 becomes 1.
            doc.settings.pitchMethod = copyPitchMethod == 1 ? 0 : 1;
            std::vector<double> f0;
            // A failed step returns an empty row. The caller checks for that, so a failure here is
            // not taken for a result.
            if (OpenDocumentFile(doc, wav.toStdString()) != OpenOutcome::Recording) return f0;
            if (!InitialDisplay(doc)) return f0;
            TracingAnalysis analysis;
            if (!SetUpTracing(doc, 600, 400, analysis)) return f0;
            TrackSlots trackSlots;
            // The slots are sized to the table and filled from it before the copy runs, because
            // CopySynthesis works on them together with the analysis.
            trackSlots.Reset(doc.table.ColumnCount());
            LoadSlotsFromTable(doc.table, trackSlots);
            CopySynthesis(doc, analysis, trackSlots);
            for (int c = 0; c < doc.table.ColumnCount(); ++c) {
                f0.push_back(doc.table.GetCellValue(c, Row("f0")));
            }
            return f0;
        };
        for (const int copyPitchMethod : {0, 1}) {
            const QString wav = SynthesizedRecording(
                *source, QStringLiteral("larkspur_copy_pitch_%1.wav").arg(copyPitchMethod));
            QVERIFY(!wav.isEmpty());
            CDocumentSession* recording = app_->OpenDocumentFile(wav);
            QVERIFY(recording != nullptr);
            CLarkspurDoc& doc = recording->Doc();
            // The pane's method stays cepstral in both rounds, so a copy that simply took over the
            // pane's track would fail in the round with copyPitchMethod 0.
            QCOMPARE(doc.settings.pitchMethod, 0);  // the pane's own track stays cepstral
            // Set before the window is opened, so the choice is already in place when tracing is
            // set up.
            doc.settings.copyPitchMethod = copyPitchMethod;
            CGraphicalInput* view = Open(cmd::kTrace, recording);
            QVERIFY(view != nullptr);
            view->CopySynthesisButton()->click();
            std::vector<double> f0;
            for (int c = 0; c < doc.table.ColumnCount(); ++c) {
                f0.push_back(doc.table.GetCellValue(c, Row("f0")));
            }
            const std::vector<double> byAutocorrelation = coreCopy(wav, doc.settings, 0);
            const std::vector<double> byCepstrum = coreCopy(wav, doc.settings, 1);
            QVERIFY(!byAutocorrelation.empty());
            // The comparison that follows can tell the methods apart only if their rows differ.
            QVERIFY(byAutocorrelation != byCepstrum);
            // Exact equality is intended: both rows should come from the same calculation on the
            // same file.
            QVERIFY(f0 == (copyPitchMethod == 0 ? byAutocorrelation : byCepstrum));
            // The copy may use another tracker for itself but must leave the pane's setting as it
            // was.
            QCOMPARE(doc.settings.pitchMethod, 0);
            QFile::remove(wav);
        }
    }

    void tracingARecordingOfKnownTracksEntersThemIntoTheTable() {
        // A vowel of known tracks, synthesized by the program's own engine.
        constexpr int kColumns = 100;  // 1 s at 10 ms
        auto source = std::make_unique<CLarkspurDoc>();
        QVERIFY(InitialDisplay(*source));
        QVERIFY(ChangeTableLength(*source, TableLengthMode::SetLength, kColumns * 10));
        const auto f0At = [](int c) { return 130.0 - 0.3 * c; };   // 130 ... 100 Hz
        const auto f2At = [](int c) { return 1100.0 + 6.0 * c; };  // 1100 ... 1700 Hz
        for (int c = 0; c < kColumns; ++c) {
            // The track functions give hertz while the table holds tenths, so column 0 gets 1300
            // and column 99 gets 1003. The reading loop below divides by 10 again.
            source->table.SetCellValue(c, Row("f0"), 10 * f0At(c));
            source->table.SetCellValue(c, Row("f1"), 650);
            source->table.SetCellValue(c, Row("f2"), f2At(c));
            source->table.SetCellValue(c, Row("f3"), 2500);
        }
        const QString wav = SynthesizedRecording(*source, "larkspur_traced_vowel.wav");
        QVERIFY(!wav.isEmpty());
        CDocumentSession* recording = app_->OpenDocumentFile(wav);
        QVERIFY(recording != nullptr);
        QVERIFY(recording->Doc().audioLoaded);
        CLarkspurDoc& doc = recording->Doc();
        const int columns = doc.table.ColumnCount();
        // The table's length now comes from the recording and may fall a little short of the
        // source. The loop below reads up to column 89, which 98 columns cover.
        QVERIFY(columns >= kColumns - 2);

        CGraphicalInput* view = Open(cmd::kTrace, recording);
        QVERIFY(view != nullptr);
        QCOMPARE(view->Mode(), kTracingMode);
        QVERIFY(!view->EnterAllDataButton()->isHidden());
        // Both analyses must be ready before the button is clicked, since the entered values are
        // taken from them.
        view->Pane()->EnsureSetUp();
        QVERIFY(view->Pane()->Content().analysis.spectrogram.ready);
        QVERIFY(view->Pane()->Content().analysis.pitch.ready);
        view->EnterAllDataButton()->click();

        // Tolerances, in the columns away from the onset and the end: F0 within 4 Hz, F1 within
        // 80 Hz, F2 within 6 %, F3 within 100 Hz (seen: 1.5 Hz, 33 Hz, 2.1 %, 7 Hz).
        int checked = 0;
        double worst[4] = {0, 0, 0, 0};
        // Leaves out 10 columns at each end, where the onset and the end of the sound disturb the
        // analysis.
        for (int c = 10; c < kColumns - 10; ++c) {
            const double f0 = doc.table.GetCellValue(c, Row("f0")) / 10;
            const double f1 = doc.table.GetCellValue(c, Row("f1"));
            const double f2 = doc.table.GetCellValue(c, Row("f2"));
            const double f3 = doc.table.GetCellValue(c, Row("f3"));
            const QString at = QStringLiteral("column %1: f0 %2 f1 %3 f2 %4 f3 %5")
                                   .arg(c)
                                   .arg(f0)
                                   .arg(f1)
                                   .arg(f2)
                                   .arg(f3);
            worst[0] = std::max(worst[0], std::abs(f0 - f0At(c)));
            worst[1] = std::max(worst[1], std::abs(f1 - 650));
            // F2 is measured relative to its target because it moves from 1100 to about 1700 Hz.
            // The other three errors are in hertz.
            worst[2] = std::max(worst[2], std::abs(f2 - f2At(c)) / f2At(c));
            worst[3] = std::max(worst[3], std::abs(f3 - 2500));
            QVERIFY2(std::abs(f0 - f0At(c)) <= 4, qPrintable(at));
            QVERIFY2(std::abs(f1 - 650) <= 80, qPrintable(at));
            QVERIFY2(std::abs(f2 - f2At(c)) <= 0.06 * f2At(c), qPrintable(at));
            QVERIFY2(std::abs(f3 - 2500) <= 100, qPrintable(at));
            ++checked;
        }
        // 80 columns have to be compared, so a loop that ended early could not pass.
        QCOMPARE(checked, kColumns - 20);
        // Prints the largest errors of a passing run, so that they can be compared with the
        // tolerances. The relative error of F2 is turned into per cent here.
        qInfo("largest errors: f0 %.1f Hz, f1 %.0f Hz, f2 %.1f %%, f3 %.0f Hz", worst[0], worst[1],
              100 * worst[2], worst[3]);
        QVERIFY(doc.modified);
        QCOMPARE(doc.currentChannel.tableChanged, true);
        QFile::remove(wav);
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included here,
// after the class; without it the meta-object code would be missing at link time.
LARKSPUR_GUI_TEST_MAIN(GraphicalEntryTest)
#include "graphical_entry_test.moc"
