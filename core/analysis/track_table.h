#pragma once
// The table the tracing pane's "Enter All Data" writes its tracks into. The analysis layer says
// what it needs of a table here; the editing layer gives it the document's cells.
//
// Threads: a TrackTable stands for one document's table: one thread at a time. Throws: what the
// implementation throws; the document's throws std::bad_alloc at most.

namespace larkspur {

class TrackTable {
  public:
    virtual ~TrackTable() = default;

    // Columns the table has; tracks are written into columns 0 ... ColumnCount() - 1 at most.
    virtual int ColumnCount() const = 0;
    // The value of the cell of the column and the parameter row.
    virtual double CellValue(int column, int row) const = 0;
    // Stores a value into the cell of the column and the parameter row, as it is.
    virtual void SetCellValue(int column, int row, double value) = 0;
    // Forces every cell's value into its own limits.
    virtual void ClampAllCells() = 0;
    // Called once when the tracks were written: the table no longer matches its synthesis.
    virtual void MarkChanged() = 0;
};

}  // namespace larkspur
