#pragma once
// A value typed into a cell: read in the user's number format, forced into the cell's limits
// and stored; then the view's follow-up (automatic anchor and interpolation, flags, snapshot).
//
// Threads: works on the one document given, which no other thread may use meanwhile. Throws:
// std::bad_alloc at most, and the undo list's std::length_error where a snapshot is taken.

#include <string_view>

#include "editing/cell_text.h"

namespace larkspur {

class CLarkspurDoc;

// The grid's part: reads the text, forces the number into the cell's [minimum, maximum]
// without a message and stores it. Returns false (nothing stored) for a cell outside the table.
bool StoreTypedValue(CLarkspurDoc& doc, int column, int row, std::string_view text,
                     const NumberFormat& format);

// The view's part after a cell was edited: the cell becomes an anchor when autoAnchor is set,
// InterpolateAll runs when autoInterpolate is set, the document is marked modified,
// tableChanged set, and an undo snapshot is recorded.
void AfterCellEdited(CLarkspurDoc& doc, int column, int row);

// Both parts: what typing a value into a cell does.
bool ApplyTypedEdit(CLarkspurDoc& doc, int column, int row, std::string_view text,
                    const NumberFormat& format);

}  // namespace larkspur
