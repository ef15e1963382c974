/*
 * Selection events are kept as one state, which is turned into a cell range when a command needs
 * it. Each handler sets one kind flag and clears the other two, or clears all three, so at most
 * one kind is set after it. The state does not know the table's size, so ResolveSelection takes
 * the column count and cuts the bounds to it at the time of use.
 */
#include "editing/selection.h"

#include <algorithm>

#include "synthesis/parameter_set.h"

namespace larkspur {

namespace {

// Resets the indices only; the calling handler must set the three kind flags itself.
void ClearBounds(SelectionState& selection) {
    selection.selectedRow = -1;
    selection.selectedColumn = -1;
    selection.topRow = -1;
    selection.bottomRow = -1;
    selection.firstColumn = -1;
    selection.lastColumn = -1;
}

}  // namespace

void OnColumnSelected(SelectionState& selection, int column) {
    ClearBounds(selection);
    selection.columnSelected = true;
    selection.rowSelected = false;
    selection.blockSelected = false;
    selection.selectedColumn = column;
}

void OnRowSelected(SelectionState& selection, int row) {
    ClearBounds(selection);
    selection.rowSelected = true;
    selection.columnSelected = false;
    selection.blockSelected = false;
    selection.selectedRow = row;
}

// The indices of an earlier row or column selection are not reset here, nor in SelectAll, so
// readers must test the kind flag before they use an index.
void OnBlockSelected(SelectionState& selection, int higherColumn, int topRow, int lowerColumn,
                     int bottomRow) {
    selection.firstColumn = higherColumn;
    selection.topRow = topRow;
    selection.lastColumn = lowerColumn;
    selection.bottomRow = bottomRow;
    selection.blockSelected = true;
    selection.rowSelected = false;
    selection.columnSelected = false;
}

void OnSelectionCleared(SelectionState& selection) {
    ClearBounds(selection);
    selection.rowSelected = false;
    selection.columnSelected = false;
    selection.blockSelected = false;
}

void SelectAll(SelectionState& selection, int columnCount) {
    selection.blockSelected = true;
    selection.rowSelected = false;
    selection.columnSelected = false;
    selection.topRow = 0;
    selection.bottomRow = kParameterCount - 1;
    selection.firstColumn = 0;
    // With no columns this becomes -1, which ResolveSelection turns into an empty range.
    selection.lastColumn = columnCount - 1;
}

SelectionRange ResolveSelection(const SelectionState& selection, int columnCount) {
    SelectionRange range;
    if (selection.rowSelected) {
        range = {selection.selectedRow, selection.selectedRow, 0, columnCount - 1};
    } else if (selection.columnSelected) {
        range = {0, kParameterCount - 1, selection.selectedColumn, selection.selectedColumn};
    } else if (selection.blockSelected) {
        range = {selection.topRow, selection.bottomRow,
                 std::min(selection.firstColumn, selection.lastColumn),
                 std::max(selection.firstColumn, selection.lastColumn)};
    } else {
        return SelectionRange{};
    }
    // First bounds are only raised and last bounds only lowered, so a selection wholly outside the
    // table ends up empty. Column 12 in a table of 10 columns gives firstColumn 12 and lastColumn
    // 9, which Empty() reports.
    range.firstRow = std::max(range.firstRow, 0);
    range.lastRow = std::min(range.lastRow, kParameterCount - 1);
    range.firstColumn = std::max(range.firstColumn, 0);
    range.lastColumn = std::min(range.lastColumn, columnCount - 1);
    return range;
}

int SelectedWholeColumn(const SelectionState& selection) {
    if (selection.columnSelected) return selection.selectedColumn;
    // A block one column wide over all the rows counts the same as a click on that column's
    // heading.
    if (selection.blockSelected && selection.firstColumn == selection.lastColumn &&
        selection.topRow == 0 && selection.bottomRow == kParameterCount - 1) {
        return selection.firstColumn;
    }
    return -1;
}

}  // namespace larkspur
