#pragma once
// Anchor cells and linear interpolation between them, and the five Anchors and Interpolation
// commands.
//
// Threads: the commands change the one document given, which no other thread may use meanwhile.
// Throws: std::bad_alloc at most, and the undo list's std::length_error where a snapshot is taken.

#include "editing/selection.h"

namespace larkspur {

class CLarkspurDoc;

// Fills the cells strictly between columns a and b of one row on the straight line between the
// values at a and b (unrounded, not forced into the limits). The cells at a and b are not
// touched; nothing happens when a = b.
void InterpolateBetween(CLarkspurDoc& doc, int row, int a, int b);

// Interpolates rows firstRow..lastRow over columns firstColumn..lastColumn; -1 stands for the
// table's edge (column 0, row 0, the last column, the last row). With anchorsOnly the knots are the
// row's anchors in the range; otherwise they are the range's end columns plus its anchors.
void InterpolateRange(CLarkspurDoc& doc, int firstColumn, int firstRow, int lastColumn, int lastRow,
                      bool anchorsOnly);

// InterpolateRange(-1, -1, -1, -1, true).
void InterpolateAll(CLarkspurDoc& doc);

// The commands. The selection commands do nothing to cells when no kind is set.
// Add to Selection: anchors every selected cell (a block's column bounds are stored back in
// ascending order), then records a snapshot; modified and tableChanged are left alone.
void AddAnchorsToSelection(CLarkspurDoc& doc, SelectionState& selection);
// Remove from Selection: clears the selected cells' anchors; records nothing.
void RemoveAnchorsFromSelection(CLarkspurDoc& doc, SelectionState& selection);
// Remove All: clears every anchor, then records a snapshot.
void RemoveAllAnchors(CLarkspurDoc& doc);
// Interpolate Selection (enabled for a row or a block): selection mode over the selected row or
// each row of the block; then modified, tableChanged and a snapshot.
void InterpolateSelection(CLarkspurDoc& doc, const SelectionState& selection);
bool InterpolateSelectionEnabled(const SelectionState& selection);
// Interpolate All: InterpolateAll, then modified, tableChanged and a snapshot.
void InterpolateAllCommand(CLarkspurDoc& doc);

}  // namespace larkspur
