/*
 * Builds, reads and reshapes the parameter grid's cells. They lie column after column in one
 * vector, so adding or removing columns moves whole blocks of kParameterCount cells, and lookups
 * rely on cells_ holding columns_ times that many. New columns are stamped from the parameter
 * records through MakeCell; later edits touch single cells and leave those records alone.
 */
#include "document/cell_table.h"

#include <algorithm>
#include <stdexcept>

namespace larkspur {

Cell CellTable::MakeCell(const ParameterInfo& info, bool clampDefaults) {
    Cell cell;
    double value = info.defaultValue;
    if (clampDefaults) {
        // The minimum is applied last, so it wins if the limits cross. With limits 40 to 500, a
        // default of 0 gives value 40, while defaultValue below still keeps 0.
        value = std::max<double>(info.minimum, std::min<double>(info.maximum, value));
    }
    cell.value = value;
    cell.minimum = info.minimum;
    cell.maximum = info.maximum;
    cell.defaultValue = info.defaultValue;
    cell.plainColour = info.rowColour;
    cell.background = kWhite;
    cell.anchor = false;
    cell.hasValue = true;
    return cell;
}

void CellTable::Rebuild(int columnCount, const ParameterSet& parameters, bool clampDefaults) {
    columns_ = std::max(0, columnCount);
    cells_.clear();
    cells_.reserve(static_cast<std::size_t>(columns_) * kParameterCount);
    Cell column[kParameterCount];
    for (int r = 0; r < kParameterCount; ++r) column[r] = MakeCell(parameters[r], clampDefaults);
    for (int c = 0; c < columns_; ++c)
        cells_.insert(cells_.end(), column, column + kParameterCount);
}

double CellTable::GetCellValue(int column, int row) const {
    if (!Contains(column, row)) return 0;
    const Cell& cell = At(column, row);
    // A cell without a value reads 0 just like a position outside the table; callers that must
    // tell them apart need Contains and hasValue.
    return cell.hasValue ? cell.value : 0;
}

// Stores the value as given, without applying the cell's limits, and makes a deleted cell count as
// filled again.
void CellTable::SetCellValue(int column, int row, double value) {
    if (!Contains(column, row)) return;
    Cell& cell = At(column, row);
    cell.value = value;
    cell.hasValue = true;
}

bool CellTable::GetAnchor(int column, int row) const {
    return Contains(column, row) && At(column, row).anchor;
}

void CellTable::SetAnchor(int column, int row, bool anchor, Colour anchorColour) {
    if (!Contains(column, row)) return;
    Cell& cell = At(column, row);
    cell.anchor = anchor;
    // Clearing restores the row's plain colour, not the earlier background: a new cell starts
    // white but may not return to white.
    cell.background = anchor ? anchorColour : cell.plainColour;
}

void CellTable::InsertColumns(int at, int count, const ParameterSet& parameters,
                              bool clampDefaults) {
    if (count <= 0) return;
    at = std::clamp(at, 0, columns_);
    // Every new column is the same 48 cells: made once, then copied.
    Cell column[kParameterCount];
    for (int r = 0; r < kParameterCount; ++r) column[r] = MakeCell(parameters[r], clampDefaults);
    // The columns are made in place: a block built aside would be a second copy of them.
    const auto first = static_cast<std::ptrdiff_t>(Index(at, 0));
    // Insertion may reallocate, so the position is kept as an offset and begin() is taken afresh
    // for each copy. Inserting at column 2 starts at cell 96; the second new column starts at 144.
    cells_.insert(cells_.begin() + first, static_cast<std::size_t>(count) * kParameterCount,
                  Cell{});
    for (int c = 0; c < count; ++c) {
        std::copy(column, column + kParameterCount,
                  cells_.begin() + first + static_cast<std::ptrdiff_t>(c) * kParameterCount);
    }
    columns_ += count;
}

void CellTable::RemoveColumn(int column) {
    if (column < 0 || column >= columns_) return;
    auto first = cells_.begin() + static_cast<std::ptrdiff_t>(Index(column, 0));
    cells_.erase(first, first + kParameterCount);
    --columns_;
}

void CellTable::AssignColumns(int columnCount, std::vector<Cell> cells) {
    // The sign is tested first because a negative count would wrap in the cast. Nothing has
    // changed yet when this throws, so the old table survives.
    if (columnCount < 0 ||
        cells.size() != static_cast<std::size_t>(columnCount) * kParameterCount) {
        throw std::invalid_argument("CellTable::AssignColumns: cell count does not match");
    }
    cells_ = std::move(cells);
    columns_ = columnCount;
}

void CellTable::ApplyRowHeights(const ParameterSet& parameters) {
    for (int r = 0; r < kParameterCount; ++r) {
        rowHeights_[r] = parameters[r].shown ? kShownRowHeight : 0;
    }
}

std::string CellTable::RowHeading(int row) const {
    if (row < 0 || row >= kParameterCount) return {};
    // Headings come from the factory records, so a document's own parameter set does not alter
    // them.
    return FactoryParameters()[row].symbol;
}

std::string CellTable::ColumnHeading(int column, int intervalMs) {
    // Column 4 at 10 ms reads "50", the end of its interval; widening first keeps the product from
    // overflowing int.
    return std::to_string(static_cast<long long>(intervalMs) * (column + 1));
}

int CellTable::FindParameterRow(const std::string& symbol) {
    return FindParameterExact(symbol);
}

int CellTable::CountAnchors() const {
    return static_cast<int>(
        std::count_if(cells_.begin(), cells_.end(), [](const Cell& c) { return c.anchor; }));
}

}  // namespace larkspur
