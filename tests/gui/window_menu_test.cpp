// Window management of the main window: the Window menu's list of open windows, the cascade of
// a new table window over one at the same place, and remembered placements kept wholly inside
// the workspace.

#include <QMdiArea>
#include <QMenu>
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

// Runs the whole program anew for each test, and reaches windows through the application's
// documents and their frames. Placement tests write the remembered rectangle into Placements()
// first and then open a new document, since its frame is where that rectangle is used.
class WindowMenuTest : public QObject, protected test::ProgramFixture {
    Q_OBJECT

    CMainFrame* Main() { return app_->MainFrame(); }
    // Compares the title with its mnemonic ampersand, and gives nullptr when no menu matches,
    // which WindowEntries turns into an empty list.
    QMenu* WindowMenu() {
        for (QMenu* menu : Main()->MenuBarMenus()) {
            if (menu->title() == "&Window") return menu;
        }
        return nullptr;
    }
    // The entries after the menu's last separator, as the menu shows them on opening.
    QList<QAction*> WindowEntries() {
        // The list is filled when the menu is about to open, so the signal is sent by hand and no
        // popup has to be shown.
        QMenu* menu = WindowMenu();
        if (menu == nullptr) return {};
        emit menu->aboutToShow();
        QList<QAction*> entries;
        // Starting again at each separator leaves just the entries after the last one. A menu that
        // ended in a separator would give an empty list.
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                entries.clear();
            } else {
                entries.append(action);
            }
        }
        return entries;
    }
    // Measured afresh on each call, because the workspace changes with the main window's size. The
    // viewport is the area inside the MDI area's own frame and scroll bars.
    QSize Client() { return Main()->MdiArea()->viewport()->size(); }
    // Gives the first of a document's frames, and needs a document that has at least one.
    CDocumentFrame* FrameOf(CDocumentSession* session) { return session->Frames().front(); }

  private slots:
    void init() {
        QVERIFY(StartProgram());
        // A fixed size makes the placement cases predictable, and processing events lets the
        // layout settle before Client() is measured.
        Main()->resize(900, 700);
        QCoreApplication::processEvents();
    }
    void cleanup() { StopProgram(); }

    void theWindowMenuListsTheOpenWindows() {
        CDocumentSession* untitled = app_->Documents().front();
        CDocumentSession* vowel = app_->OpenDocumentFile(LARKSPUR_EXAMPLES "/vowel_a.kpf");
        QVERIFY(vowel != nullptr);
        // New Window opens a second frame on the active document, here the one just loaded. That
        // is why its two entries carry :1 and :2 while the other document's has no number.
        QVERIFY(Main()->Dispatch(cmd::kWindowNew));
        QCoreApplication::processEvents();

        QList<QAction*> entries = WindowEntries();
        QStringList texts;
        for (QAction* action : entries) texts << action->text();
        QCOMPARE(texts, (QStringList{"&1 Larkspur1", "&2 vowel_a.kpf:1", "&3 vowel_a.kpf:2"}));
        QVERIFY(!entries[0]->isChecked());
        QVERIFY(!entries[1]->isChecked());
        // The check mark shows the active window, which is the one opened last.
        QVERIFY(entries[2]->isChecked());
        // The list stays after the menu's own entries.
        QCOMPARE(WindowMenu()->actions().first()->data().toInt(), cmd::kWindowNew);

        // Choosing an entry activates its window, so the mark has moved from the third entry to
        // the first when the list is next built.
        entries[0]->trigger();
        QCOMPARE(Main()->ActiveDocumentFrame(), FrameOf(untitled));
        entries = WindowEntries();
        QCOMPARE(entries.size(), 3);  // built afresh, not added again
        QVERIFY(entries[0]->isChecked());
        QVERIFY(!entries[2]->isChecked());

        // A closed window leaves the list.
        vowel->Frames().back()->CloseWithoutPrompt();
        // Rebuilds the list on each call, as QTRY_COMPARE repeats the expression until the closed
        // window is gone. With one frame left, the title also loses its number.
        const auto shown = [this] {
            QStringList now;
            for (QAction* action : WindowEntries()) now << action->text();
            return now;
        };
        QTRY_COMPARE(shown(), (QStringList{"&1 Larkspur1", "&2 vowel_a.kpf"}));
    }

    void theCaptionStaysLarkspurWithAMaximizedTableWindow() {
        CDocumentSession* vowel = app_->OpenDocumentFile(LARKSPUR_EXAMPLES "/vowel_a.kpf");
        QVERIFY(vowel != nullptr);
        // Qt by default adds a maximized subwindow's title to the main window's caption. The
        // caption is therefore checked while maximized, after another window is activated, and
        // after the return to normal size.
        FrameOf(vowel)->showMaximized();
        QCoreApplication::processEvents();
        QVERIFY(FrameOf(vowel)->isMaximized());
        QCOMPARE(Main()->windowTitle(), QString("Larkspur"));
        // Another active document, then back to a normal window.
        Main()->MdiArea()->setActiveSubWindow(FrameOf(app_->Documents().front()));
        QCoreApplication::processEvents();
        QCOMPARE(Main()->windowTitle(), QString("Larkspur"));
        FrameOf(vowel)->showNormal();
        QCoreApplication::processEvents();
        QCOMPARE(Main()->windowTitle(), QString("Larkspur"));
    }

    void aNewTableWindowSteppedAwayFromOneAtTheSamePlace() {
        CDocumentFrame* first = FrameOf(app_->Documents().front());
        QCOMPARE(first->geometry().topLeft(), QPoint(0, 0));
        CDocumentFrame* second = FrameOf(app_->NewDocument());
        QCOMPARE(second->geometry().topLeft(), QPoint(24, 24));
        // Stepping the frame down does not change its height; it is the width that gives way, so
        // that the right edge stays within the workspace.
        QCOMPARE(second->height(), second->DefaultGeometry(Client()).height());
        // The default frame spans the workspace: the stepped one ends at its right edge.
        QCOMPARE(second->geometry().right(), Client().width() - 1);
        CDocumentFrame* third = FrameOf(app_->NewDocument());
        // The step is repeated until the place is free: (0, 0) and (24, 24) are taken, so the
        // third window goes to (48, 48).
        QCOMPARE(third->geometry().topLeft(), QPoint(48, 48));

        // At a remembered placement the same holds.
        app_->Placements().mainFrame = FramePlacement{30, 40, 300, 200};
        CDocumentFrame* placed = FrameOf(app_->NewDocument());
        QCOMPARE(placed->geometry(), QRect(30, 40, 300, 200));
        CDocumentFrame* over = FrameOf(app_->NewDocument());
        // The step of 24 is added to both stored coordinates, 30 to 54 and 40 to 64. The frame
        // still fits there, so it keeps its full size.
        QCOMPARE(over->geometry(), QRect(54, 64, 300, 200));
    }

    void aRememberedPlacementLiesWhollyInsideTheWorkspace_data() {
        QTest::addColumn<QRect>("stored");
        QTest::newRow("beyond the right and bottom") << QRect(5000, 4000, 300, 200);
        QTest::newRow("above and left of the workspace") << QRect(-500, -300, 300, 200);
        // The main window is 700 high, so a frame from 650 down to 850 cannot fit and has to move
        // up, while its x of 100 may stay.
        QTest::newRow("half out at the bottom") << QRect(100, 650, 300, 200);
        QTest::newRow("dragged down past the bottom") << QRect(0, 400, 800, 500);
        QTest::newRow("larger than the workspace") << QRect(10, 10, 4000, 3000);
    }

    void aRememberedPlacementLiesWhollyInsideTheWorkspace() {
        QFETCH(QRect, stored);
        app_->Placements().mainFrame =
            FramePlacement{stored.x(), stored.y(), stored.width(), stored.height()};
        CDocumentFrame* frame = FrameOf(app_->NewDocument());
        const QRect r = frame->geometry();
        const QSize client = Client();
        const QString where = QString("%1,%2 %3x%4 in %5x%6")
                                  .arg(r.x())
                                  .arg(r.y())
                                  .arg(r.width())
                                  .arg(r.height())
                                  .arg(client.width())
                                  .arg(client.height());
        // Its scroll bars and its lower right corner are within reach.
        QVERIFY2(QRect(QPoint(0, 0), client).contains(r), qPrintable(where));
        // A size is cut only where it exceeds the workspace: 4000 by 3000 becomes the whole client
        // area, while 300 by 200 is moved without being resized.
        QCOMPARE(r.size(), stored.size().boundedTo(client));
        // Each axis is judged on its own: one that already fitted must keep its stored coordinate,
        // even when the other had to move. right() and bottom() name the last pixel inside the
        // rectangle, hence the strict comparison.
        if (stored.x() >= 0 && stored.right() < client.width()) QCOMPARE(r.x(), stored.x());
        if (stored.y() >= 0 && stored.bottom() < client.height()) QCOMPARE(r.y(), stored.y());
    }

    void aCascadedTableWindowStaysInsideTheWorkspace() {
        const QSize client = Client();
        // A strip along the bottom edge over the full width leaves no room for the usual step down
        // and to the right at the same size.
        app_->Placements().mainFrame =
            FramePlacement{0, client.height() - 200, client.width(), 200};
        CDocumentFrame* first = FrameOf(app_->NewDocument());
        QCOMPARE(first->geometry(), QRect(0, client.height() - 200, client.width(), 200));
        CDocumentFrame* second = FrameOf(app_->NewDocument());
        const QRect r = second->geometry();
        // The exact place is left open: the second window need only have another corner from the
        // first and lie inside the workspace.
        QVERIFY(r.topLeft() != first->geometry().topLeft());
        QVERIFY2(QRect(QPoint(0, 0), client).contains(r),
                 qPrintable(
                     QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
    }

    void windowTileAndARestartKeepTheTableReachable() {
        // Tile, drag the table window down past the bottom, exit and start again.
        QVERIFY(Main()->Dispatch(cmd::kWindowTile));
        CDocumentFrame* frame = FrameOf(app_->Documents().front());
        // Leaves at most the top 40 pixels of the frame in view. The next check shows that the
        // move alone updates the remembered placement, without the window being closed.
        frame->move(frame->x(), Client().height() - 40);
        QCOMPARE(app_->Placements().mainFrame.y, Client().height() - 40);
        // The first application is destroyed before the next is made. The assignment alone would
        // construct the second one while the first still existed.
        app_.reset();
        app_ = std::make_unique<CLarkspurApp>();
        QVERIFY(app_->InitInstance({}));
        // The same size as in init, so the stored y again lies 40 pixels above the workspace's
        // bottom edge and the new frame has to be brought back inside.
        Main()->resize(900, 700);
        QCoreApplication::processEvents();
        CDocumentFrame* again = FrameOf(app_->NewDocument());
        QVERIFY(QRect(QPoint(0, 0), Client()).contains(again->geometry()));
    }
};

LARKSPUR_GUI_TEST_MAIN(WindowMenuTest)
#include "window_menu_test.moc"
