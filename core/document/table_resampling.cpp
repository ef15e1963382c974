/*
 * Turns rows at given times into evenly spaced columns by linear interpolation, holding the first
 * and last rows beyond the ends.
 */
#include "document/table_resampling.h"

#include <cmath>

namespace larkspur {

// Needs ascending times, one row for each, and at least one row if count is above 0. Since next
// only moves forward, one pass suffices.
std::vector<ColumnValues> ResampleColumns(std::span<const double> times,
                                          std::span<const ColumnValues> rows, int intervalMs,
                                          int count) {
    std::vector<ColumnValues> columns(static_cast<std::size_t>(count));
    std::size_t next = 0;  // the first row at or after the column's time
    for (int c = 0; c < count; ++c) {
        const double time = static_cast<double>(c) * intervalMs;
        while (next < times.size() && times[next] < time) ++next;
        ColumnValues& column = columns[static_cast<std::size_t>(c)];
        if (next == times.size()) {
            column = rows.back();
        } else if (next == 0 || times[next] == time) {
            column = rows[next];
        } else {
            // With 100 at 0 ms and 200 at 15 ms, the column at 10 ms has weight 2/3 and gets 167.
            const double weight = (time - times[next - 1]) / (times[next] - times[next - 1]);
            for (int r = 0; r < kParameterCount; ++r) {
                const double before = rows[next - 1][r];
                column[r] = std::round(before + weight * (rows[next][r] - before));
            }
        }
    }
    return columns;
}

}  // namespace larkspur
