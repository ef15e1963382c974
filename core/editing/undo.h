#pragma once
// Undo and redo over whole-table snapshots: each snapshot is the table's all-parameters
// parameter-file text, kept in the document's undoSnapshots.
//
// Threads: undo, redo and the snapshots work on the one document given, which no other thread may
// use meanwhile. Throws: std::bad_alloc, and std::length_error when the undo list holds more pieces
// than it can number.

namespace larkspur {

class CLarkspurDoc;

// Appends the all-parameters text of the table after all existing entries (entries that were
// undone stay in the list) and makes the new entry the current one.
void RecordSnapshot(CLarkspurDoc& doc);

// Rebuilds the table from the entry at undoPosition with the parameter-file reader; on success
// sets the row heights and recolours the rows. Returns the reader's result (false also when the
// position is outside the list).
bool ReloadSnapshot(CLarkspurDoc& doc);

// Undo is enabled when undoPosition > 0; Redo when 0 <= undoPosition < entries - 1.
bool CanUndo(const CLarkspurDoc& doc);
bool CanRedo(const CLarkspurDoc& doc);

// Undo / Redo: move the position one step (kept inside the list), reload that entry, mark the
// document modified, set tableChanged and refresh the graphical entry window when it is open.
// They do nothing and return false when the list is empty.
bool Undo(CLarkspurDoc& doc);
bool Redo(CLarkspurDoc& doc);

}  // namespace larkspur
