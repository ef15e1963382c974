// Every shortcut a menu entry shows after its tab is that entry's own key: pressing it in the
// main window sends the entry's command, in both menus, whatever entries the menus hold.

#include <QHeaderView>
#include <QMdiArea>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>

#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/app/menu_and_toolbar_tables.h"
#include "gui/base/command_ids.h"
#include "gui/editor/larkspur_view.h"
#include "gui/editor/my_cug.h"
#include "gui/graphical/graphical_input.h"
#include "gui/graphical/graphical_input_child.h"
#include "gui/views/entry_pane_picture.h"
#include "gui_test_support.h"

using namespace larkspur;
using namespace larkspur::gui;

namespace {

// Closes every modal dialog that a command opens (file, print, option and message dialogs).
class ModalDismisser : public QObject {
  public:
    ModalDismisser() {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->done(QDialog::Rejected);
        });
        timer_.start();
    }

  private:
    QTimer timer_;
};

struct ShownKey {
    QAction* action;
    QKeySequence keys;
};

QList<ShownKey> ShownKeys(CMainFrame& main) {
    QList<ShownKey> keys;
    for (QMenu* menu : main.MenuBarMenus()) {
        for (QAction* action : menu->actions()) {
            const QKeySequence shown = ShortcutShownIn(action->text());
            if (!shown.isEmpty()) keys.append({action, shown});
        }
    }
    return keys;
}

}  // namespace

class MenuShortcutsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CLarkspurApp> app_;
    QTemporaryDir dir_;
    CDocumentSession* recording_ = nullptr;

    CMainFrame& Main() { return *app_->MainFrame(); }
    CDocumentFrame* TableFrame() { return recording_->Frames().front(); }
    CLarkspurView& TableView() { return *qobject_cast<CLarkspurView*>(TableFrame()->View()); }

    // Back to the recording's table window alone, with the state the command needs to be
    // enabled: a row for Remove Row, a column for Remove Column, a step to undo for Undo,
    // an undone step for Redo.
    void Prepare(int id) {
        for (CDocumentFrame* frame : Main().DocumentFrames()) {
            if (frame != TableFrame()) frame->CloseWithoutPrompt();
        }
        QTRY_COMPARE(Main().DocumentFrames().size(), 1);
        Main().MdiArea()->setActiveSubWindow(TableFrame());
        MyCug& grid = TableView().grid();
        if (id == cmd::kRemoveRow) {
            QHeaderView* side = grid.verticalHeader();
            QTest::mouseClick(side->viewport(), Qt::LeftButton, {},
                              QPoint(side->width() / 2, side->sectionViewportPosition(6) + 10));
        }
        if (id == cmd::kRemoveColumn) {
            QHeaderView* top = grid.horizontalHeader();
            QTest::mouseClick(top->viewport(), Qt::LeftButton, {},
                              QPoint(top->sectionViewportPosition(2) + 10, top->height() / 2));
        }
        if (id == cmd::kEditUndo) QVERIFY(Main().Dispatch(cmd::kInterpolateAll));
        if (id == cmd::kEditRedo) {
            QVERIFY(Main().Dispatch(cmd::kInterpolateAll));
            QVERIFY(Main().Dispatch(cmd::kEditUndo));
        }
    }

    // Presses every key shown in the current menu; returns the keys that sent their entry. With
    // allEnabled every entry must be enabled after prepare and send its command; otherwise a
    // key sends its entry exactly when the entry is enabled.
    QStringList PressEveryShownKey(const std::function<void(int)>& prepare,
                                   bool allEnabled = true) {
        QStringList pressed;
        const QList<ShownKey> keys = ShownKeys(Main());
        for (const ShownKey& key : keys) {
            const int id = key.action->data().toInt();
            const QString name = key.keys.toString() + " of " + key.action->text();
            // The entry's action itself carries the key it shows.
            [&] { QCOMPARE(key.action->shortcut(), key.keys); }();
            prepare(id);
            // A closed dialog may have left no window active.
            Main().activateWindow();
            if (!QTest::qWaitForWindowActive(&Main())) {
                QTest::qFail("the main window cannot be activated", __FILE__, __LINE__);
                return pressed;
            }
            Main().UpdateCommandUi();
            const bool enabled = key.action->isEnabled();
            if (allEnabled && !enabled) {
                QTest::qFail(qPrintable(name + " is disabled"), __FILE__, __LINE__);
                return pressed;
            }
            QSignalSpy triggered(key.action, &QAction::triggered);
            QWidget* target = QApplication::focusWidget();
            QTest::keySequence(target != nullptr ? target : &Main(), key.keys);
            if (triggered.count() != (enabled ? 1 : 0)) {
                QTest::qWait(50);
                QTest::qFail(qPrintable(name + (enabled ? " did not send its command"
                                                        : " sent the command of a disabled entry")),
                             __FILE__, __LINE__);
                return pressed;
            }
            if (enabled) pressed << key.keys.toString();
        }
        return pressed;
    }

  private slots:
    void init() {
        QSettings().clear();
        app_ = std::make_unique<CLarkspurApp>();
        QVERIFY(app_->InitInstance({}));
        const QString wave = test::WriteToneWave(dir_.filePath("tone.wav"), 11025, 300, 200);
        recording_ = app_->OpenDocumentFile(wave);
        QVERIFY(recording_ != nullptr);
        Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
    }
    void cleanup() {
        for (CDocumentSession* document : app_->Documents()) document->Doc().modified = false;
        app_.reset();
    }

    void everyKeyShownInTheDocumentMenuSendsItsEntry() {
        ModalDismisser dismisser;
        QCOMPARE(Main().CurrentMenu(), MenuBar::Document);
        const QStringList pressed = PressEveryShownKey([this](int id) { Prepare(id); });
        if (QTest::currentTestFailed()) return;
        // At least the keys the menus have shown from the start.
        for (const char* key :
             {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+P", "Ctrl+Z", "Ctrl+Y", "Ctrl+U",
              "Ctrl+J", "Ctrl+I", "Ctrl+K", "Ctrl+L", "Ctrl+A", "Ctrl+F", "Ctrl+D",
              "Ctrl+B", "Ctrl+T", "Ctrl+G", "Ctrl+1", "Ctrl+2", "Ctrl+3"}) {
            QVERIFY2(pressed.contains(key), key);
        }
    }

    void theDataEntryKeysOpenTheGraphicalWindowInItsMode() {
        for (const auto& [key, mode] :
             {std::pair{Qt::Key_F, kGraphicalMode}, std::pair{Qt::Key_D, kTracingMode}}) {
            Prepare(0);
            QCOMPARE(FindGraphicalEntry(*recording_), nullptr);
            QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
            CGraphicalInputChild* child = FindGraphicalEntry(*recording_);
            QVERIFY(child != nullptr);
            QCOMPARE(child->GraphicalView()->Mode(), mode);
            QCOMPARE(Main().MdiArea()->activeSubWindow(), child);
        }
    }

    void inTheGraphicalWindowTheKeysOfItsEnabledEntriesWork() {
        ModalDismisser dismisser;
        const auto graphicalActive = [this](int id) {
            Prepare(id);
            QVERIFY(Main().Dispatch(cmd::kGraphical));
            CGraphicalInputChild* child = FindGraphicalEntry(*recording_);
            QVERIFY(child != nullptr);
            Main().MdiArea()->setActiveSubWindow(child);
            child->GraphicalView()->setFocus();
        };
        const QStringList pressed = PressEveryShownKey(graphicalActive, false);
        if (QTest::currentTestFailed()) return;
        // The play keys work here too; the keys of entries disabled here (the table's own
        // commands) send nothing, as their greyed entries say.
        for (const char* key : {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+1", "Ctrl+2", "Ctrl+3"})
            QVERIFY2(pressed.contains(key), key);
    }

    void everyKeyShownInTheMenuWithoutADocumentSendsItsEntry() {
        ModalDismisser dismisser;
        const auto closeAll = [this](int) {
            for (CDocumentSession* document : app_->Documents()) document->Doc().modified = false;
            app_->CloseAllDocuments();
            QTRY_COMPARE(Main().CurrentMenu(), MenuBar::NoDocument);
        };
        closeAll(0);
        const QStringList pressed = PressEveryShownKey(closeAll);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(pressed, (QStringList{"Ctrl+N", "Ctrl+O"}));
    }

    void aKeyActsOnTheSelectionMadeJustBefore() {
        // Remove Row is enabled by a row selection; its key works at once, before any timer
        // has refreshed the menus.
        Prepare(cmd::kRemoveRow);
        const int shownBefore = recording_->Doc().currentChannel.rowCount;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(recording_->Doc().currentChannel.rowCount, shownBefore - 1);
    }
};

LARKSPUR_GUI_TEST_MAIN(MenuShortcutsTest)
#include "menu_shortcuts_test.moc"
