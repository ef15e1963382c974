#pragma once
// Columns given at arbitrary increasing times, resampled to a table's columns.

#include <span>
#include <vector>

#include "document/table_import.h"

namespace larkspur {

// `count` columns at 0, intervalMs, 2 intervalMs, ...: each value interpolated linearly
// between the rows around its time and rounded to a whole number; before the first row the
// first row's values, after the last the last's. times and rows have the same (non-zero)
// length, times increasing.
std::vector<ColumnValues> ResampleColumns(std::span<const double> times,
                                          std::span<const ColumnValues> rows, int intervalMs,
                                          int count);

}  // namespace larkspur
