#pragma once
// The table's cells: kParameterCount rows (one per parameter) by columnCount time columns. This is
// the data behind the parameter grid; the desktop grid only shows and edits it.
//
// Threads: a table is one document's data: one thread may change it while no other uses it; several
// threads may read it at once while none writes. Throws: std::bad_alloc when its cells cannot be
// grown; AssignColumns throws std::invalid_argument when the cells do not fill the columns.

#include <cstdint>
#include <string>
#include <vector>

#include "synthesis/parameter_set.h"

namespace larkspur {

struct Cell {
    double value = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t defaultValue = 0;
    Colour plainColour = kWhite;  // background when the anchor is cleared
    Colour background = kWhite;
    bool anchor = false;
    bool hasValue = true;  // false after Delete: the cell reads 0 and has lost its attributes
};

// The most columns a table may have, wherever one is made (a file read, a recording opened, the
// editing commands, a configuration): 1,000,000 columns, almost three hours at 10 ms, already
// take about 1.5 GB of cells. A table of no columns is allowed and is written so that it reads
// back.
inline constexpr int kMaxTableColumns = 1000000;

inline constexpr int kShownRowHeight = 20;
inline constexpr int kColumnWidth = 60;

class CellTable {
  public:
    int ColumnCount() const { return columns_; }
    static constexpr int RowCount() { return kParameterCount; }

    // Makes columnCount columns of cells from the parameter records: every cell gets its row's
    // default (forced into the limits when clampDefaults is set), limits, default, plain colour,
    // no anchor and a white background. Row heights are left as they are.
    void Rebuild(int columnCount, const ParameterSet& parameters, bool clampDefaults);

    bool Contains(int column, int row) const {
        return column >= 0 && column < columns_ && row >= 0 && row < kParameterCount;
    }

    Cell& At(int column, int row) { return cells_[Index(column, row)]; }
    const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }

    // Grid operations, column first. Reads outside the table give 0 / false.
    double GetCellValue(int column, int row) const;
    void SetCellValue(int column, int row, double value);
    bool GetAnchor(int column, int row) const;
    void SetAnchor(int column, int row, bool anchor, Colour anchorColour);

    // The values of one column, in parameter order.
    const Cell* ColumnCells(int column) const { return &cells_[Index(column, 0)]; }

    // Column shape changes. New columns are made from the parameter records as Rebuild makes
    // them.
    void InsertColumns(int at, int count, const ParameterSet& parameters, bool clampDefaults);
    void RemoveColumn(int column);
    // Replaces every cell by columnCount columns given column by column (kParameterCount cells
    // each). Throws std::invalid_argument, a caller's mistake, when the cell count does not match.
    void AssignColumns(int columnCount, std::vector<Cell> cells);
    // A cell made from a parameter record as Rebuild makes it.
    static Cell CellFromRecord(const ParameterInfo& info, bool clampDefaults) {
        return MakeCell(info, clampDefaults);
    }

    int RowHeight(int row) const { return rowHeights_[row]; }
    void SetRowHeight(int row, int height) { rowHeights_[row] = height; }
    // Shown rows get 20 pixels, hidden rows 0.
    void ApplyRowHeights(const ParameterSet& parameters);

    std::string RowHeading(int row) const;                         // the parameter symbol
    static std::string ColumnHeading(int column, int intervalMs);  // "%d" of interval * (c + 1)

    // The row whose heading equals the symbol exactly, or -1.
    static int FindParameterRow(const std::string& symbol);

    int CountAnchors() const;

  private:
    std::size_t Index(int column, int row) const {
        return static_cast<std::size_t>(column) * kParameterCount + static_cast<std::size_t>(row);
    }
    static Cell MakeCell(const ParameterInfo& info, bool clampDefaults);

    int columns_ = 0;
    std::vector<Cell> cells_;  // column-major: one column's cells are contiguous
    int rowHeights_[kParameterCount] = {};
};

}  // namespace larkspur
