// Closing frames: the save prompt on every table-frame close, Cancel keeping everything open,
// the graphical entry and spectrogram windows going with the table window, FFT/LPC windows
// staying and closing later without a prompt.

#include <QLabel>
#include <QMdiArea>
#include <QSettings>

#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/base/command_ids.h"
#include "gui_test_support.h"
#include "program_fixture.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

// Closes frames, or exits, in a running program and checks which frames and documents are left.
// Each test starts from a fresh program with one document, and the prompt depends on that
// document's modified flag, which the tests set directly. A ModalScript answers the dialogs, so
// its answers are queued before the close or command that raises them. Results that settle through
// the event loop are polled with QTRY macros rather than read at once.
class CloseFrameTest : public QObject, protected test::ProgramFixture {
    Q_OBJECT

    CDocumentSession& Document() { return *app_->Documents().front(); }
    // The frame belongs to the first document, with a plain label in place of a real analysis
    // view. A placement passed in is more than a starting position: the frame writes its later
    // moves and sizes back through the pointer. With null, nothing outside the frame records them.
    CDocumentFrame* AddFrame(FrameKind kind, FramePlacement* placement = nullptr) {
        auto* frame = new CDocumentFrame(Document(), kind, placement);
        frame->setWidget(new QLabel("analysis"));
        app_->MainFrame()->AddDocumentFrame(frame);
        return frame;
    }
    // Kinds come in the main frame's own order, so comparisons with this list check the order as
    // well as the set of frames.
    QList<FrameKind> OpenKinds() {
        QList<FrameKind> kinds;
        for (CDocumentFrame* frame : app_->MainFrame()->DocumentFrames()) kinds << frame->Kind();
        return kinds;
    }

  private slots:
    void init() { QVERIFY(StartProgram()); }
    void cleanup() { StopProgram(); }

    void cancelKeepsTheTableAndItsWindowsOpen() {
        CDocumentFrame* table = app_->MainFrame()->DocumentFrames().front();
        AddFrame(FrameKind::Graphical);
        AddFrame(FrameKind::Spectrogram);
        Document().Doc().modified = true;

        ModalScript script;
        QString question;
        script.AnswerMessage(QMessageBox::Cancel, &question);
        QVERIFY(!table->close());
        QVERIFY(script.Done());
        QCOMPARE(question, QString("Save changes to Larkspur1?"));
        // Frames can leave the list after close() has returned, so the event loop runs briefly
        // here. A frame wrongly on its way out would then be missing from the comparison below.
        QTest::qWait(20);
        QCOMPARE(OpenKinds(), (QList<FrameKind>{FrameKind::Table, FrameKind::Graphical,
                                                FrameKind::Spectrogram}));
    }

    void noClosesTableGraphicalAndSpectrogramButNotFftLpc() {
        CDocumentFrame* table = app_->MainFrame()->DocumentFrames().front();
        AddFrame(FrameKind::Graphical);
        AddFrame(FrameKind::Spectrogram);
        // A second spectrogram shows that all of them go with the table, not just the first one
        // found.
        AddFrame(FrameKind::Spectrogram);
        CDocumentFrame* fft = AddFrame(FrameKind::FftLpc);
        Document().Doc().modified = true;

        ModalScript script;
        script.AnswerMessage(QMessageBox::No);
        QVERIFY(table->close());
        QVERIFY(script.Done());
        QTRY_COMPARE(OpenKinds(), QList<FrameKind>{FrameKind::FftLpc});
        // The FFT/LPC window keeps the document alive and closes without a prompt.
        QCOMPARE(app_->Documents().size(), std::size_t{1});
        QVERIFY(fft->close());
        QTRY_VERIFY(app_->Documents().empty());
        QTRY_COMPARE(app_->MainFrame()->CurrentMenu(), MenuBar::NoDocument);
        // Still one prompt in total: the modified flag was never cleared, yet closing the FFT/LPC
        // frame did not ask.
        QCOMPARE(script.Handled(), 1);
    }

    void everyTableFrameCloseAsksAgain() {
        CMainFrame* main = app_->MainFrame();
        // A second table frame on the same document: captions gain :1 and :2, and lose them again
        // once one frame is left.
        QVERIFY(main->Dispatch(cmd::kWindowNew));
        QCOMPARE(main->DocumentFrames().size(), 2);
        QCOMPARE(main->DocumentFrames()[0]->windowTitle(), QString("Larkspur1:1"));
        QCOMPARE(main->DocumentFrames()[1]->windowTitle(), QString("Larkspur1:2"));
        Document().Doc().modified = true;

        ModalScript script;
        // Answers are used in the order queued, No for the first close and Cancel for the second.
        // No discards nothing in the document and leaves modified set, so the second close has
        // something to ask about.
        script.AnswerMessage(QMessageBox::No);
        script.AnswerMessage(QMessageBox::Cancel);
        QVERIFY(main->DocumentFrames()[1]->close());
        QTRY_COMPARE(main->DocumentFrames().size(), 1);
        QTRY_COMPARE(main->DocumentFrames()[0]->windowTitle(), QString("Larkspur1"));
        // Not the document's last window before, its last one now: asked both times.
        QVERIFY(!main->DocumentFrames()[0]->close());
        QCOMPARE(script.Handled(), 2);
        QCOMPARE(main->DocumentFrames().size(), 1);
    }

    void anUnmodifiedDocumentClosesWithoutAPrompt() {
        ModalScript script;
        AddFrame(FrameKind::Graphical);
        QVERIFY(app_->MainFrame()->Dispatch(cmd::kFileClose));
        QTRY_VERIFY(app_->MainFrame()->DocumentFrames().isEmpty());
        QCOMPARE(script.Handled(), 0);
    }

    void yesSavesBeforeClosing() {
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.kpf");
        Document().Doc().modified = true;
        ModalScript script;
        QString title;
        // The document has no file yet, so Yes leads on to a Save As dialog, which takes the
        // second answer.
        script.AnswerMessage(QMessageBox::Yes);
        script.AnswerFile(path, &title);
        QVERIFY(app_->MainFrame()->DocumentFrames().front()->close());
        QVERIFY(script.Done());
        QCOMPARE(title, QString("Save As"));
        // QFileInfo gives size 0 for a file that does not exist, so this also fails if nothing was
        // written.
        QVERIFY(QFileInfo(path).size() > 101);
        QTRY_VERIFY(app_->Documents().empty());
    }

    void analysisFramesTakeTheirCaptionsAndPlacements() {
        const QSize client = app_->MainFrame()->MdiArea()->viewport()->size();
        FramePlacements& placements = app_->Placements();
        CDocumentFrame* graph = AddFrame(FrameKind::Graphical, &placements.graphFrame);
        CDocumentFrame* fft = AddFrame(FrameKind::FftLpc, &placements.fftFrame);
        CDocumentFrame* spectrogram = AddFrame(FrameKind::Spectrogram);
        QCOMPARE(graph->windowTitle(), QString("Larkspur1::Graphical Data Entry"));
        QCOMPARE(fft->windowTitle(), QString("Larkspur1::FFT/LPC"));
        // The trailing space is part of the expected caption.
        QCOMPARE(spectrogram->windowTitle(), QString("Larkspur1::Spectrogram "));
        // Default sizes are shares of the MDI viewport, with fractions cut off. For a 1001 x 601
        // viewport the graphical frame is 996 x 360 (360.6 truncated) and the FFT/LPC frame 500 x
        // 360.
        QCOMPARE(graph->geometry(),
                 QRect(0, 0, client.width() - 5, static_cast<int>(client.height() * 3.0 / 5)));
        QCOMPARE(fft->geometry(),
                 QRect(0, 0, client.width() / 2, static_cast<int>(client.height() * 3.0 / 5)));
        // Moved and resized, the FFT/LPC frame is remembered and reopens there.
        fft->setGeometry(50, 60, 400, 300);
        QCOMPARE(placements.fftFrame, (FramePlacement{50, 60, 400, 300}));
        QVERIFY(fft->close());
        // The new frame gets the same placement object, now filled in, so it opens at the stored
        // rectangle instead of the default share.
        CDocumentFrame* again = AddFrame(FrameKind::FftLpc, &placements.fftFrame);
        QCOMPARE(again->geometry(), QRect(50, 60, 400, 300));
        // A maximized frame keeps the placement of its normal rectangle.
        again->showMaximized();
        QCOMPARE(placements.fftFrame, (FramePlacement{50, 60, 400, 300}));
    }

    void exitAsksForEveryModifiedDocumentAndCancelKeepsRunning() {
        CMainFrame* main = app_->MainFrame();
        Document().Doc().modified = true;
        ModalScript script;
        script.AnswerMessage(QMessageBox::Cancel);
        // Dispatch returns true even when the exit is cancelled, so only the window's visibility
        // and the frame count tell the two outcomes apart.
        QVERIFY(main->Dispatch(cmd::kAppExit));
        QVERIFY(script.Done());
        QVERIFY(main->isVisible());
        QCOMPARE(main->DocumentFrames().size(), 1);
        script.AnswerMessage(QMessageBox::No);
        QVERIFY(main->Dispatch(cmd::kAppExit));
        QVERIFY(script.Done());
        QVERIFY(!main->isVisible());
        QTRY_VERIFY(app_->Documents().empty());
    }

    void cancellingTheSaveDialogKeepsTheWindow() {
        Document().Doc().modified = true;
        ModalScript script;
        script.AnswerMessage(QMessageBox::Yes);
        // An empty path plays the part of cancelling the file dialog. Yes without a completed save
        // must keep the frame open, or the changes would be lost.
        script.AnswerFile(QString());
        QVERIFY(!app_->MainFrame()->DocumentFrames().front()->close());
        QVERIFY(script.Done());
        QCOMPARE(app_->MainFrame()->DocumentFrames().size(), 1);
    }
};

LARKSPUR_GUI_TEST_MAIN(CloseFrameTest)
#include "close_frame_test.moc"
