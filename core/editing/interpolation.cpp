/*
 * Anchors are set or cleared on the selected cells, and the cells between knots are filled along
 * straight lines. Both interpolation commands lead to InterpolateRange, which gathers the knots of
 * each row and passes every neighbouring pair to InterpolateBetween. Rows are independent of each
 * other, so a value never depends on another parameter's cells. The interpolation commands write
 * cells first, then mark the document changed, and record the snapshot last so that it follows the
 * new values.
 */
#include "editing/interpolation.h"

#include <algorithm>
#include <vector>

#include "document/larkspur_doc.h"
#include "editing/cell_ops.h"
#include "editing/undo.h"

namespace larkspur {

void InterpolateBetween(CLarkspurDoc& doc, int row, int a, int b) {
    if (a == b) return;
    CellTable& table = doc.table;
    const double va = table.GetCellValue(a, row);
    const double vb = table.GetCellValue(b, row);
    // The early return for equal columns also keeps this division away from zero. With a = 2, b =
    // 6 and values 100 and 180, step is 20 and columns 3, 4 and 5 receive 120, 140 and 160.
    const double step = (vb - va) / (b - a);
    for (int c = a + 1; c <= b - 1; ++c) {
        // Each value is worked out from va instead of being added to its left neighbour, so
        // rounding errors do not build up along a long segment.
        const double k = c - a;
        table.SetCellValue(c, row, k * step + va);
    }
}

void InterpolateRange(CLarkspurDoc& doc, int firstColumn, int firstRow, int lastColumn, int lastRow,
                      bool anchorsOnly) {
    const int lastTableColumn = doc.table.ColumnCount() - 1;
    // The -1 marks must be replaced before the clamping below, which would leave a lastColumn of
    // -1 as it is and make the range look empty.
    if (firstColumn == -1) firstColumn = 0;
    if (firstRow == -1) firstRow = 0;
    if (lastColumn == -1) lastColumn = lastTableColumn;
    if (lastRow == -1) lastRow = kParameterCount - 1;
    firstColumn = std::max(firstColumn, 0);
    lastColumn = std::min(lastColumn, lastTableColumn);
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, kParameterCount - 1);
    // A table without columns also leaves here, because lastTableColumn is then -1.
    if (firstColumn > lastColumn) return;

    // The knots of every row, found in one pass over the columns (a column's cells lie
    // together). Segments only write between their knots, so the rows are then interpolated
    // one after the other from knots that no segment changes.
    const int rows = lastRow - firstRow + 1;
    std::vector<std::vector<int>> knots(static_cast<std::size_t>(rows));
    if (!anchorsOnly) {
        for (std::vector<int>& row : knots) row.push_back(firstColumn);
    }
    for (int c = firstColumn; c <= lastColumn; ++c) {
        const Cell* column = doc.table.ColumnCells(c);
        for (int r = firstRow; r <= lastRow; ++r) {
            std::vector<int>& row = knots[static_cast<std::size_t>(r - firstRow)];
            // The comparison with back() keeps the first column from being entered twice when it
            // is itself an anchor, so each row's knots are distinct and ascending.
            if (column[r].anchor && (row.empty() || row.back() != c)) row.push_back(c);
        }
    }
    for (int r = firstRow; r <= lastRow; ++r) {
        std::vector<int>& row = knots[static_cast<std::size_t>(r - firstRow)];
        if (!anchorsOnly && row.back() != lastColumn) row.push_back(lastColumn);
        // For columns 0 to 10 with anchors at 0 and 4, the knots are 0, 4, 10 and both segments
        // are filled. With anchorsOnly they are 0 and 4, so the cells after column 4 keep their
        // values. A row with fewer than two knots is left as it is.
        for (std::size_t i = 1; i < row.size(); ++i) InterpolateBetween(doc, r, row[i - 1], row[i]);
    }
}

void InterpolateAll(CLarkspurDoc& doc) {
    InterpolateRange(doc, -1, -1, -1, -1, true);
}

namespace {

void SetSelectionAnchors(CLarkspurDoc& doc, SelectionState& selection, bool anchor) {
    // The bounds are stored back only when the block is the kind ResolveSelection will use, since
    // a row or column selection takes precedence there.
    if (selection.blockSelected && !selection.rowSelected && !selection.columnSelected) {
        const int lower = std::min(selection.firstColumn, selection.lastColumn);
        const int higher = std::max(selection.firstColumn, selection.lastColumn);
        selection.firstColumn = lower;
        selection.lastColumn = higher;
    }
    const SelectionRange range = ResolveSelection(selection, doc.table.ColumnCount());
    if (range.Empty()) return;
    for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
        for (int r = range.firstRow; r <= range.lastRow; ++r) SetAnchor(doc, c, r, anchor);
    }
}

void MarkChanged(CLarkspurDoc& doc) {
    doc.modified = true;
    doc.currentChannel.tableChanged = true;
}

}  // namespace

void AddAnchorsToSelection(CLarkspurDoc& doc, SelectionState& selection) {
    SetSelectionAnchors(doc, selection, true);
    RecordSnapshot(doc);
}

void RemoveAnchorsFromSelection(CLarkspurDoc& doc, SelectionState& selection) {
    SetSelectionAnchors(doc, selection, false);
}

void RemoveAllAnchors(CLarkspurDoc& doc) {
    for (int c = 0; c < doc.table.ColumnCount(); ++c) {
        for (int r = 0; r < kParameterCount; ++r) SetAnchor(doc, c, r, false);
    }
    RecordSnapshot(doc);
}

bool InterpolateSelectionEnabled(const SelectionState& selection) {
    return selection.rowSelected || selection.blockSelected;
}

void InterpolateSelection(CLarkspurDoc& doc, const SelectionState& selection) {
    const int lastColumn = doc.table.ColumnCount() - 1;
    if (selection.rowSelected) {
        InterpolateRange(doc, 0, selection.selectedRow, lastColumn, selection.selectedRow, false);
    } else if (selection.blockSelected) {
        for (int r = selection.topRow; r <= selection.bottomRow; ++r) {
            InterpolateRange(doc, std::min(selection.firstColumn, selection.lastColumn), r,
                             std::max(selection.firstColumn, selection.lastColumn), r, false);
        }
    }
    MarkChanged(doc);
    RecordSnapshot(doc);
}

void InterpolateAllCommand(CLarkspurDoc& doc) {
    InterpolateAll(doc);
    MarkChanged(doc);
    RecordSnapshot(doc);
}

}  // namespace larkspur
