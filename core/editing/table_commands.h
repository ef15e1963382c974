#pragma once
// The Edit menu's table commands. Dialogs are the caller's: the desktop application asks for
// the amount or the time and then calls these with what was entered.
//
// Threads: the commands change the one document given, which no other thread may use meanwhile, and
// ask its user interaction on the calling thread. Throws: as stated for each call; elsewhere
// std::bad_alloc at most, and the undo list's std::length_error where a snapshot is taken.

#include <string>
#include <string_view>

#include "common/outcome.h"
#include "document/add_position.h"
#include "editing/cell_text.h"
#include "editing/selection.h"

namespace larkspur {

class CLarkspurDoc;

inline constexpr const char* kTimeChangeWithAudioMessage =
    "You may not change the time of the file while the audio file is open\n"
    "The timing alignment between the two files will be disrupted\n"
    "If you wish to do so, save the file and reopen it independently.";

// Add/Subtract: stores the amount in addSubtractAmount; every selected cell becomes
// trunc(value) + amount; ClampAllCells; modified, tableChanged, snapshot.
void AddSubtract(CLarkspurDoc& doc, const SelectionState& selection, int amount);

// Set to Default Values: every selected cell takes its row's default from the document's
// parameter records as they are now (not forced into the limits); then modified, tableChanged
// and a snapshot, also with no selection.
void SetToDefaultValues(CLarkspurDoc& doc, const SelectionState& selection);

// Add Row's follow-up once the Parameters Selection dialog has run (OK or Cancel): the
// document is marked modified.
void AfterAddRow(CLarkspurDoc& doc);

// Remove Row (enabled with a row selected): the selected row leaves the table by being hidden
// (its parameter's shown flag cleared, height 0), rowCount is recounted; modified,
// tableChanged, snapshot; the row selection is cleared. Returns false with no row selected.
bool RemoveRow(CLarkspurDoc& doc, SelectionState& selection);

// True, after showing the message, when the document was made from a WAVE file: its time must
// not change. Add Column and Remove Column ask this first.
bool RefuseTimeChangeWithAudio(CLarkspurDoc& doc);

// Remove Column (enabled with a column selected): deletes the selected column, keeps
// fileLengthMs = columnCount * intervalMs, renumbers the headings, repaints the anchors;
// modified, tableChanged, the column selection cleared, a snapshot, and the graphical entry
// window refreshed. Done when a column went. Unchanged without a selected column inside the
// table, and for a WAVE-derived document, which only gets the notice of
// RefuseTimeChangeWithAudio (its time is the recording's, not a failed command). Throws
// nothing beyond std::bad_alloc.
Outcome RemoveColumn(CLarkspurDoc& doc, SelectionState& selection);

// Add Column after its dialog: stores the time and position, RecolourRows,
// ChangeTableLength(AddTime), and a snapshot when the time was added. Done when time was added;
// ChangeTableLength's refusal otherwise; Unchanged for a WAVE-derived document, as for Remove
// Column. Throws nothing beyond std::bad_alloc.
Outcome AddColumn(CLarkspurDoc& doc, const SelectionState& selection, int timeMs,
                  AddPosition position);

// The clipboard of cell values, which lives for the program's run. Paste is enabled once
// something was copied or cut (and a selection exists).
struct TableClipboard {
    std::string text;
    bool pasteEnabled = false;
};

bool CopyCutEnabled(const SelectionState& selection);
bool PasteEnabled(const TableClipboard& clipboard, const SelectionState& selection);

// The selected cells as text: one line per table row of the selection, in table order, the
// values as displayed separated by tabs, each line ending in a line feed.
std::string SelectionText(const CLarkspurDoc& doc, const SelectionState& selection,
                          std::string_view groupSeparator);

// Copy: the selection's text goes to the clipboard, and Paste is enabled.
void Copy(const CLarkspurDoc& doc, const SelectionState& selection, TableClipboard& clipboard,
          const NumberFormat& format);
// Cut: Copy, then the cut cells take their parameters' defaults; tableChanged, modified, a
// snapshot.
void Cut(CLarkspurDoc& doc, const SelectionState& selection, TableClipboard& clipboard,
         const NumberFormat& format);
// Paste: the clipboard's values are written from the selection's first cell on, row by row in
// table order, as far as the table reaches; then ClampAllCells, modified, tableChanged, a
// snapshot, and Paste stays enabled.
void Paste(CLarkspurDoc& doc, const SelectionState& selection, TableClipboard& clipboard,
           const NumberFormat& format);

}  // namespace larkspur
