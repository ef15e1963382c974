#include "editing/parameter_limits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace larkspur {

LimitsRows FillLimitsRows(const ParameterSet& records) {
    LimitsRows rows;
    for (int i = 0; i < kParameterCount; ++i) {
        const ParameterInfo& p = records[i];
        LimitsRow& row = rows[i];
        row.symbol = p.symbol;
        row.minimum = p.minimum;
        row.maximum = p.maximum;
        // Forced as a cell forces a value: first not above the upper limit, then not below the
        // lower one (so inverted limits show the lower limit).
        row.defaultValue = std::max(p.minimum, std::min(p.maximum, p.defaultValue));
        row.description = p.description;
    }
    return rows;
}

std::int32_t TruncateLimit(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), kLow, kHigh));
}

void ParameterLimitsDialog::ResetToDefaultValues() {
    records = LimitsDialogResetParameters();
    rows = FillLimitsRows(records);
}

const ParameterSet& ParameterLimitsDialog::Accept() {
    for (int i = 0; i < kParameterCount; ++i) {
        records[i].minimum = TruncateLimit(rows[i].minimum);
        records[i].maximum = TruncateLimit(rows[i].maximum);
        records[i].defaultValue = TruncateLimit(rows[i].defaultValue);
    }
    return records;
}

}  // namespace larkspur
