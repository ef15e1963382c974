// The two menus, the accelerators, the toolbar and the status bar as the main window shows them,
// and the enabled states that follow the command route.

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include "app/command_ids.h"
#include "app/document_frame.h"
#include "app/document_session.h"
#include "app/larkspur_app.h"
#include "app/main_frame.h"
#include "gui_test_support.h"

using namespace larkspur;
using namespace larkspur::gui;

namespace {

// One line per entry: "text|id" or "-" for a separator, drop-down titles as "[title]".
QStringList Describe(const QList<QMenu*>& menus) {
    QStringList lines;
    for (QMenu* menu : menus) {
        lines << "[" + menu->title() + "]";
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                lines << "-";
            } else {
                lines << QStringLiteral("%1|%2").arg(action->text()).arg(action->data().toInt());
            }
        }
    }
    return lines;
}

}  // namespace

class MenusTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CLarkspurApp> app_;

  private slots:
    void init() {
        QSettings().clear();
        app_ = std::make_unique<CLarkspurApp>();
        QVERIFY(app_->InitInstance({}));
    }
    void cleanup() { app_.reset(); }

    void menu128IsShownWhileNoDocumentIsOpen() {
        CMainFrame* main = app_->MainFrame();
        main->DocumentFrames().front()->close();
        QTRY_COMPARE(main->CurrentMenuId(), 128);
        const QStringList expected = {"[&File]",
                                      "&New\tCtrl+N|57600",
                                      "&Open...\tCtrl+O|57601",
                                      "Open an audio file...|32772",
                                      "-",
                                      "P&rint Setup...|57606",
                                      "-",
                                      "Recent File|57616",
                                      "-",
                                      "E&xit|57665",
                                      "[&View]",
                                      "&Toolbar|59392",
                                      "&Status Bar|59393",
                                      "[&Help]",
                                      "Help...|57667",
                                      "&About Larkspur...|57664"};
        QCOMPARE(Describe(main->MenuBarMenus()), expected);
        QCOMPARE(main->menuBar()->actions().size(), 3);
        // The recent-file list is empty: its entry is greyed.
        main->UpdateCommandUi();
        QVERIFY(!main->MenuAction(cmd::kFileMruFirst)->isEnabled());
        QVERIFY(main->MenuAction(cmd::kFileNew)->isEnabled());
    }

    void menu129HasEveryEntryWithItsIdAndSeparators() {
        CMainFrame* main = app_->MainFrame();
        QCOMPARE(main->CurrentMenuId(), 129);
        const QStringList expected = {"[&File]",
                                      "&New Blank\tCtrl+N|57600",
                                      "-",
                                      "&Open...\tCtrl+O|57601",
                                      "Open an audio file...|32772",
                                      "-",
                                      "&Close|57602",
                                      "-",
                                      "&Save\tCtrl+S|57603",
                                      "Save &As...|57604",
                                      "Save Selected Parameters Only As...|32776",
                                      "Save All Parameters As...|32804",
                                      "Save As Audio...|32773",
                                      "-",
                                      "Save As bmp...|32793",
                                      "Save Screen As bmp...|32816",
                                      "-",
                                      "Load Configuration...|32790",
                                      "Save Configuration...|32792",
                                      "Revert to Default Configuration|32803",
                                      "-",
                                      "&Print...\tCtrl+P|57607",
                                      "Print Pre&view|57609",
                                      "P&rint Setup...|57606",
                                      "-",
                                      "Recent File|57616",
                                      "-",
                                      "E&xit|57665",
                                      "[&Edit]",
                                      "&Undo\tCtrl+Z|57643",
                                      "&Redo\tCtrl+Y|57644",
                                      "-",
                                      "Add Row...\tCtrl+U|32775",
                                      "Remove Row\tCtrl+J|32791",
                                      "-",
                                      "Add Column...\tCtrl+I|32774",
                                      "Remove Column\tCtrl+K|32777",
                                      "-",
                                      "Add/Subtract ...|32799",
                                      "Set to Default Values\tCtrl+L|32778",
                                      "-",
                                      "Select All\tCtrl+A|32779",
                                      "[&Data Entry Method]",
                                      "Graphical\tCtrl+F|32780",
                                      "Trace From Spectrogram/Pitch\tCtrl+D|32781",
                                      "[&Anchors]",
                                      "Add to Selection|32794",
                                      "-",
                                      "Remove from Selection|32795",
                                      "Remove All|32798",
                                      "[&Interpolation]",
                                      "Interpolate Selection|32796",
                                      "Interpolate All\tCtrl+B |32797",
                                      "[&Play]",
                                      "Play Current\tCtrl+1|32784",
                                      "Play Previous\tCtrl+2|32785",
                                      "-",
                                      "Play Audio\tCtrl+3|32786",
                                      "[&Options]",
                                      "File...|32787",
                                      "Parameters...|32788",
                                      "-",
                                      "FFT/LPC...|32801",
                                      "Spectrogram...|32789",
                                      "Pitch...|32771",
                                      "[&View]",
                                      "&Toolbar|59392",
                                      "&Status Bar|59393",
                                      "[&Window]",
                                      "&New Window|57648",
                                      "&Cascade|57650",
                                      "&Tile|57651",
                                      "&Arrange Icons|57649",
                                      "[&Help]",
                                      "Help...|57667",
                                      "&About Larkspur...|57664"};
        QCOMPARE(Describe(main->MenuBarMenus()), expected);
    }

    void enabledStatesFollowTheRoute() {
        CMainFrame* main = app_->MainFrame();
        main->UpdateCommandUi();
        // Always enabled on the document's route.
        for (int id : {cmd::kFileNew,
                       cmd::kFileOpen,
                       cmd::kOpenAudioFile,
                       cmd::kFileClose,
                       cmd::kFileSave,
                       cmd::kFileSaveAs,
                       cmd::kSaveSelectedParameters,
                       cmd::kSaveAllParameters,
                       cmd::kSaveAsAudio,
                       cmd::kSaveAsBmp,
                       cmd::kSaveScreenAsBmp,
                       cmd::kLoadConfiguration,
                       cmd::kSaveConfiguration,
                       cmd::kRevertConfiguration,
                       cmd::kAppExit,
                       cmd::kPlayCurrent,
                       cmd::kPlayPrevious,
                       cmd::kViewToolbar,
                       cmd::kViewStatusBar,
                       cmd::kWindowNew,
                       cmd::kWindowCascade,
                       cmd::kWindowTile,
                       cmd::kWindowArrange,
                       cmd::kHelp,
                       cmd::kAppAbout}) {
            QVERIFY2(main->MenuAction(id)->isEnabled(), qPrintable(QString::number(id)));
        }
        // No recording loaded, no recent file yet.
        QVERIFY(!main->MenuAction(cmd::kPlayAudio)->isEnabled());
        QVERIFY(!main->ToolbarAction(cmd::kPlayAudio)->isEnabled());
        QVERIFY(!main->MenuAction(cmd::kFileMruFirst)->isEnabled());
        // The check marks of the View entries follow the bars.
        QVERIFY(main->MenuAction(cmd::kViewToolbar)->isChecked());
        QVERIFY(main->Dispatch(cmd::kViewToolbar));
        main->UpdateCommandUi();
        QVERIFY(main->ToolBar()->isHidden());
        QVERIFY(!main->MenuAction(cmd::kViewToolbar)->isChecked());
    }

    void aRecordingEnablesPlayAudio() {
        CMainFrame* main = app_->MainFrame();
        QTemporaryDir dir;
        const QString wave = test::WriteToneWave(dir.filePath("tone.wav"), 11025, 300, 440);
        QVERIFY(app_->OpenDocumentFile(wave) != nullptr);
        main->UpdateCommandUi();
        QVERIFY(main->MenuAction(cmd::kPlayAudio)->isEnabled());
        QVERIFY(main->ToolbarAction(cmd::kPlayAudio)->isEnabled());
        // The first document's window is not affected.
        main->MdiArea()->setActiveSubWindow(main->DocumentFrames().front());
        main->UpdateCommandUi();
        QVERIFY(!main->MenuAction(cmd::kPlayAudio)->isEnabled());
        QVERIFY(main->MenuAction(cmd::kFileMruFirst)->isEnabled());
    }

    void theAcceleratorTableSendsItsCommands() {
        CMainFrame* main = app_->MainFrame();
        QMap<QString, int> table;
        for (QAction* action : main->actions()) {
            if (!action->shortcut().isEmpty()) {
                table.insert(action->shortcut().toString(), action->data().toInt());
            }
        }
        const QMap<QString, int> expected = {
            {"Ctrl+N", 57600},    {"Ctrl+O", 57601},   {"Ctrl+S", 57603},
            {"Ctrl+P", 57607},    {"Ctrl+Z", 57643},   {"Ctrl+X", 57635},
            {"Ctrl+C", 57634},    {"Ctrl+V", 57637},   {"Alt+Backspace", 57643},
            {"Shift+Del", 57635}, {"Ctrl+Ins", 57634}, {"Shift+Ins", 57637},
            {"F6", 57680},        {"Shift+F6", 57681}};
        QCOMPARE(table, expected);
        // Menu entries carry no shortcuts of their own: Ctrl+U is only a hint in a menu text.
        for (QMenu* menu : main->MenuBarMenus()) {
            for (QAction* action : menu->actions()) QVERIFY(action->shortcut().isEmpty());
        }
        // Ctrl+N makes a new blank table.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTest::keyClick(main, Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(app_->Documents().size(), std::size_t{2});
        // Ctrl+U is only a hint: no Add Row dialog comes up.
        QTest::keyClick(main, Qt::Key_U, Qt::ControlModifier);
        QTest::qWait(50);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(app_->Documents().back()->Title(), QString("Larkspur2"));
        QCOMPARE(main->DocumentFrames().size(), 2);
        QCOMPARE(main->windowTitle(), QString("Larkspur"));
    }

    void theToolbarHasItsButtonsInOrderWithIconsAndTips() {
        CMainFrame* main = app_->MainFrame();
        QStringList buttons;
        for (QAction* action : main->ToolBar()->actions()) {
            if (action->isSeparator()) {
                buttons << "|";
                continue;
            }
            buttons << QString::number(action->data().toInt());
            QVERIFY2(!action->icon().pixmap(16, 16).isNull(), qPrintable(buttons.last()));
        }
        QCOMPARE(buttons.join(' '), QString("57600 57601 32772 57603 57607 | 57643 57635 57634 "
                                            "57637 32775 32791 32774 32777 | 32780 32781 | "
                                            "32784 32785 32786 | "
                                            "57664 57667"));
        QCOMPARE(main->ToolbarAction(cmd::kRemoveRow)->toolTip(), QString("Romove a row"));
        QCOMPARE(main->ToolbarAction(cmd::kRemoveRow)->statusTip(), QString("Remove a row"));
        QCOMPARE(main->MenuAction(cmd::kInterpolateAll)->statusTip(),
                 QString("Interpolate all the data between the anchor cells in the table."));
        QCOMPARE(main->MenuAction(cmd::kSelectAll)->statusTip(), QString("Select all"));
    }

    void theStatusBarShowsReadyAndItsPanes() {
        CMainFrame* main = app_->MainFrame();
        QCOMPARE(main->StatusMessagePane()->text(), QString("Ready"));
        QStringList panes;
        for (QLabel* pane : main->StatusIndicatorPanes()) panes << pane->objectName();
        QCOMPARE(panes, (QStringList{"CAP", "NUM", "SCRL"}));
        // A highlighted entry's prompt shows while it is highlighted, then "Ready" comes back.
        main->MenuAction(cmd::kPlayCurrent)->showStatusText(main);
        QCOMPARE(main->statusBar()->currentMessage(), QString("Play current synthesized file"));
        QVERIFY(main->StatusMessagePane()->isHidden());
        main->statusBar()->clearMessage();
        QVERIFY(!main->StatusMessagePane()->isHidden());
    }

    void optionEntriesOfAbsentWindowsStayHidden() {
        CMainFrame* main = app_->MainFrame();
        main->UpdateCommandUi();
        for (int id : {cmd::kOptionsFftLpc, cmd::kOptionsSpectrogram, cmd::kOptionsPitch}) {
            QCOMPARE(main->MenuAction(id)->isVisible(), main->IsEnabled(id));
        }
    }
};

LARKSPUR_GUI_TEST_MAIN(MenusTest)
#include "menus_test.moc"
