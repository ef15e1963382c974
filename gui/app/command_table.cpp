/*
 * Holds the fixed tables behind the menus, shortcuts, toolbar and command prompts, all tied
 * together by command id. Each table is a function-local static, built on the first call and kept
 * until the program ends. The menu, shortcut and button functions hand out references to whole
 * tables, while the icon and prompt functions look up one id and have a distinct answer for an
 * unknown one. A command added to the toolbar therefore needs its id in the button list, the icon
 * map and the prompt map.
 */
#include "app/command_table.h"

#include <map>

#include "app/command_ids.h"

namespace larkspur::gui {

// The shorter menu set. Its commands use the same ids as DocumentMenu, but a label may differ:
// kFileNew reads "New" here and "New Blank" there. An ampersand in a label precedes its mnemonic
// letter, and the text after the tab names the shortcut.
const std::vector<DropDownMenu>& NoDocumentMenu() {
    // Being static, the list is built once, and the returned reference stays valid for later
    // calls. Without it the function would return a reference to a destroyed local.
    static const std::vector<DropDownMenu> menu = {
        {"&File",
         {{"&New\tCtrl+N", cmd::kFileNew},
          {"&Open...\tCtrl+O", cmd::kFileOpen},
          {"Open an audio file...", cmd::kOpenAudioFile, true},
          {"P&rint Setup...", cmd::kFilePrintSetup, true},
          {"Recent File", cmd::kFileMruFirst, true},
          {"E&xit", cmd::kAppExit}}},
        {"&View", {{"&Toolbar", cmd::kViewToolbar}, {"&Status Bar", cmd::kViewStatusBar}}},
        {"&Help", {{"Help...", cmd::kHelp}, {"&About Larkspur...", cmd::kAppAbout}}},
    };
    return menu;
}

// The full menu set. Its View and Help menus repeat the entries of NoDocumentMenu in a separate
// list, so a change to either menu has to be made in both functions. Cut, Copy and Paste have no
// entry under Edit; their ids appear in AcceleratorTable and ToolbarButtons instead. "Recent File"
// carries kFileMruFirst, the first id of the range that PromptFor tests as a whole.
const std::vector<DropDownMenu>& DocumentMenu() {
    static const std::vector<DropDownMenu> menu = {
        {"&File",
         {{"&New Blank\tCtrl+N", cmd::kFileNew, true},
          {"&Open...\tCtrl+O", cmd::kFileOpen},
          {"Open an audio file...", cmd::kOpenAudioFile, true},
          {"&Close", cmd::kFileClose, true},
          {"&Save\tCtrl+S", cmd::kFileSave},
          {"Save &As...", cmd::kFileSaveAs},
          {"Save Selected Parameters Only As...", cmd::kSaveSelectedParameters},
          {"Save All Parameters As...", cmd::kSaveAllParameters},
          {"Save As Audio...", cmd::kSaveAsAudio, true},
          {"Save As bmp...", cmd::kSaveAsBmp},
          {"Save Screen As bmp...", cmd::kSaveScreenAsBmp, true},
          {"Load Configuration...", cmd::kLoadConfiguration},
          {"Save Configuration...", cmd::kSaveConfiguration},
          {"Revert to Default Configuration", cmd::kRevertConfiguration, true},
          {"&Print...\tCtrl+P", cmd::kFilePrint},
          {"Print Pre&view", cmd::kFilePrintPreview},
          {"P&rint Setup...", cmd::kFilePrintSetup, true},
          {"Recent File", cmd::kFileMruFirst, true},
          {"E&xit", cmd::kAppExit}}},
        {"&Edit",
         {{"&Undo\tCtrl+Z", cmd::kEditUndo},
          {"&Redo\tCtrl+Y", cmd::kEditRedo, true},
          {"Add Row...\tCtrl+U", cmd::kAddRow},
          {"Remove Row\tCtrl+J", cmd::kRemoveRow, true},
          {"Add Column...\tCtrl+I", cmd::kAddColumn},
          {"Remove Column\tCtrl+K", cmd::kRemoveColumn, true},
          {"Add/Subtract ...", cmd::kAddSubtract},
          {"Set to Default Values\tCtrl+L", cmd::kSetDefaultValues, true},
          {"Select All\tCtrl+A", cmd::kSelectAll}}},
        {"&Data Entry Method",
         {{"Graphical\tCtrl+F", cmd::kGraphical},
          {"Trace From Spectrogram/Pitch\tCtrl+D", cmd::kTrace}}},
        {"&Anchors",
         {{"Add to Selection", cmd::kAnchorsAddToSelection, true},
          {"Remove from Selection", cmd::kAnchorsRemoveFromSelection},
          {"Remove All", cmd::kAnchorsRemoveAll}}},
        {"&Interpolation",
         {{"Interpolate Selection", cmd::kInterpolateSelection},
          {"Interpolate All\tCtrl+B ", cmd::kInterpolateAll}}},
        {"&Play",
         {{"Play Current\tCtrl+1", cmd::kPlayCurrent},
          {"Play Previous\tCtrl+2", cmd::kPlayPrevious, true},
          {"Play Audio\tCtrl+3", cmd::kPlayAudio}}},
        {"&Options",
         {{"File...", cmd::kOptionsFile},
          {"Parameters...", cmd::kOptionsParameters, true},
          {"FFT/LPC...", cmd::kOptionsFftLpc, false, true},
          {"Spectrogram...", cmd::kOptionsSpectrogram, false, true},
          {"Pitch...", cmd::kOptionsPitch, false, true}}},
        {"&View", {{"&Toolbar", cmd::kViewToolbar}, {"&Status Bar", cmd::kViewStatusBar}}},
        {"&Window",
         {{"&New Window", cmd::kWindowNew},
          {"&Cascade", cmd::kWindowCascade},
          {"&Tile", cmd::kWindowTile},
          {"&Arrange Icons", cmd::kWindowArrange}}},
        {"&Help", {{"Help...", cmd::kHelp}, {"&About Larkspur...", cmd::kAppAbout}}},
    };
    return menu;
}

// Maps each key to one command, but a command may have several keys: Undo is on Ctrl+Z and
// Alt+Backspace, and Paste on Ctrl+V and Shift+Insert. A search by command id must therefore
// expect more than one row. The keys are written separately from the label texts in the menus, so
// changing Ctrl+S for Save means editing this row and the label in DocumentMenu. Qt maps Qt::CTRL
// to the Command key on macOS.
const std::vector<Accelerator>& AcceleratorTable() {
    static const std::vector<Accelerator> table = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), cmd::kFileNew},
        {QKeySequence(Qt::CTRL | Qt::Key_O), cmd::kFileOpen},
        {QKeySequence(Qt::CTRL | Qt::Key_S), cmd::kFileSave},
        {QKeySequence(Qt::CTRL | Qt::Key_P), cmd::kFilePrint},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), cmd::kEditUndo},
        {QKeySequence(Qt::CTRL | Qt::Key_X), cmd::kEditCut},
        {QKeySequence(Qt::CTRL | Qt::Key_C), cmd::kEditCopy},
        {QKeySequence(Qt::CTRL | Qt::Key_V), cmd::kEditPaste},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), cmd::kEditUndo},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), cmd::kEditCut},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), cmd::kEditCopy},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), cmd::kEditPaste},
        {QKeySequence(Qt::Key_F6), cmd::kNextPane},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), cmd::kPreviousPane},
    };
    return table;
}

// The order of the ids is the order of the buttons. A 0 is no command but a break between groups,
// as between kFilePrint and kEditUndo, so code walking the list must test for it before asking for
// an icon or prompt. Each other id here has an entry in both ToolbarIcon and PromptFor.
const std::vector<int>& ToolbarButtons() {
    static const std::vector<int> buttons = {
        cmd::kFileNew,
        cmd::kFileOpen,
        cmd::kOpenAudioFile,
        cmd::kFileSave,
        cmd::kFilePrint,
        0,
        cmd::kEditUndo,
        cmd::kEditCut,
        cmd::kEditCopy,
        cmd::kEditPaste,
        cmd::kAddRow,
        cmd::kRemoveRow,
        cmd::kAddColumn,
        cmd::kRemoveColumn,
        0,
        cmd::kGraphical,
        cmd::kTrace,
        0,
        cmd::kPlayCurrent,
        cmd::kPlayPrevious,
        cmd::kPlayAudio,
        0,
        cmd::kAppAbout,
        cmd::kHelp,
    };
    return buttons;
}

// Turns an id into the path of an SVG in the Qt resources. For example, kAddRow finds "add_row"
// and gives ":/icons/add_row.svg". The map holds only the base name, so a new icon must also be in
// the resources under /icons with that name.
QString ToolbarIcon(int id) {
    static const std::map<int, const char*> names = {
        {cmd::kFileNew, "new"},
        {cmd::kFileOpen, "open"},
        {cmd::kOpenAudioFile, "open_audio"},
        {cmd::kFileSave, "save"},
        {cmd::kFilePrint, "print"},
        {cmd::kEditUndo, "undo"},
        {cmd::kEditCut, "cut"},
        {cmd::kEditCopy, "copy"},
        {cmd::kEditPaste, "paste"},
        {cmd::kAddRow, "add_row"},
        {cmd::kRemoveRow, "remove_row"},
        {cmd::kAddColumn, "add_column"},
        {cmd::kRemoveColumn, "remove_column"},
        {cmd::kGraphical, "graphical"},
        {cmd::kTrace, "trace"},
        {cmd::kPlayCurrent, "play_current"},
        {cmd::kPlayPrevious, "play_previous"},
        {cmd::kPlayAudio, "play_audio"},
        {cmd::kAppAbout, "about"},
        {cmd::kHelp, "help"},
    };
    // The map is const, so the lookup uses find; operator[] would need to insert a missing id.
    const auto it = names.find(id);
    // An id without an icon gives a null string, which callers can detect with isEmpty.
    return it == names.end() ? QString() : QStringLiteral(":/icons/%1.svg").arg(it->second);
}

// Each entry pairs a full sentence with a short name. The second text is empty for some commands,
// such as kSelectAll, and none of those has a toolbar button. An id may stand only once in the
// map: std::map keeps just one entry per key and drops a duplicate without any error.
std::optional<CommandPrompt> PromptFor(int id) {
    // The program's own commands, then the standard texts of the framework commands.
    static const std::map<int, std::pair<const char*, const char*>> prompts = {
        {cmd::kOpenAudioFile, {"Open an audio file", "Open an audio file"}},
        {cmd::kAddColumn, {"Add a column", "Add a column"}},
        {cmd::kAddRow, {"Add a row", "Add a row"}},
        {cmd::kRemoveColumn, {"Remove a column", "Remove a column"}},
        {cmd::kSetDefaultValues, {"Set values to default settings", ""}},
        {cmd::kSelectAll, {"Select all", ""}},
        {cmd::kGraphical, {"Data entry through graphical method", "Graphical data entry"}},
        {cmd::kTrace,
         {"Data entry from tracing Spectrogram and Picth", "Trace Spectrogram and Pitch"}},
        {cmd::kSpectrogramSynthesized,
         {"Perform spectrogram-pitch of the synthesized file",
          "Spectrogram-Pitch of synthesized file"}},
        {cmd::kSpectrogramAudio,
         {"Perform spectrogram-pict of the audio file", "Spectrogram-Pitch of audio"}},
        {cmd::kPlayCurrent, {"Play current synthesized file", "Play current synthesized file"}},
        {cmd::kPlayPrevious,
         {"Play previously synthesized file", "Play previously synthesized file"}},
        {cmd::kPlayAudio, {"Play audio file", "Play audio file"}},
        {cmd::kRemoveRow, {"Remove a row", "Romove a row"}},
        {cmd::kAnchorsAddToSelection, {"Add anchor points to all the cells in the selection", ""}},
        {cmd::kAnchorsRemoveFromSelection,
         {"Remove all the anchors from the cells in the selection.", ""}},
        {cmd::kInterpolateSelection,
         {"Interpolate the data between anchor cells in the selection.", ""}},
        {cmd::kInterpolateAll,
         {"Interpolate all the data between the anchor cells in the table.", ""}},
        {cmd::kAnchorsRemoveAll, {"Remove all the anchor cells from the table.", ""}},
        {cmd::kAddSubtract, {"Add or subtract an equal amount from the selection.", ""}},
        {cmd::kFftLpc, {"Perform FFT & LPC analysis", "FFT/LPC"}},

        {cmd::kFileNew, {"Create a new document", "New"}},
        {cmd::kFileOpen, {"Open an existing document", "Open"}},
        {cmd::kFileClose, {"Close the active document", "Close"}},
        {cmd::kFileSave, {"Save the active document", "Save"}},
        {cmd::kFileSaveAs, {"Save the active document with a new name", "Save As"}},
        {cmd::kFilePrintSetup, {"Change the printer and printing options", "Print Setup"}},
        {cmd::kFilePrint, {"Print the active document", "Print"}},
        {cmd::kFilePrintPreview, {"Display full pages", "Print Preview"}},
        {cmd::kAppExit, {"Quit the application; prompts to save documents", "Exit"}},
        {cmd::kEditUndo, {"Undo the last action", "Undo"}},
        {cmd::kEditRedo, {"Redo the previously undone action", "Redo"}},
        {cmd::kEditCut, {"Cut the selection and put it on the Clipboard", "Cut"}},
        {cmd::kEditCopy, {"Copy the selection and put it on the Clipboard", "Copy"}},
        {cmd::kEditPaste, {"Insert Clipboard contents", "Paste"}},
        {cmd::kViewToolbar, {"Show or hide the toolbar", "Toggle ToolBar"}},
        {cmd::kViewStatusBar, {"Show or hide the status bar", "Toggle StatusBar"}},
        {cmd::kWindowNew, {"Open another window for the active document", "New Window"}},
        {cmd::kWindowArrange, {"Arrange icons at the bottom of the window", "Arrange Icons"}},
        {cmd::kWindowCascade, {"Arrange windows so they overlap", "Cascade Windows"}},
        {cmd::kWindowTile, {"Arrange windows as non-overlapping tiles", "Tile Windows"}},
        {cmd::kNextPane, {"Switch to the next window pane", "Next Pane"}},
        {cmd::kPreviousPane, {"Switch back to the previous window pane", "Previous Pane"}},
        {cmd::kAppAbout, {"Display program information, version number and copyright", "About"}},
        {cmd::kHelp, {"List Help topics", "Help Topics"}},
    };
    // Recent files occupy a run of ids, both ends included, and share one text. They are answered
    // before the lookup because the map has no entries for them.
    if (id >= cmd::kFileMruFirst && id <= kFileMruLast)
        return CommandPrompt{"Open this document", ""};
    const auto it = prompts.find(id);
    // No value means the id is unknown here, which differs from a known command whose short text
    // is empty.
    if (it == prompts.end()) return std::nullopt;
    // fromLatin1 reads each byte as one character, so the texts in the map must stay plain ASCII;
    // a UTF-8 letter of two bytes would come out as two wrong characters.
    return CommandPrompt{QString::fromLatin1(it->second.first),
                         QString::fromLatin1(it->second.second)};
}

}  // namespace larkspur::gui
