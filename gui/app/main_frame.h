#pragma once
// The main window: the MDI area with the document frames, the two menus, the toolbar, the
// status bar and the accelerators. Every command is sent along the route active view,
// document, child frame, main frame, application.

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QSet>
#include <optional>
#include <vector>

#include "gui/app/menu_and_toolbar_tables.h"
#include "gui/base/command_target.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace larkspur::gui {

class CDocumentFrame;
class CLarkspurApp;

class CMainFrame final : public QMainWindow, public CommandTarget {
    Q_OBJECT
  public:
    explicit CMainFrame(CLarkspurApp& app);
    ~CMainFrame() override;

    QMdiArea* MdiArea() const { return mdiArea_; }
    QToolBar* ToolBar() const { return toolBar_; }
    // The frame whose view gets the commands: the active document frame, if any.
    CDocumentFrame* ActiveDocumentFrame() const;
    QList<CDocumentFrame*> DocumentFrames() const;
    // Adds a frame to the MDI area at its placement and shows it.
    void AddDocumentFrame(CDocumentFrame* frame);

    // The command route, first target first.
    std::vector<CommandTarget*> Route() const;
    // Sends a command along the route; false when no target maps it or it is disabled.
    bool Dispatch(int commandId);
    // Whether the command is reachable and enabled now.
    bool IsEnabled(int commandId) const;
    // Refreshes enabled and check states of menu entries and toolbar buttons.
    void UpdateCommandUi();

    MenuBar CurrentMenu() const { return currentMenu_; }
    // The actions of the menu bar's drop-down menus as they stand (for inspection).
    QList<QMenu*> MenuBarMenus() const;
    // The action a menu entry of the current menu sends for a command (null when absent).
    QAction* MenuAction(int commandId) const;
    QAction* ToolbarAction(int commandId) const;
    QLabel* StatusMessagePane() const { return messagePane_; }
    QList<QLabel*> StatusIndicatorPanes() const { return indicatorPanes_; }

    std::optional<bool> IsCommandEnabled(int commandId) const override;
    bool HandleCommand(int commandId) override;
    std::optional<bool> IsCommandChecked(int commandId) const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildAccelerators();
    void ShowMenu(MenuBar menuBar);
    void OnSubWindowsChanged();
    void FillRecentFiles(QMenu* fileMenu);
    // The open windows after a separator at the end of the Window menu, numbered, the active one
    // checked; choosing one activates it.
    void FillWindowList(QMenu* windowMenu);
    QAction* MakeCommandAction(const QString& text, int commandId, QObject* owner);
    void ArrangeIcons();

    CLarkspurApp& app_;
    QMdiArea* mdiArea_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* messagePane_ = nullptr;
    QList<QLabel*> indicatorPanes_;
    std::optional<MenuBar> shownMenu_;
    MenuBar currentMenu_ = MenuBar::NoDocument;
    QList<QMenu*> noDocumentMenus_;
    QList<QMenu*> documentMenus_;
    // Entries per menu bar and command.
    QHash<int, QAction*> noDocumentActions_;
    QHash<int, QAction*> documentActions_;
    QHash<int, QAction*> toolbarActions_;
    QList<QAction*> hiddenWhenUnmapped_;
    QList<QAction*> windowListActions_;
    // The keys shown in the menus' entry texts, which those entries' actions carry.
    QSet<QKeySequence> menuShortcuts_;
    bool shuttingDown_ = false;
};

}  // namespace larkspur::gui
