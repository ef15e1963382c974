#pragma once
// The two menus, the accelerator table, the toolbar and the status prompts, as data. The main
// window builds its widgets from these tables.

#include <QKeySequence>
#include <QString>
#include <optional>
#include <vector>

#include "gui/base/command_ids.h"

namespace larkspur::gui {

// The translation context of every text in these tables. The tables hold the English texts;
// CommandText gives the text the user sees.
inline constexpr const char* kCommandTextContext = "CommandTable";
QString CommandText(const char* text);

// The recent-file list: 57616 .. 57620.
inline constexpr int kFileMruLast = cmd::kFileMruFirst + 4;

struct MenuEntry {
    const char*
        text;  // untranslated, with the mnemonic ampersand and the shortcut hint after a tab
    int id;
    bool separatorAfter = false;
    // Shown only while some target on the route maps the command (option dialogs of windows
    // that this program does not have yet).
    bool hiddenWhenUnmapped = false;
};

struct DropDownMenu {
    const char* title;
    std::vector<MenuEntry> entries;
};

// The two menu bars, valued with their resource numbers: one while no document window is open,
// one while a document window is active.
enum class MenuBar { NoDocument = 128, Document = 129 };

const std::vector<DropDownMenu>& NoDocumentMenu();
const std::vector<DropDownMenu>& DocumentMenu();

// The shortcut a menu entry shows after the tab of its text; empty when it shows none. Every
// entry's action carries this shortcut, so that a key shown in a menu does what the entry does.
QKeySequence ShortcutShownIn(const QString& entryText);

struct Accelerator {
    QKeySequence keys;
    int id;
};
// The accelerator table (resource 128), shared by both menu bars. Keys that a menu entry shows
// are served by that entry's own action.
const std::vector<Accelerator>& AcceleratorTable();

// The toolbar's buttons (resource 128) in order; 0 marks a separator.
const std::vector<int>& ToolbarButtons();
// The toolbar icon resource of a command (":/icons/<name>.svg").
QString ToolbarIcon(int id);

struct CommandPrompt {
    QString status;   // shown in the status bar while the entry is highlighted
    QString toolTip;  // empty when the command has none
};
std::optional<CommandPrompt> PromptFor(int id);

}  // namespace larkspur::gui
