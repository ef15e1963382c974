#pragma once
// The two menus, the accelerator table, the toolbar and the status prompts, as data. The main
// window builds its widgets from these tables.

#include <QKeySequence>
#include <QString>
#include <optional>
#include <vector>

#include "app/command_ids.h"

namespace larkspur::gui {

// The recent-file list: 57616 .. 57620.
inline constexpr int kFileMruLast = cmd::kFileMruFirst + 4;

struct MenuEntry {
    const char* text;  // with the mnemonic ampersand and the shortcut hint after a tab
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

// Menu 128: no document open. Menu 129: a document window is active.
const std::vector<DropDownMenu>& NoDocumentMenu();
const std::vector<DropDownMenu>& DocumentMenu();

struct Accelerator {
    QKeySequence keys;
    int id;
};
// Accelerator table 128, shared by both menus.
const std::vector<Accelerator>& AcceleratorTable();

// Toolbar 128 in order; 0 marks a separator.
const std::vector<int>& ToolbarButtons();
// The toolbar icon resource of a command (":/icons/<name>.svg").
QString ToolbarIcon(int id);

struct CommandPrompt {
    QString status;   // shown in the status bar while the entry is highlighted
    QString toolTip;  // empty when the command has none
};
std::optional<CommandPrompt> PromptFor(int id);

}  // namespace larkspur::gui
