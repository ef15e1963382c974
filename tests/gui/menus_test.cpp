// The two menus, the accelerators, the toolbar and the status bar as the main window shows them,
// and the enabled states that follow the command route.

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <functional>

#include "analysis/analysis_panes.h"
#include "editing/selection.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/fft_lpc_frame.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/app/spectrogram_frame.h"
#include "gui/app/menu_and_toolbar_tables.h"
#include "gui/base/command_ids.h"
#include "gui/editor/larkspur_view.h"
#include "gui/editor/my_cug.h"
#include "gui/graphical/graphical_input_child.h"
#include "gui_test_support.h"
#include "program_fixture.h"
#include "synthesis/parameter_set.h"

using namespace larkspur;
using namespace larkspur::gui;

namespace {

// What the user must see in the two menu bars, written out from the program's menu tables,
// independently of the table the program builds its menus from. One line per entry: the text
// (an ampersand before the mnemonic, "\t" before the shortcut hint), the command id, and
// whether the entry is enabled in three situations:
//   1  a fresh blank table, nothing selected, no recording, an empty recent-file list;
//   2  a recording opened (so the recent-file list has it), a whole row of its table selected;
//   3  that recording's table with a whole column selected.
// "+" enabled, "." greyed. "-" is a separator, "[title]" a drop-down. Entries and drop-downs
// marked "later" arrive with the windows they open: until then they may be absent, but when
// they are shown they must read as listed here.
constexpr const char* kDocumentMenuBar = R"(
[&File]
&New Blank\tCtrl+N                       57600 +++
-
&Open...\tCtrl+O                         57601 +++
Open an audio file...                    32772 +++
Open TextGrid...                         32850 .++
-
&Close                                   57602 +++
-
&Save\tCtrl+S                            57603 +++
Save &As...                              57604 +++
Save Selected Parameters Only As...      32776 +++
Save All Parameters As...                32804 +++
Save As Audio...                         32773 +++
-
Save As bmp...                           32793 +++
Save Screen As bmp...                    32816 +++
-
Load Configuration...                    32790 +++
Save Configuration...                    32792 +++
Revert to Default Configuration          32803 +++
-
&Print...\tCtrl+P                        57607 +++
Print Pre&view                           57609 +++
P&rint Setup...                          57606 +++
-
Recent File                              57616 .++
-
E&xit                                    57665 +++
[&Edit]
&Undo\tCtrl+Z                            57643 ...
&Redo\tCtrl+Y                            57644 ...
-
Add Row...\tCtrl+U                       32775 +++
Remove Row\tCtrl+J                       32791 .+.
-
Add Column...\tCtrl+I                    32774 +++
Remove Column\tCtrl+K                    32777 ..+
-
Add/Subtract ...                         32799 .++
Set to Default Values\tCtrl+L            32778 +++
Make Continuum...                        32840 +++
-
Select All\tCtrl+A                       32779 +++
[&Data Entry Method] later
Graphical\tCtrl+F                        32780 +++
Trace From Spectrogram/Pitch\tCtrl+D     32781 .++
[&Anchors]
Add to Selection                         32794 .++
-
Remove from Selection                    32795 .++
Remove All                               32798 +++
[&Interpolation]
Interpolate Selection                    32796 .+.
Interpolate All\tCtrl+B                  32797 +++
[&Analysis] later
FFT/LPC                                  32800 ..+
-
Spectrogram/Pitch of Synthesized File\tCtrl+T  32782 +++
Spectrogram/Pitch of Audio File\tCtrl+G  32783 .++
[&Play]
Play Current\tCtrl+1                     32784 +++
Play Previous\tCtrl+2                    32785 +++
-
Play Audio\tCtrl+3                       32786 .++
-
Stop\tEsc                                32841 +++
[&Options]
File...                                  32787 +++
Parameters...                            32788 +++
-
FFT/LPC...                               32801 +++ later
Spectrogram...                           32789 +++ later
Pitch...                                 32771 +++ later
-
Check Stimulus...                        32830 +++
[&View]
&Toolbar                                 59392 +++
&Status Bar                              59393 +++
[&Window]
&New Window                              57648 +++
&Cascade                                 57650 +++
&Tile                                    57651 +++
&Arrange Icons                           57649 +++
[&Help]
Help...                                  57667 +++
&About Larkspur...                       57664 +++
)";

// While no document is open; situation 1 is the only one.
constexpr const char* kNoDocumentMenuBar = R"(
[&File]
&New\tCtrl+N                             57600 +
&Open...\tCtrl+O                         57601 +
Open an audio file...                    32772 +
-
P&rint Setup...                          57606 +
-
Recent File                              57616 .
-
E&xit                                    57665 +
[&View]
&Toolbar                                 59392 +
&Status Bar                              59393 +
[&Help]
Help...                                  57667 +
&About Larkspur...                       57664 +
)";

// The entries of a drop-down and of the drop-downs inside it.
QList<QAction*> EntriesOf(QMenu* menu) {
    QList<QAction*> entries;
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr)
            entries << EntriesOf(action->menu());
        else
            entries << action;
    }
    return entries;
}

struct ExpectedLine {
    QString text;  // "[title]", "-" or the entry's text
    int id = 0;
    QString enabled;  // one "+" or "." per situation
    bool later = false;
};

// "Interpolate All\tCtrl+B " ends in a blank: the hint is followed by one, which the listing
// cannot show at the end of its column. It is the only entry whose text ends so.
QString EntryText(QString text) {
    text.replace("\\t", "\t");
    if (text == "Interpolate All\tCtrl+B") text += ' ';
    return text;
}

std::vector<ExpectedLine> ParseListing(const char* listing) {
    std::vector<ExpectedLine> lines;
    bool laterMenu = false;
    for (const QString& raw : QString::fromUtf8(listing).split('\n', Qt::SkipEmptyParts)) {
        ExpectedLine line;
        if (raw.startsWith('[')) {
            const qsizetype close = raw.indexOf(']');
            line.text = raw.left(close + 1);
            laterMenu = raw.mid(close + 1).trimmed() == "later";
            line.later = laterMenu;
        } else if (raw == "-") {
            line.text = "-";
            line.later = laterMenu;
        } else {
            // text, at least two blanks, id, states, optionally "later"
            static const QRegularExpression entry(R"(^(.*\S)\s{2,}(\d+) ([+.]+)( later)?$)");
            const QRegularExpressionMatch match = entry.match(raw);
            if (!match.hasMatch()) qFatal("bad listing line: %s", qPrintable(raw));
            line.text = EntryText(match.captured(1));
            line.id = match.captured(2).toInt();
            line.enabled = match.captured(3);
            line.later = laterMenu || !match.captured(4).isEmpty();
        }
        lines.push_back(line);
    }
    return lines;
}

// The menu bar as the user sees it: one line per shown entry, "[title]", "-" or "text|id".
QStringList Shown(const QList<QMenu*>& menus) {
    QStringList lines;
    for (QMenu* menu : menus) {
        lines << "[" + menu->title() + "]";
        for (QAction* action : menu->actions()) {
            if (!action->isVisible()) continue;
            lines
                << (action->isSeparator()
                        ? QStringLiteral("-")
                        : QStringLiteral("%1|%2").arg(action->text()).arg(action->data().toInt()));
        }
    }
    return lines;
}

// The listing as it must be shown: every line not marked "later", and each "later" line that
// the program already shows (a "later" drop-down comes whole, or not at all).
QStringList ExpectedShown(const std::vector<ExpectedLine>& listing, const QStringList& shown) {
    QStringList expected;
    bool dropDownShown = true;
    for (const ExpectedLine& line : listing) {
        const QString text =
            line.id == 0 ? line.text : QStringLiteral("%1|%2").arg(line.text).arg(line.id);
        if (line.text.startsWith('[')) dropDownShown = !line.later || shown.contains(text);
        if (!dropDownShown) continue;
        if (line.later && line.id != 0 && !shown.contains(text)) continue;
        expected << text;
    }
    return expected;
}

// Each shown entry's enabled state against the listing's column for the situation.
void CheckEnabledStates(CMainFrame* main, const std::vector<ExpectedLine>& listing, int situation) {
    main->UpdateCommandUi();
    int checked = 0;
    for (const ExpectedLine& line : listing) {
        if (line.id == 0) continue;
        QAction* action = main->MenuAction(line.id);
        if (action == nullptr || !action->isVisible()) {
            QVERIFY2(line.later, qPrintable(line.text + " is missing"));
            continue;
        }
        const bool expected = line.enabled.at(situation - 1) == '+';
        QVERIFY2(action->isEnabled() == expected,
                 qPrintable(QStringLiteral("%1 in situation %2: %3")
                                .arg(line.text)
                                .arg(situation)
                                .arg(expected ? "should be enabled" : "should be greyed")));
        ++checked;
    }
    QVERIFY(checked > 0);
}

CLarkspurView* ActiveTableView(CMainFrame* main) {
    return qobject_cast<CLarkspurView*>(main->ActiveDocumentFrame()->View());
}

void ClickRowHeading(CLarkspurView* view, int row) {
    QHeaderView* side = view->grid().verticalHeader();
    QTest::mouseClick(side->viewport(), Qt::LeftButton, {},
                      QPoint(side->width() / 2, side->sectionViewportPosition(row) + 5));
}

void ClickColumnHeading(CLarkspurView* view, int column) {
    QHeaderView* top = view->grid().horizontalHeader();
    QTest::mouseClick(top->viewport(), Qt::LeftButton, {},
                      QPoint(top->sectionViewportPosition(column) + 5, top->height() / 2));
}

}  // namespace

class MenusTest : public QObject, protected test::ProgramFixture {
    Q_OBJECT

  private slots:
    void init() { QVERIFY(StartProgram()); }
    void cleanup() { StopProgram(); }

    void withoutADocumentTheShortMenuBarIsShown() {
        CMainFrame* main = app_->MainFrame();
        main->DocumentFrames().front()->close();
        QTRY_COMPARE(main->CurrentMenu(), MenuBar::NoDocument);
        const auto listing = ParseListing(kNoDocumentMenuBar);
        const QStringList shown = Shown(main->MenuBarMenus());
        QCOMPARE(shown, ExpectedShown(listing, shown));
        QCOMPARE(main->menuBar()->actions().size(), 3);
        CheckEnabledStates(main, listing, 1);
    }

    void aDocumentWindowShowsTheFullMenuBar() {
        CMainFrame* main = app_->MainFrame();
        QCOMPARE(main->CurrentMenu(), MenuBar::Document);
        const QStringList shown = Shown(main->MenuBarMenus());
        QCOMPARE(shown, ExpectedShown(ParseListing(kDocumentMenuBar), shown));
        QCOMPARE(main->menuBar()->actions().size(), main->MenuBarMenus().size());
        // Each entry sends a command of its own: two entries sharing an id would both run
        // whichever command answers it first.
        QMap<int, QString> owners;
        for (const QString& line : shown) {
            const qsizetype bar = line.lastIndexOf('|');
            if (line.startsWith('[') || bar < 0) continue;
            const int id = line.mid(bar + 1).toInt();
            QVERIFY2(!owners.contains(id), qPrintable(line + " has the id of " + owners.value(id)));
            owners.insert(id, line.left(bar));
        }
    }

    void enabledStatesFollowTheDocumentAndTheSelection() {
        CMainFrame* main = app_->MainFrame();
        const auto listing = ParseListing(kDocumentMenuBar);
        CheckEnabledStates(main, listing, 1);

        QTemporaryDir dir;
        const QString wave = test::WriteToneWave(dir.filePath("tone.wav"), 11025, 300, 440);
        QVERIFY(app_->OpenDocumentFile(wave) != nullptr);
        CLarkspurView* view = ActiveTableView(main);
        QVERIFY(view != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        ClickRowHeading(view, kF1);
        QVERIFY(view->Selection().rowSelected);
        CheckEnabledStates(main, listing, 2);

        ClickColumnHeading(view, 3);
        QVERIFY(view->Selection().columnSelected);
        CheckEnabledStates(main, listing, 3);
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

    void theAcceleratorTableAndTheMenuKeysSendTheirCommands() {
        CMainFrame* main = app_->MainFrame();
        // Every key of the main window, whether an accelerator or shown in a menu entry, is
        // carried by exactly one action of the window as it stands.
        QMap<QString, int> table;
        const auto collect = [&table](QAction* action) {
            if (action->shortcut().isEmpty()) return;
            const QString key = action->shortcut().toString();
            QVERIFY2(!table.contains(key), qPrintable("two actions for " + key));
            table.insert(key, action->data().toInt());
        };
        for (QAction* action : main->actions()) collect(action);
        for (QMenu* menu : main->MenuBarMenus()) {
            for (QAction* action : menu->actions()) collect(action);
        }
        const QMap<QString, int> expected = {
            {"Ctrl+N", 57600},    {"Ctrl+O", 57601},   {"Ctrl+S", 57603},
            {"Ctrl+P", 57607},    {"Ctrl+Z", 57643},   {"Ctrl+X", 57635},
            {"Ctrl+C", 57634},    {"Ctrl+V", 57637},   {"Alt+Backspace", 57643},
            {"Shift+Del", 57635}, {"Ctrl+Ins", 57634}, {"Shift+Ins", 57637},
            {"F6", 57680},        {"Shift+F6", 57681}, {"Ctrl+Y", 57644},
            {"Ctrl+U", 32775},    {"Ctrl+J", 32791},   {"Ctrl+I", 32774},
            {"Ctrl+K", 32777},    {"Ctrl+L", 32778},   {"Ctrl+A", 32779},
            {"Ctrl+B", 32797},    {"Ctrl+1", 32784},   {"Ctrl+2", 32785},
            {"Ctrl+3", 32786}};
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(table.value(it.key()) == it.value(), qPrintable(it.key()));
        // Ctrl+N makes a new blank table.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTest::keyClick(main, Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(app_->Documents().size(), std::size_t{2});
        // Ctrl+U, shown beside "Add Row...", opens the Parameters Selection dialog.
        QString title;
        test::ModalScript script;
        script.Then([&title](QWidget* dialog) {
            title = dialog->windowTitle();
            static_cast<QDialog*>(dialog)->reject();
        });
        QTest::keyClick(main, Qt::Key_U, Qt::ControlModifier);
        QTRY_VERIFY(script.Done());
        QCOMPARE(title, QString("Parameters Selection"));
        QCOMPARE(app_->Documents().back()->Title(), QString("Larkspur2"));
        QCOMPARE(main->DocumentFrames().size(), 2);
        QCOMPARE(main->windowTitle(), QString("Larkspur"));
    }

    // Every button shows its command's tool tip, and every entry of the menu bar shown and of
    // the toolbar its command's status prompt, in the status bar while it is highlighted; a
    // command without a prompt shows none.
    void theToolbarAndTheEntriesShowTheirCommandsPrompts() {
        CMainFrame* main = app_->MainFrame();
        QStringList shown, expected;
        for (QAction* action : main->ToolBar()->actions()) {
            shown << (action->isSeparator() ? QStringLiteral("|")
                                            : QStringLiteral("%1 %2")
                                                  .arg(action->data().toInt())
                                                  .arg(action->toolTip()));
        }
        for (int id : ToolbarButtons()) {
            const auto prompt = PromptFor(id);
            QVERIFY2(id == 0 || (prompt && !prompt->toolTip.isEmpty()),
                     qPrintable(QString::number(id)));
            expected << (id == 0 ? QStringLiteral("|")
                                 : QStringLiteral("%1 %2").arg(id).arg(prompt->toolTip));
        }
        QCOMPARE(shown, expected);

        QList<QAction*> entries = main->ToolBar()->actions();
        for (QMenu* menu : main->MenuBarMenus()) entries << EntriesOf(menu);
        int prompted = 0;
        for (QAction* action : entries) {
            if (action->isSeparator() || !action->isVisible()) continue;
            const int id = action->data().toInt();
            const auto prompt = PromptFor(id);
            const QString want = prompt ? prompt->status : QString();
            QVERIFY2(action->statusTip() == want,
                     qPrintable(QStringLiteral("%1: \"%2\"").arg(id).arg(action->statusTip())));
            if (want.isEmpty()) continue;
            main->statusBar()->clearMessage();
            action->showStatusText(main);
            QCOMPARE(main->statusBar()->currentMessage(), want);
            ++prompted;
        }
        main->statusBar()->clearMessage();
        QVERIFY(prompted >= 40);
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
        QCOMPARE(buttons.join(' '),
                 QString("57600 57601 32772 57603 57607 | 57643 57635 57634 "
                         "57637 32775 32791 32774 32777 | 32780 32781 | 32800 32782 32783 | "
                         "32784 32785 32786 | "
                         "57664 57667"));
        QCOMPARE(main->ToolbarAction(cmd::kRemoveRow)->toolTip(), QString("Remove a row"));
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
        // A command chosen from a menu entry or a toolbar button does not leave its prompt
        // behind when it is done.
        for (QAction* action :
             {main->MenuAction(cmd::kSelectAll), main->ToolbarAction(cmd::kGraphical)}) {
            action->showStatusText(main);
            QVERIFY(!main->statusBar()->currentMessage().isEmpty());
            action->trigger();
            QCOMPARE(main->statusBar()->currentMessage(), QString());
            QVERIFY(!main->StatusMessagePane()->isHidden());
            QCOMPARE(main->StatusMessagePane()->text(), QString("Ready"));
        }
    }

    void analysisOptionEntriesAreShownAndEnabled() {
        CMainFrame* main = app_->MainFrame();
        main->UpdateCommandUi();
        for (int id : {cmd::kOptionsFftLpc, cmd::kOptionsSpectrogram, cmd::kOptionsPitch}) {
            QVERIFY(main->MenuAction(id)->isVisible());
            QVERIFY(main->IsEnabled(id));
        }
        // FFT/LPC follows the table's column selection.
        QVERIFY(!main->MenuAction(cmd::kFftLpc)->isEnabled());
    }

    // Esc, the key of Play > Stop, still cancels an edit in a table cell.
    void escapeInACellEditorCancelsTheEdit() {
        CMainFrame* main = app_->MainFrame();
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        CDocumentSession& session = *app_->Documents().front();
        auto* view = qobject_cast<CLarkspurView*>(session.Frames().front()->View());
        QVERIFY(view != nullptr);
        MyCug& grid = view->grid();
        const double before = session.Doc().table.GetCellValue(2, kF1);
        const QModelIndex cell = grid.model()->index(kF1, 2);
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        auto* editor = grid.findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, "999");
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!grid.IsEditing());
        QCoreApplication::processEvents();
        QCOMPARE(session.Doc().table.GetCellValue(2, kF1), before);
    }

    // From the document's graphical entry, spectrogram and FFT/LPC windows the Options entries
    // act on that document, as from its table window.
    void theOptionsMenuServesTheDocumentOfAnyOfItsWindows() {
        CMainFrame* main = app_->MainFrame();
        CDocumentSession& session = *app_->Documents().front();
        const std::vector<std::function<bool()>> openers = {
            [&] { return OpenGraphicalEntry(session, CLarkspurView::kGraphicalEntryMode); },
            [&] { return OpenSpectrogramWindow(session, *app_, kSynthesizedSignal); },
            [&] { return OpenFftLpcWindow(session, 0); },
        };
        for (const auto& open : openers) {
            QVERIFY(open());
            CDocumentFrame* frame = main->DocumentFrames().back();
            QWidget* window = frame->widget();
            main->MdiArea()->setActiveSubWindow(frame);
            QVERIFY(main->ActiveDocumentFrame() != session.Frames().front());
            main->UpdateCommandUi();
            for (int id : {cmd::kOptionsFile, cmd::kOptionsParameters, cmd::kOptionsFftLpc,
                           cmd::kOptionsSpectrogram, cmd::kOptionsPitch, cmd::kCheckStimulus}) {
                QVERIFY2(
                    main->MenuAction(id)->isEnabled(),
                    qPrintable(
                        QStringLiteral("%1 in %2").arg(id).arg(window->metaObject()->className())));
            }
            // The File options dialog opens over this document's settings.
            test::ModalScript script;
            QString title;
            script.Then([&title](QWidget* w) {
                title = w->windowTitle();
                static_cast<QDialog*>(w)->reject();
            });
            QVERIFY(main->Dispatch(cmd::kOptionsFile));
            QVERIFY(script.Done());
            QCOMPARE(title, QString("File Option"));
        }
    }
};

LARKSPUR_GUI_TEST_MAIN(MenusTest)
#include "menus_test.moc"
