// The FFT/LPC window in the running program: opened by "FFT/LPC" for the selected column (and
// only then), synthesizing first when the table changed, its caption and placement, the
// controls with and without a recording, the display modes and the colour buttons; "Save As
// bmp..." (24-bit file, replaced whole on a confirmed overwrite) and printing one page to PDF.

#include <unistd.h>

#include <QColorDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>

#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/base/command_ids.h"
#include "gui/editor/larkspur_view.h"
#include "gui/editor/my_cug.h"
#include "gui/views/form_fft_lpc.h"
#include "gui/views/plot_text.h"
#include "gui_test_support.h"
#include "tool_output.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

namespace {

// findChild searches the form's whole widget tree by object name and type and gives null when
// nothing fits. The callers use the result at once, so the names passed here must match those the
// form sets.
template <typename T>
T* Named(QWidget* form, const char* name) {
    return form->findChild<T*>(QString::fromLatin1(name));
}

// Accepts the default LPC colour (0, 0, 255) with some tolerance. A blue half blended with white,
// about (128, 128, 255), fails on red, so faint edge pixels are not counted.
bool IsBlue(QRgb c) {
    return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80;
}

// All three channels must be low, so pure blue is not dark. That lets the FFT curve and the LPC
// envelope be counted separately in one picture.
bool IsDark(QRgb c) {
    return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90;
}

// Pixels of the rectangle (inclusive of its left and top edge) that satisfy the test.
template <typename Test>
int Count(const QImage& image, const QRect& r, Test test) {
    // The rectangle is clipped to the image, so a part outside it adds nothing. QRect's bottom and
    // right are the last row and column inside: QRect(25, 0, 80, 19) covers columns 25 to 104 and
    // rows 0 to 18.
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
            n += test(image.pixel(x, y));
    return n;
}

}  // namespace

// Qt Test calls init() and cleanup() around each test slot, so every test gets a new program with
// vowel_a.kpf open. The helpers dereference app_ and work only between those two calls.
class FftLpcWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CLarkspurApp> app_;
    // Shared by all the tests of this object, so files of earlier tests may still lie here. Tests
    // that watch the folder compare it before and after rather than with a fixed list.
    QTemporaryDir folder_;

    CMainFrame& Main() { return *app_->MainFrame(); }
    // Gives the first table in the order of DocumentFrames(). With two documents open that need
    // not be the active one, so the recording's table is looked up by its session instead.
    CLarkspurView* TableView() {
        for (CDocumentFrame* frame : Main().DocumentFrames())
            if (auto* view = qobject_cast<CLarkspurView*>(frame->View())) return view;
        return nullptr;
    }
    // Meant for a single table window: the loop leaves the last table frame active, while
    // TableView() gives the first. Activating it matters once an FFT window has taken the focus.
    void ClickColumnHeading(int column) {
        for (CDocumentFrame* frame : Main().DocumentFrames())
            if (frame->Kind() == FrameKind::Table) Main().MdiArea()->setActiveSubWindow(frame);
        QHeaderView* top = TableView()->grid().horizontalHeader();
        // The section position already allows for scrolling. Twenty pixels in from the left edge
        // keeps the click off the resize handle at the section's border, so it selects the column.
        QTest::mouseClick(top->viewport(), Qt::LeftButton, {},
                          QPoint(top->sectionViewportPosition(column) + 20, top->height() / 2));
    }
    // Returns the first FFT window of any document, or null, which the tests also use to see that
    // the window has closed.
    CDocumentFrame* FftFrame() {
        for (CDocumentFrame* frame : Main().DocumentFrames())
            if (frame->Kind() == FrameKind::FftLpc) return frame;
        return nullptr;
    }
    // Works through the same steps as a user: select the column, check the command, run it. Null
    // means that the command was disabled or no window came up, so callers test the result before
    // using it.
    CFormFFTLPC* OpenForColumn(int column) {
        ClickColumnHeading(column);
        if (!Main().IsEnabled(cmd::kFftLpc)) return nullptr;
        Main().Dispatch(cmd::kFftLpc);
        CDocumentFrame* frame = FftFrame();
        if (frame == nullptr) return nullptr;
        auto* form = qobject_cast<CFormFFTLPC*>(frame->View());
        if (form != nullptr) form->grab();  // the first paint computes and places the labels
        return form;
    }
    // A recording of a tone, opened as a second document, compared at its table's column.
    CFormFFTLPC* OpenRecordingForColumn(int column) {
        const QString wav = test::WriteToneWave(folder_.filePath("tone.wav"), 11025, 400, 300);
        CDocumentSession* session = app_->OpenDocumentFile(wav);
        if (session == nullptr) return nullptr;
        // The document opened by init() has a table too, so the recording's frame is found by
        // session and kind together.
        for (CDocumentFrame* f : Main().DocumentFrames())
            if (&f->Session() == session && f->Kind() == FrameKind::Table)
                Main().MdiArea()->setActiveSubWindow(f);
        // Only a starting value: the loop below replaces it with the header of the recording's own
        // table.
        QHeaderView* top = TableView()->grid().horizontalHeader();
        for (CDocumentFrame* f : Main().DocumentFrames())
            if (&f->Session() == session && f->Kind() == FrameKind::Table)
                top = qobject_cast<CLarkspurView*>(f->View())->grid().horizontalHeader();
        QTest::mouseClick(top->viewport(), Qt::LeftButton, {},
                          QPoint(top->sectionViewportPosition(column) + 20, top->height() / 2));
        Main().Dispatch(cmd::kFftLpc);
        // Matching the session as well keeps an FFT window of the other document from being
        // returned.
        for (CDocumentFrame* f : Main().DocumentFrames())
            if (&f->Session() == session && f->Kind() == FrameKind::FftLpc) {
                auto* form = qobject_cast<CFormFFTLPC*>(f->View());
                form->grab();
                return form;
            }
        return nullptr;
    }

  private slots:
    void init() {
        // Cleared before the program object exists, so that no setting stored by an earlier test
        // or run can be read at start.
        QSettings().clear();
        app_ = std::make_unique<CLarkspurApp>();
        QVERIFY(app_->InitInstance({QStringLiteral(LARKSPUR_EXAMPLES "/vowel_a.kpf")}));
        Main().resize(1400, 900);
        Main().show();
        // The tests click with the mouse and ask isVisible(), and both need the main window really
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&Main()));
        // Reset after InitInstance, so that whatever placement it left is dropped and the window
        // opens at its default of 400 x 300 at (50, 50).
        app_->Placements().fftFrame = {};
    }
    void cleanup() {
        // cleanup() also runs after an init() that failed, so the program may not be there.
        if (!app_) return;
        // With no document marked as modified, the shutdown has no unsaved changes to ask about;
        // no script is waiting here to answer a question.
        for (CDocumentSession* doc : app_->Documents()) doc->Doc().modified = false;
        app_.reset();
    }

    void opensOnlyWithASelectedColumnAfterSynthesizing() {
        QVERIFY(TableView() != nullptr);
        // Checked before any heading is clicked, since the click in OpenForColumn() is what
        // enables the command.
        QVERIFY(!Main().IsEnabled(cmd::kFftLpc));
        CLarkspurDoc& doc = app_->Documents().front()->Doc();
        // The freshly opened table counts as changed, so the command has to synthesize before it
        // can analyse. The flag turning false and a sample count above zero show that it did.
        QCOMPARE(doc.currentChannel.tableChanged, true);
        CFormFFTLPC* form = OpenForColumn(5);
        QVERIFY(form != nullptr);
        QCOMPARE(doc.currentChannel.tableChanged, false);
        QVERIFY(doc.currentChannel.sampleCount > 0);
        // Samples per column times the column's index. With 4400 samples in 40 columns, column 5
        // would start at 4400 / 40 * 5 = 550.
        QCOMPARE(form->StartSample(),
                 doc.currentChannel.sampleCount / doc.currentChannel.columnCount * 5);
        CDocumentFrame* frame = FftFrame();
        QCOMPARE(frame->windowTitle(), QString("vowel_a.kpf::FFT/LPC"));
        QCOMPARE(frame->geometry(), QRect(50, 50, 400, 300));
        QVERIFY(form->Analysis().spectra[0].fft.ready);
        QVERIFY(form->Analysis().spectra[0].lpc.ready);
        QCOMPARE(form->Analysis().signalsShown, 1);
        // The plot has one point for each pixel of the form's width less 20, so a form 392 wide
        // would have 372 points. The resize test relies on this.
        QCOMPARE(form->Layout().points, form->width() - 20);
        // A second window for another column; the first stays as it was.
        const double firstStart = form->StartSample();
        ClickColumnHeading(10);
        Main().Dispatch(cmd::kFftLpc);
        int windows = 0;
        // Each comparison adds 0 or 1, which makes the sum the number of FFT windows.
        for (CDocumentFrame* f : Main().DocumentFrames()) windows += f->Kind() == FrameKind::FftLpc;
        QCOMPARE(windows, 2);
        QCOMPARE(form->StartSample(), firstStart);
    }

    void withoutARecordingTheModeButtonsAndNaturalAreHidden() {
        CFormFFTLPC* form = OpenForColumn(3);
        QVERIFY(form != nullptr);
        // isVisible() is true only when all the parents are shown too, so the checks for true
        // further down also prove that the form itself is on screen.
        QVERIFY(!Named<QRadioButton>(form, "sideBySide")->isVisible());
        QVERIFY(!Named<QRadioButton>(form, "overlay")->isVisible());
        QVERIFY(!Named<QGroupBox>(form, "naturalColours")->isVisible());
        QVERIFY(Named<QGroupBox>(form, "synthesizedColours")->isVisible());
        QCOMPARE(Named<QGroupBox>(form, "synthesizedColours")->title(),
                 QString("Synthesized Colors"));
        QVERIFY(Named<QPushButton>(form, "synthesizedFft")->isVisible());
        QVERIFY(Named<QPushButton>(form, "synthesizedLpc")->isVisible());
        auto* synthesized = Named<QLabel>(form, "synthesizedLabel");
        QCOMPARE(synthesized->text(), QString("Synthesized"));
        QCOMPARE(synthesized->pos(), QPoint(20, 40));
        QCOMPARE(synthesized->height(), 20);
        // Two lower bounds: a fixed 70 pixels, and the size hint, which grows with the font, so
        // that the text is not cut off.
        QVERIFY(synthesized->width() >= 70);
        QVERIFY(synthesized->width() >= synthesized->sizeHint().width());
        auto* natural = Named<QLabel>(form, "naturalLabel");
        QCOMPARE(natural->text(), QString("Natural"));
        // The Natural label is not hidden but placed far to the left, so its position and overlap
        // with the form are checked instead of isVisible().
        QCOMPARE(natural->pos(), QPoint(-10000, 30));
        QVERIFY(!form->rect().intersects(natural->geometry()));
    }

    void withARecordingBothSignalsAreShownSideBySideOrOverlaid() {
        const QString wav = test::WriteToneWave(folder_.filePath("tone.wav"), 11025, 400, 300);
        CDocumentSession* session = app_->OpenDocumentFile(wav);
        QVERIFY(session != nullptr);
        QCOMPARE(session->Doc().audioLoaded, true);
        CDocumentFrame* table = nullptr;
        for (CDocumentFrame* f : Main().DocumentFrames())
            if (&f->Session() == session && f->Kind() == FrameKind::Table) table = f;
        QVERIFY(table != nullptr);
        Main().MdiArea()->setActiveSubWindow(table);
        auto* view = qobject_cast<CLarkspurView*>(table->View());
        QHeaderView* top = view->grid().horizontalHeader();
        QTest::mouseClick(top->viewport(), Qt::LeftButton, {},
                          QPoint(top->sectionViewportPosition(2) + 20, top->height() / 2));
        QVERIFY(Main().IsEnabled(cmd::kFftLpc));
        Main().Dispatch(cmd::kFftLpc);
        CFormFFTLPC* form = nullptr;
        for (CDocumentFrame* f : Main().DocumentFrames())
            if (f->Kind() == FrameKind::FftLpc) form = qobject_cast<CFormFFTLPC*>(f->View());
        QVERIFY(form != nullptr);
        form->grab();
        // Two signals are the synthesis and the recording; index 1 of the spectra is the
        // recording.
        QCOMPARE(form->Analysis().signalsShown, 2);
        QVERIFY(form->Analysis().spectra[1].fft.ready);
        auto* sideBySide = Named<QRadioButton>(form, "sideBySide");
        auto* overlay = Named<QRadioButton>(form, "overlay");
        QVERIFY(sideBySide->isVisible() && overlay->isVisible());
        QCOMPARE(sideBySide->text(), QString("Display Side by Side"));
        QCOMPARE(overlay->text(), QString("Display Overlay"));
        QVERIFY(sideBySide->isChecked() && !overlay->isChecked());
        QVERIFY(Named<QGroupBox>(form, "naturalColours")->isVisible());
        QCOMPARE(Named<QGroupBox>(form, "naturalColours")->title(), QString("Natural Colors"));
        const ComparisonLayout& layout = form->Layout();
        // Each label stands 20 pixels above its half of the plot, which is just the label height
        // checked in the test without a recording.
        QCOMPARE(Named<QLabel>(form, "synthesizedLabel")->pos(),
                 QPoint(layout.leftHalf.left, layout.leftHalf.top - 20));
        QCOMPARE(Named<QLabel>(form, "naturalLabel")->pos(),
                 QPoint(layout.rightHalf.left, layout.rightHalf.top - 20));

        QTest::mouseClick(overlay, Qt::LeftButton);
        QVERIFY(overlay->isChecked() && !sideBySide->isChecked());
        QVERIFY(!form->SideBySide());
        // The mode is kept in the document as two flags that must stay opposite, so both are
        // checked after each switch.
        QCOMPARE(session->Doc().settings.fftSideBySide, false);
        QCOMPARE(session->Doc().settings.fftOverlay, true);
        form->grab();
        // Overlaid, the labels stay above the two half positions.
        QCOMPARE(Named<QLabel>(form, "naturalLabel")->pos(),
                 QPoint(layout.rightHalf.left, layout.rightHalf.top - 20));
        QTest::mouseClick(sideBySide, Qt::LeftButton);
        QCOMPARE(session->Doc().settings.fftSideBySide, true);
        QCOMPARE(session->Doc().settings.fftOverlay, false);
    }

    void theDefaultSizeShowsEveryControlWhole() {
        // Without a recording the window keeps 400 x 300 (checked above); with one, the
        // Natural Colors group at the right of the strip must fit as well.
        CFormFFTLPC* form = OpenRecordingForColumn(2);
        QVERIFY(form != nullptr);
        // Opening the window may already have stored its placement. Either the default or the
        // default's x of 50 shows that no other placement was in force.
        QVERIFY(app_->Placements().fftFrame.IsDefault() || app_->Placements().fftFrame.x == 50);
        for (const char* name : {"synthesizedColours", "naturalColours"}) {
            auto* group = Named<QGroupBox>(form, name);
            QVERIFY(group->isVisible());
            // Form rectangle and group geometry can be compared because the groups lie directly on
            // the form and share its coordinates.
            QVERIFY2(form->rect().contains(group->geometry()),
                     qPrintable(QString("%1 at %2..%3, the form %4 wide")
                                    .arg(name)
                                    .arg(group->geometry().left())
                                    .arg(group->geometry().right())
                                    .arg(form->width())));
            // An empty visible region means the button is clipped away entirely, even though
            // isVisible() would still be true.
            for (QPushButton* button : group->findChildren<QPushButton*>())
                QVERIFY(!button->visibleRegion().isEmpty());
        }
        QCOMPARE(FftFrame()->geometry().topLeft(), QPoint(50, 50));
        // Position and height must stay at the default; the width is left out because the window
        // may be wider when a recording adds the second group.
        QCOMPARE(FftFrame()->height(), 300);
    }

    void colourButtonsChangeTheirCurveOnOkOnly() {
        CFormFFTLPC* form = OpenForColumn(4);
        QVERIFY(form != nullptr);
        // The picture tests below count dark pixels for the FFT curve and blue ones for the LPC
        // envelope, so they depend on these defaults.
        QCOMPARE(form->Colours(0).fft, QColor(Qt::black));
        QCOMPARE(form->Colours(0).lpc, QColor(0, 0, 255));
        ModalScript script;
        // The answer is queued before the click because click() does not return until the modal
        // colour dialog has closed.
        script.Then([](QWidget* w) {
            auto* picker = qobject_cast<QColorDialog*>(w);
            // A failing check inside the lambda leaves only the lambda, not the test; the checks
            // after the click must catch the rest.
            QVERIFY(picker != nullptr);
            picker->setCurrentColor(QColor(0, 160, 0));
            picker->accept();
        });
        Named<QPushButton>(form, "synthesizedLpc")->click();
        QVERIFY(script.Done());
        QCOMPARE(form->Colours(0).lpc, QColor(0, 160, 0));
        ModalScript cancel;
        cancel.Then([](QWidget* w) {
            auto* picker = qobject_cast<QColorDialog*>(w);
            QVERIFY(picker != nullptr);
            // A different colour is chosen before the cancel, so a dialog whose choice was taken
            // over early would show up as (200, 0, 0).
            picker->setCurrentColor(QColor(200, 0, 0));
            picker->reject();
        });
        Named<QPushButton>(form, "synthesizedFft")->click();
        QVERIFY(cancel.Done());
        QCOMPARE(form->Colours(0).fft, QColor(Qt::black));
    }

    void theWindowKeepsItsSettingsAndRecomputesOnResize() {
        CFormFFTLPC* form = OpenForColumn(6);
        QVERIFY(form != nullptr);
        CLarkspurDoc& doc = app_->Documents().front()->Doc();
        // The open window must go on with the 5000 it copied when it was opened, even though the
        // resize makes it compute again.
        doc.settings.fftFrequencyRange = 2000;  // an option changed while the window is open
        const int points = form->Layout().points;
        FftFrame()->resize(FftFrame()->width() + 37, FftFrame()->height());
        // Painting is what brings layout and spectrum up to date, so the form is painted before
        // they are read.
        form->grab();
        QCOMPARE(form->Layout().points, points + 37);
        QCOMPARE(form->SettingsCopy().fftFrequencyRange, 5000);
        // One FFT value for each plot point: the new size proves that the spectrum was computed
        // again and not merely stretched.
        QCOMPARE(int(form->Analysis().spectra[0].fft.values.size()), points + 37);
    }

    void movingTheWindowIsRemembered() {
        OpenForColumn(2);
        CDocumentFrame* frame = FftFrame();
        QVERIFY(frame != nullptr);
        frame->setGeometry(80, 90, 500, 350);
        // A reference to the stored placement, which must follow the move at once and not only
        // when the window closes.
        const FramePlacement& p = app_->Placements().fftFrame;
        QCOMPARE(QRect(p.x, p.y, p.width, p.height), QRect(80, 90, 500, 350));
        frame->CloseWithoutPrompt();
        // The closed frame leaves the list through the event loop, so its disappearance is waited
        // for. Otherwise FftFrame() below could return the old window.
        QTRY_VERIFY(FftFrame() == nullptr);
        OpenForColumn(2);
        QCOMPARE(FftFrame()->geometry(), QRect(80, 90, 500, 350));
    }

    void saveAsBmpWritesThePrintSizedPicture() {
        CFormFFTLPC* form = OpenForColumn(5);
        QVERIFY(form != nullptr);
        QVERIFY(Main().IsEnabled(cmd::kSaveAsBmp));
        QVERIFY(Main().IsEnabled(cmd::kFilePrint));
        QVERIFY(Main().IsEnabled(cmd::kFilePrintPreview));
        // A file already there whose overwrite the dialog confirms: it is replaced whole (a
        // second name of the old file keeps the old bytes).
        const QString path = folder_.filePath("spectrum.bmp");
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old picture");
        }
        const QString oldName = folder_.filePath("old.bmp");
        // Both names now share one file's data. Writing into spectrum.bmp in place would change
        // old.bmp too, whereas putting a new file in its place leaves "old picture" readable
        // there. The call fails if old.bmp already exists.
        QCOMPARE(
            ::link(QFile::encodeName(path).constData(), QFile::encodeName(oldName).constData()), 0);
        ModalScript script;
        QString title, offered, question;
        script.AnswerFile(path, &title, &offered);
        // The dialog's own question comes up while the script's answer is still running.
        QTimer confirm;
        // The timer fires inside the nested event loops of the dialogs. Until the question appears
        // the active modal widget is the file dialog, which the cast rejects.
        connect(&confirm, &QTimer::timeout, this, [&question] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                question = box->text();
                box->button(QMessageBox::Yes)->click();
            }
        });
        confirm.start(10);
        QVERIFY(Main().Dispatch(cmd::kSaveAsBmp));
        // Stopped so that it does not click on the error message that this test raises later,
        // which has its own scripted answer.
        confirm.stop();
        QVERIFY(script.Done());
        QVERIFY2(question.contains("already exists"), qPrintable(question));
        QCOMPARE(title, QString("Save As bmp"));
        QCOMPARE(form->DefaultBitmapName(), QString("Bmp of vowel_a.kpf_FFTLPC"));
        QCOMPARE(offered, QString("Bmp of vowel_a.kpf_FFTLPC.bmp"));
        QFile oldFile(oldName);
        QVERIFY(oldFile.open(QIODevice::ReadOnly));
        QCOMPARE(oldFile.readAll(), QByteArray("old picture"));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.read(54);
        QCOMPARE(header.left(2), QByteArray("BM"));
        // Byte 10 starts the little-endian offset of the pixels: 14 bytes of file header and 40 of
        // info header make 54, with no colour table between. Byte 28 starts the bits per pixel.
        QCOMPARE(static_cast<int>(static_cast<uchar>(header[10])), 54);
        QCOMPARE(static_cast<int>(static_cast<uchar>(header[28])), 24);
        const QImage written(path);
        QVERIFY(!written.isNull());
        // 6 x 4 inches at 25 mm to the inch on this screen.
        const QScreen* screen = form->screen();
        // Pixels per millimetre times inches times 25, cut to whole pixels. A screen of 1920 x
        // 1080 pixels and 480 x 270 mm has 4 pixels per mm, which gives 600 x 400.
        const QSize expected(
            int(screen->geometry().width() / screen->physicalSize().width() * 6.0 * 25.0),
            int(screen->geometry().height() / screen->physicalSize().height() * 4.0 * 25.0));
        QCOMPARE(written.size(), expected);
        // Images of different formats do not compare equal, so the file's picture is converted to
        // 32 bits before it is held against a fresh drawing of the same size.
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32), form->BitmapPicture(expected));
        // The plot starts at the width of "999" and 20 pixels down: white above it but for the
        // "Synthesized" label, the black FFT curve and the blue LPC envelope inside it.
        QCOMPARE(written.pixel(written.width() / 2, 21), qRgb(255, 255, 255));
        QVERIFY(Count(written, QRect(25, 0, 80, 19), IsDark) > 30);
        // Nothing dark to the right of the label: without a recording no "Natural" may be drawn.
        QCOMPARE(Count(written, QRect(150, 0, written.width() - 150, 19), IsDark), 0);
        // Set inside the picture to leave out the outline at the left and top and the axis text
        // below; 600 x 400 gives 560 x 330 pixels from (30, 22).
        const QRect plot(30, 22, written.width() - 40, written.height() - 70);
        // A curve running across the plot colours about one pixel or more in each column, so half
        // the width is a cautious lower bound.
        QVERIFY(Count(written, plot, IsBlue) > written.width() / 2);
        QVERIFY(Count(written, plot, IsDark) > written.width() / 2);

        // A file that cannot be written: the message, and no file.
        QString message;
        script.AnswerMessage(QMessageBox::Ok, &message);
        const QString nowhere = folder_.filePath("no/such/folder/x.bmp");
        // Called directly, without the dialog, because the folder does not exist and the write has
        // to fail.
        QVERIFY(!form->SaveBitmapTo(nowhere));
        QTRY_VERIFY(script.Done());
        QCOMPARE(message, QString("Error in saving the bitmap file."));
        QVERIFY(!QFile::exists(nowhere));
        // Cancelling the dialog writes nothing.
        const QStringList before = QDir(folder_.path()).entryList(QDir::Files);
        // An empty path makes the script cancel the dialog.
        script.AnswerFile(QString());
        QVERIFY(Main().Dispatch(cmd::kSaveAsBmp));
        QVERIFY(script.Done());
        QCOMPARE(QDir(folder_.path()).entryList(QDir::Files), before);
    }

    void theBitmapOfARecordingLabelsBothHalves() {
        CFormFFTLPC* form = OpenRecordingForColumn(2);
        QVERIFY(form != nullptr);
        QCOMPARE(form->Analysis().signalsShown, 2);
        const QString path = folder_.filePath("both.bmp");
        QVERIFY(form->SaveBitmapTo(path));
        const QImage written(path);
        QVERIFY(!written.isNull());
        // Side by side: the plot from the width of "999" to 5 pixels before the right edge,
        // "Natural" above its right half (which starts 20 pixels after the left half ends),
        // and the two outlines with white between them.
        const int left = QFontMetrics(PlotFont(12, kLabelFontWeight)).horizontalAdvance("999");
        // What is left after both margins and the gap is shared equally. For a width of 600 and a
        // margin of 25, (600 - 5 - 25 - 20) / 2 = 275, and the right half starts at 25 + 275 + 20
        // = 320.
        const int half = (written.width() - 5 - left - 20) / 2;
        const int rightHalf = left + half + 20;
        QCOMPARE(written.pixel(left, written.height() / 2), qRgb(0, 0, 0));
        QVERIFY(Count(written, QRect(rightHalf, 0, 60, 19), IsDark) > 20);
        // Ten pixels past the left half is the middle of the gap of 20, away from both outlines.
        QCOMPARE(written.pixel(left + half + 10, written.height() / 2), qRgb(255, 255, 255));
        const int plotHeight = written.height() - 2 * 14 - 25;
        const auto notWhite = [](QRgb c) { return c != qRgb(255, 255, 255); };
        // One pixel column along the right half's left edge. Any colour but white counts, so a
        // curve that covers the outline does no harm, and a tenth may be missing.
        QVERIFY(Count(written, QRect(rightHalf, 20, 1, plotHeight), notWhite) >
                plotHeight * 9 / 10);
        QVERIFY(Count(written, QRect(rightHalf, 22, half, written.height() - 70), IsBlue) >
                half / 2);
    }

    void printsOnePageToPdf() {
        CFormFFTLPC* form = OpenRecordingForColumn(2);
        QVERIFY(form != nullptr);
        const QString pdf = folder_.filePath("spectrum.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // A fixed resolution keeps the output independent of the default for high-resolution
        // printing.
        printer.setResolution(300);
        QVERIFY(form->PrintTo(printer));
        const QString info = test::ToolOutput("pdfinfo", {pdf});
        // The line break after the 1 matters: without it, 10 or more pages would match too.
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        const QString text = test::ToolOutput("pdftotext", {pdf, "-"});
        for (const char* word : {"tone.kpf", "Synthesized", "Natural", "Hz", "dB", "1000", "80"})
            QVERIFY2(text.contains(QLatin1String(word)), qPrintable(text.simplified()));
        // The page at 50 dpi: the plot of 6 x 4 inches one inch from the top-left corner of the
        // printable area, with blue envelopes in it and nothing beyond its right edge.
        QVERIFY(QProcess::execute("pdftoppm", {"-png", "-r", "50", "-singlefile", pdf,
                                               folder_.filePath("page")}) == 0);
        const QImage page(folder_.filePath("page.png"));
        QVERIFY(!page.isNull());
        const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Inch);
        // The printable area starts at the page margin. A margin of 0.25 inch would give (0.25 +
        // 1) * 50 = 62.5, cut to 62.
        const int left = int((printable.left() + 1) * 50);
        const int top = int((printable.top() + 1) * 50);
        QVERIFY(Count(page, QRect(left, top, 300, 200), IsBlue) > 100);
        // Starts 10 pixels past the plot's right edge, so blurred edge pixels do not count.
        QCOMPARE(Count(page, QRect(left + 310, top, 100, 200), IsBlue), 0);
        // The title, legible: in the printer's 12-point text half an inch above the plot.
        const auto ink = [](QRgb c) { return qRed(c) < 160; };
        // Half an inch is 25 pixels here; the strip covers the 14 rows from 26 to 13 pixels above
        // the plot.
        QVERIFY(Count(page, QRect(left, top - 26, 300, 14), ink) > 40);
        // Leaves out the blue envelopes, so that only outlines, FFT curves and other dark drawing
        // are counted.
        const auto drawn = [](QRgb c) { return qRed(c) < 200 && !IsBlue(c); };
        QVERIFY(Count(page, QRect(left, top, 300, 200), drawn) > 300);
    }
};

LARKSPUR_GUI_TEST_MAIN(FftLpcWindowTest)
#include "fft_lpc_window_test.moc"
