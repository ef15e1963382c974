/*
 * Keeps undo history as whole-document texts, with undoPosition naming the snapshot in force.
 * RecordSnapshot appends and moves to the newest; Undo and Redo step the position and read that
 * text back into the document.
 */
#include "editing/undo.h"

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "editing/cell_ops.h"

namespace larkspur {

void RecordSnapshot(CLarkspurDoc& doc) {
    doc.undoSnapshots.Append(WriteParameterText(doc, true));
    doc.undoPosition = static_cast<int>(doc.undoSnapshots.size()) - 1;
}

bool ReloadSnapshot(CLarkspurDoc& doc) {
    const int position = doc.undoPosition;
    // The negative test comes first, since a negative int cast to size_t would turn into a huge
    // index.
    if (position < 0 || static_cast<std::size_t>(position) >= doc.undoSnapshots.size()) {
        return false;
    }
    const std::string text = doc.undoSnapshots.Text(static_cast<std::size_t>(position));
    if (!ReadParameterText(doc, text)) return false;
    doc.table.ApplyRowHeights(doc.currentChannel.parameters);
    RecolourRows(doc);
    return true;
}

bool CanUndo(const CLarkspurDoc& doc) {
    return doc.undoPosition > 0;
}

// With three snapshots, redo is possible at positions 0 and 1 but not at 2.
bool CanRedo(const CLarkspurDoc& doc) {
    return doc.undoPosition >= 0 &&
           static_cast<std::size_t>(doc.undoPosition) + 1 < doc.undoSnapshots.size();
}

namespace {

bool MoveAndReload(CLarkspurDoc& doc, int step) {
    if (doc.undoSnapshots.empty()) return false;
    const int last = static_cast<int>(doc.undoSnapshots.size()) - 1;
    int position = doc.undoPosition + step;
    // At either end the position stays put and the same snapshot is loaded again.
    if (position < 0) position = 0;
    if (position > last) position = last;
    // Set before the reload, because ReloadSnapshot takes its index from the document.
    doc.undoPosition = position;
    const bool read = ReloadSnapshot(doc);
    doc.modified = true;
    doc.currentChannel.tableChanged = true;
    if (doc.refreshGraphicalEntry) doc.refreshGraphicalEntry();
    return read;
}

}  // namespace

bool Undo(CLarkspurDoc& doc) {
    return MoveAndReload(doc, -1);
}
bool Redo(CLarkspurDoc& doc) {
    return MoveAndReload(doc, +1);
}

}  // namespace larkspur
