/*
 * Builds the main window and carries each command from a menu, tool button or key to the object
 * that answers it. An action holds only a command id; Dispatch offers that id along Route, from
 * the active view outwards to the application, and the first target that knows the command
 * decides. UpdateCommandUi asks the same route for enabled and checked states, on a timer, on
 * activation and just before a menu key is matched. Two sets of menus are built once, and
 * OnSubWindowsChanged swaps them as the first frame comes or the last one goes.
 */
#include "gui/app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "gui/app/app_strings.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/menu_and_toolbar_tables.h"
#include "gui/app/resources_init.h"
#include "gui/base/command_ids.h"

namespace larkspur::gui {

namespace {
// Four refreshes a second, for changes of state that reach this window by no signal.
constexpr int kUpdateIntervalMs = 250;
constexpr const char* kRecentPlaceholder = QT_TRANSLATE_NOOP("CommandTable", "Recent File");
}  // namespace

CMainFrame::CMainFrame(CLarkspurApp& app) : app_(app) {
    InitResources();
    setWindowTitle(tr(kAppName));
    setWindowIcon(QIcon(":/icons/larkspur.svg"));
    setAcceptDrops(true);
    mdiArea_ = new QMdiArea(this);
    setCentralWidget(mdiArea_);
    // The order matters. BuildAccelerators leaves out the keys that BuildMenus has collected in
    // menuShortcuts_, and ShowMenu refreshes the states, for which the tool bar must already
    // exist. The application has not stored its pointer to this window yet, so app_.MainFrame() is
    // still null throughout.
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    BuildAccelerators();
    ShowMenu(MenuBar::NoDocument);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { UpdateCommandUi(); });
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUi);
    timer->start(kUpdateIntervalMs);
    // Installed on the application object, the filter sees a key press whichever widget has the
    // focus.
    QCoreApplication::instance()->installEventFilter(this);
}

// The loop looks for a frame afresh each time instead of walking a list, since deleting one may
// let events through that delete another.
CMainFrame::~CMainFrame() {
    QCoreApplication::instance()->removeEventFilter(this);
    // The frames go while this window is still whole: stopping a sound output lets pending
    // events through, and a menu refresh among them must not meet a half-destroyed window.
    shuttingDown_ = true;
    while (CDocumentFrame* frame = findChild<CDocumentFrame*>()) delete frame;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // A key of a menu entry acts only while the entry is enabled, and the enabled states are
    // refreshed on a timer: the selection may have changed since. The states are brought up to
    // date before the key is matched against the shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only keys that belong to a menu entry cost a refresh; ordinary typing does not. The
        // event itself is passed on, so the shortcut is then matched against fresh states.
        if (menuShortcuts_.contains(QKeySequence(key->keyCombination()))) UpdateCommandUi();
    }
    return QMainWindow::eventFilter(watched, event);
}

QAction* CMainFrame::MakeCommandAction(const QString& text, int commandId, QObject* owner) {
    auto* action = new QAction(text, owner);
    // The id travels in the action's data, where the triggered handler, UpdateCommandUi and
    // FillRecentFiles read it.
    action->setData(commandId);
    if (const auto prompt = PromptFor(commandId)) {
        action->setStatusTip(prompt->status);
        if (!prompt->toolTip.isEmpty()) action->setToolTip(prompt->toolTip);
    }
    // Only these two carry a check mark; IsCommandChecked gives its state.
    if (commandId == cmd::kViewToolbar || commandId == cmd::kViewStatusBar) {
        action->setCheckable(true);
    }
    connect(action, &QAction::triggered, this, [this, action] {
        // The command may delete the action that started it, for instance by closing the window.
        // The guard shows whether it survived, and the prompt is copied beforehand so that it can
        // still be compared.
        const QPointer<QAction> guard(action);
        const QString prompt = action->statusTip();
        Dispatch(action->data().toInt());
        // The entry's prompt, shown while it was highlighted, goes once the command is done
        // (a notice the command put there stays).
        if (guard && !app_.QuitRequested() && !prompt.isEmpty() &&
            statusBar()->currentMessage() == prompt)
            statusBar()->clearMessage();
    });
    return action;
}

void CMainFrame::BuildMenus() {
    const auto build = [this](const std::vector<DropDownMenu>& dropDowns, QList<QMenu*>& menus,
                              QHash<int, QAction*>& actions) {
        for (const DropDownMenu& dropDown : dropDowns) {
            auto* menu = new QMenu(CommandText(dropDown.title), this);
            bool windowMenu = false;
            for (const MenuEntry& entry : dropDown.entries) {
                const QString text = CommandText(entry.text);
                QAction* action = MakeCommandAction(text, entry.id, menu);
                // The Window menu is known by its Cascade entry, not by its title, which may be
                // translated.
                if (entry.id == cmd::kWindowCascade) windowMenu = true;
                const QKeySequence shown = ShortcutShownIn(text);
                if (!shown.isEmpty()) {
                    action->setShortcut(shown);
                    menuShortcuts_.insert(shown);
                }
                menu->addAction(action);
                actions.insert(entry.id, action);
                if (entry.hiddenWhenUnmapped) hiddenWhenUnmapped_.append(action);
                if (entry.separatorAfter) menu->addSeparator();
            }
            connect(menu, &QMenu::aboutToShow, this, [this, menu, windowMenu] {
                // The first menu of either set holds the recent files. value(0) gives null for an
                // empty list, which matches no menu.
                if (menu == noDocumentMenus_.value(0) || menu == documentMenus_.value(0)) {
                    FillRecentFiles(menu);
                }
                if (windowMenu) FillWindowList(menu);
                // Comes after the filling, so that the entries just added get their enabled states
                // before the menu is seen.
                UpdateCommandUi();
            });
            menus.append(menu);
        }
    };
    build(NoDocumentMenu(), noDocumentMenus_, noDocumentActions_);
    build(DocumentMenu(), documentMenus_, documentActions_);
}

void CMainFrame::FillRecentFiles(QMenu* fileMenu) {
    // The placeholder entry becomes the first file; the others follow it.
    QAction* first = nullptr;
    // actions() returns a copy, so entries can be removed inside the loop. Everything from the
    // last filling goes except the first entry, which stays to mark the place.
    for (QAction* action : fileMenu->actions()) {
        const int id = action->data().toInt();
        if (id == cmd::kFileMruFirst) first = action;
        if (id > cmd::kFileMruFirst && id <= kFileMruLast) {
            fileMenu->removeAction(action);
            action->deleteLater();
        }
    }
    if (first == nullptr) return;
    const QStringList files = app_.RecentFiles();
    // The placeholder keeps its id, and the application reports it disabled because index 0 is not
    // below a count of 0.
    if (files.isEmpty()) {
        first->setText(CommandText(kRecentPlaceholder));
        return;
    }
    first->setText(QStringLiteral("&1 %1").arg(files.first()));
    const QList<QAction*> all = fileMenu->actions();
    const qsizetype at = all.indexOf(first) + 1;
    // The new entries all go before the same action, which keeps their order: the second file
    // appears as 2 with id kFileMruFirst + 1, then the third as 3. Null, when the first entry is
    // the menu's last, makes insertAction append.
    QAction* before = at < all.size() ? all[at] : nullptr;
    for (qsizetype i = 1; i < files.size(); ++i) {
        QAction* action = MakeCommandAction(QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]),
                                            cmd::kFileMruFirst + static_cast<int>(i), fileMenu);
        fileMenu->insertAction(before, action);
    }
}

void CMainFrame::FillWindowList(QMenu* windowMenu) {
    // The separator is in this list too and goes with the entries. The list is emptied at once,
    // because UpdateCommandUi looks actions up in it and the old ones are about to be deleted.
    for (QAction* action : windowListActions_) {
        windowMenu->removeAction(action);
        action->deleteLater();
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList();
    if (windows.isEmpty()) return;
    windowListActions_.append(windowMenu->addSeparator());
    QMdiSubWindow* active = mdiArea_->activeSubWindow();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows[i];
        // The first nine are chosen with their digit.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QString::number(i + 1);
        QAction* action = windowMenu->addAction(number + ' ' + window->windowTitle());
        action->setCheckable(true);
        action->setChecked(window == active);
        // The window may be closed before the entry is chosen; the entry then does nothing.
        const QPointer<QMdiSubWindow> target(window);
        connect(action, &QAction::triggered, this, [this, target] {
            if (target) mdiArea_->setActiveSubWindow(target);
        });
        windowListActions_.append(action);
    }
}

void CMainFrame::BuildToolBar() {
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName("toolBar");
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setMovable(true);
    for (int id : ToolbarButtons()) {
        // An id of 0 in the table stands for a separator.
        if (id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        const auto prompt = PromptFor(id);
        QAction* action = MakeCommandAction(prompt ? prompt->toolTip : QString(), id, toolBar_);
        action->setIcon(QIcon(ToolbarIcon(id)));
        toolBar_->addAction(action);
        toolbarActions_.insert(id, action);
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
}

void CMainFrame::BuildStatusBar() {
    messagePane_ = new QLabel(tr("Ready"));
    messagePane_->setObjectName("messagePane");
    // Added as an ordinary widget, not a permanent one: a temporary message covers it, and it
    // shows again once the message is cleared.
    statusBar()->addWidget(messagePane_, 1);
    // A notice longer than the bar is cut off where the bar ends: the whole of it is the bar's
    // tool tip while it is shown, to be read on hovering.
    connect(statusBar(), &QStatusBar::messageChanged, this,
            [this](const QString& message) { statusBar()->setToolTip(message); });
    // The lock-key indicators; Qt does not report the lock states, so they stay blank.
    for (const char* name : {QT_TR_NOOP("CAP"), QT_TR_NOOP("NUM"), QT_TR_NOOP("SCRL")}) {
        auto* pane = new QLabel;
        pane->setObjectName(name);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        // The pane holds no text, so its width is reserved from the name it stands for, plus 8
        // pixels: a name 30 pixels wide gives at least 38.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(tr(name)) + 8);
        pane->setToolTip(tr(name));
        statusBar()->addPermanentWidget(pane);
        indicatorPanes_.append(pane);
    }
}

void CMainFrame::BuildAccelerators() {
    for (const Accelerator& accelerator : AcceleratorTable()) {
        // A second action for a key that a menu entry serves would make the key ambiguous.
        if (menuShortcuts_.contains(accelerator.keys)) continue;
        QAction* action = MakeCommandAction(QString(), accelerator.id, this);
        action->setShortcut(accelerator.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // With an empty tip the triggered handler leaves the status bar alone, as no prompt was
        // highlighted for a bare key.
        action->setStatusTip(QString());
        addAction(action);
    }
}

void CMainFrame::ShowMenu(MenuBar menuBar) {
    if (shownMenu_ == menuBar) return;
    shownMenu_ = menuBar;
    currentMenu_ = menuBar;
    // This only takes the menus off the bar. They are children of this window and are put back
    // when their set is shown again.
    this->menuBar()->clear();
    for (QMenu* menu : MenuBarMenus()) {
        this->menuBar()->addMenu(menu);
    }
    UpdateCommandUi();
}

QList<QMenu*> CMainFrame::MenuBarMenus() const {
    return currentMenu_ == MenuBar::NoDocument ? noDocumentMenus_ : documentMenus_;
}

QAction* CMainFrame::MenuAction(int commandId) const {
    // Null when the shown set has no entry for the command.
    return (currentMenu_ == MenuBar::NoDocument ? noDocumentActions_ : documentActions_)
        .value(commandId);
}

QAction* CMainFrame::ToolbarAction(int commandId) const {
    return toolbarActions_.value(commandId);
}

CDocumentFrame* CMainFrame::ActiveDocumentFrame() const {
    QMdiSubWindow* window = mdiArea_->activeSubWindow();
    // activeSubWindow is null while the program itself is not the active one; currentSubWindow
    // still names the frame that commands should reach.
    if (window == nullptr) window = mdiArea_->currentSubWindow();
    return dynamic_cast<CDocumentFrame*>(window);
}

QList<CDocumentFrame*> CMainFrame::DocumentFrames() const {
    QList<CDocumentFrame*> frames;
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        if (auto* frame = dynamic_cast<CDocumentFrame*>(window)) frames.append(frame);
    }
    return frames;
}

void CMainFrame::AddDocumentFrame(CDocumentFrame* frame) {
    mdiArea_->addSubWindow(frame);
    frame->Session().UpdateCaptions();
    QSize client = mdiArea_->viewport()->size();
    // Before the first layout the viewport can be tiny. One of 80 by 300 pixels is not used for
    // placing; the size of the whole workspace is taken instead.
    if (client.width() < 100 || client.height() < 100) client = mdiArea_->size();
    frame->ApplyPlacement(client);
    if (frame->Kind() == FrameKind::Table) {
        // A new table frame does not hide another one that sits at the same place.
        QList<QPoint> occupied;
        for (CDocumentFrame* other : DocumentFrames()) {
            if (other != frame && other->Kind() == FrameKind::Table && other->isVisible())
                occupied.append(other->geometry().topLeft());
        }
        frame->CascadeAwayFrom(occupied, client);
    }
    // Queued, because destroyed is emitted from within the frame's destructor; the window count is
    // taken only after that has finished.
    connect(frame, &QObject::destroyed, this, &CMainFrame::OnSubWindowsChanged,
            Qt::QueuedConnection);
    frame->show();
    mdiArea_->setActiveSubWindow(frame);
    OnSubWindowsChanged();
}

void CMainFrame::OnSubWindowsChanged() {
    ShowMenu(mdiArea_->subWindowList().isEmpty() ? MenuBar::NoDocument : MenuBar::Document);
    UpdateCommandUi();
}

// The order is the rule of precedence: view, document, frame, main window, application. A view
// that is no command target is left out, and without an active frame only the last two remain. The
// const_cast is needed because callers also run commands through this list.
std::vector<CommandTarget*> CMainFrame::Route() const {
    std::vector<CommandTarget*> route;
    if (CDocumentFrame* frame = ActiveDocumentFrame()) {
        if (auto* view = dynamic_cast<CommandTarget*>(frame->View())) route.push_back(view);
        route.push_back(&frame->Session());
        route.push_back(frame);
    }
    route.push_back(const_cast<CMainFrame*>(this));
    route.push_back(&app_);
    return route;
}

bool CMainFrame::IsEnabled(int commandId) const {
    for (CommandTarget* target : Route()) {
        // The first target with an answer decides, even when it says no. A command that nobody
        // knows is disabled.
        if (const auto enabled = target->IsCommandEnabled(commandId)) return *enabled;
    }
    return false;
}

bool CMainFrame::Dispatch(int commandId) {
    for (CommandTarget* target : Route()) {
        // Asked again at the moment of the command, since the state shown may be up to a quarter
        // of a second old. A target that knows the command but has it disabled ends the search;
        // those behind it are not tried.
        const auto enabled = target->IsCommandEnabled(commandId);
        if (!enabled) continue;
        if (!*enabled) return false;
        // The handler may close frames and release documents, so the pointers in the route are not
        // used after this call.
        const bool handled = target->HandleCommand(commandId);
        // The command may have closed the main window's last frame or quit the program.
        if (!app_.QuitRequested()) QTimer::singleShot(0, this, &CMainFrame::UpdateCommandUi);
        return handled;
    }
    return false;
}

void CMainFrame::UpdateCommandUi() {
    // During destruction the frames and their views are going away, and a route through them must
    // not be built.
    if (shuttingDown_) return;
    // Built once and used for every action in this refresh.
    const std::vector<CommandTarget*> route = Route();
    const auto stateOf = [&route](int id, bool& mapped, std::optional<bool>& checked) {
        mapped = false;
        checked.reset();
        for (CommandTarget* target : route) {
            if (const auto enabled = target->IsCommandEnabled(id)) {
                mapped = true;
                // The check mark comes from the same target that gave the enabled state, so the
                // two cannot come from different objects.
                checked = target->IsCommandChecked(id);
                return *enabled;
            }
        }
        return false;
    };
    const auto update = [&](QAction* action) {
        const int id = action->data().toInt();
        bool mapped = false;
        std::optional<bool> checked;
        action->setEnabled(stateOf(id, mapped, checked));
        if (checked) action->setChecked(*checked);
        // Hidden only when no target knows the command; one that is known but disabled stays
        // visible in grey.
        if (hiddenWhenUnmapped_.contains(action)) action->setVisible(mapped);
    };
    for (QMenu* menu : MenuBarMenus()) {
        for (QAction* action : menu->actions()) {
            // The window list's entries are no commands: they stay enabled.
            if (!action->isSeparator() && !windowListActions_.contains(action)) update(action);
        }
    }
    for (QAction* action : toolbarActions_) update(action);
}

std::optional<bool> CMainFrame::IsCommandEnabled(int commandId) const {
    switch (commandId) {
        case cmd::kViewToolbar:
        case cmd::kViewStatusBar:
        case cmd::kWindowCascade:
        case cmd::kWindowTile:
        case cmd::kWindowArrange:
            return true;
        case cmd::kWindowNew:
            // Without a frame the answer is false and not an empty value: the command is known
            // here but cannot run.
            return ActiveDocumentFrame() != nullptr;
        default:
            return std::nullopt;
    }
}

std::optional<bool> CMainFrame::IsCommandChecked(int commandId) const {
    // isHidden tells whether the bar itself was switched off; isVisible would also be false while
    // the main window is not shown.
    if (commandId == cmd::kViewToolbar) return !toolBar_->isHidden();
    if (commandId == cmd::kViewStatusBar) return !statusBar()->isHidden();
    return std::nullopt;
}

bool CMainFrame::HandleCommand(int commandId) {
    switch (commandId) {
        case cmd::kViewToolbar:
            // Toggles: a hidden bar gets setVisible(true), a shown one setVisible(false).
            toolBar_->setVisible(toolBar_->isHidden());
            return true;
        case cmd::kViewStatusBar:
            statusBar()->setVisible(statusBar()->isHidden());
            return true;
        case cmd::kWindowCascade:
            mdiArea_->cascadeSubWindows();
            return true;
        case cmd::kWindowTile:
            mdiArea_->tileSubWindows();
            return true;
        case cmd::kWindowArrange:
            ArrangeIcons();
            return true;
        case cmd::kWindowNew:
            if (CDocumentFrame* frame = ActiveDocumentFrame()) frame->Session().OpenTableFrame();
            return true;
        default:
            return false;
    }
}

void CMainFrame::ArrangeIcons() {
    // Minimized frames in a row along the bottom of the client area.
    int x = 0;
    const int bottom = mdiArea_->viewport()->height();
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        if (!window->isMinimized()) continue;
        // With a workspace 600 high and minimized frames 200 by 30, the frames land at (0, 570),
        // (200, 570), (400, 570) and so on.
        window->move(x, bottom - window->height());
        x += window->width();
    }
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The workspace appends " - [document]" while a frame is maximized; the caption stays the
    // program's name whatever document is active.
    const QString caption = tr(kAppName);
    // Setting the title raises this event once more; the comparison ends the repetition, as the
    // caption then matches.
    if (event->type() == QEvent::WindowTitleChange && windowTitle() != caption)
        setWindowTitle(caption);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!app_.QuitRequested()) {
        // All prompts are answered before any frame is closed, so one cancelled prompt leaves
        // every document open. After QuitWithoutSaving both steps are skipped.
        if (!app_.SaveAllModified()) {
            event->ignore();
            return;
        }
        app_.CloseAllDocuments();
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Web addresses are taken here as well; dropEvent opens only those that name local files.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    // Copied out first: opening a file can show a message box and run events, and the loop does
    // not depend on the drop's data by then.
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) app_.OpenDocumentFile(url.toLocalFile());
    }
}

}  // namespace larkspur::gui
