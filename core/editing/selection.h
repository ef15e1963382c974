#pragma once
// The table view's selection as the editing commands read it: a row, a column or a block,
// changed only by the grid's four selection messages and by Select All.
//
// Threads: a plain record of one view's selection; one thread at a time changes it. Throws:
// nothing.

namespace larkspur {

struct SelectionState {
    bool rowSelected = false;
    bool columnSelected = false;
    bool blockSelected = false;
    int selectedRow = -1;
    int selectedColumn = -1;
    // Block bounds as the grid reports them: firstColumn holds the higher and lastColumn the
    // lower column index; consumers order the two themselves.
    int topRow = -1;
    int bottomRow = -1;
    int firstColumn = -1;
    int lastColumn = -1;

    bool AnyKind() const { return rowSelected || columnSelected || blockSelected; }
};

// A column heading was clicked.
void OnColumnSelected(SelectionState& selection, int column);
// A row heading was clicked.
void OnRowSelected(SelectionState& selection, int row);
// The grid's selection changed to a block, reported as (higher column, lower row, lower column,
// higher row).
void OnBlockSelected(SelectionState& selection, int higherColumn, int topRow, int lowerColumn,
                     int bottomRow);
// The grid's selection was cleared.
void OnSelectionCleared(SelectionState& selection);

// Select All: the block of all rows and every column.
void SelectAll(SelectionState& selection, int columnCount);

// The cells a command works on: rows and columns inclusive. Empty when no kind is set.
struct SelectionRange {
    int firstRow = 0;
    int lastRow = -1;
    int firstColumn = 0;
    int lastColumn = -1;

    bool Empty() const { return lastRow < firstRow || lastColumn < firstColumn; }
};

// Resolves the selection the way the table commands do, testing row, column and block in that
// order: a row spans every column, a column all rows, a block its rows and the columns
// from the lower to the higher of its two column bounds. The result is cut to the table.
SelectionRange ResolveSelection(const SelectionState& selection, int columnCount);

// The one column that the selection covers from row 0 to the last row, or -1.
int SelectedWholeColumn(const SelectionState& selection);

}  // namespace larkspur
