#include "editing/parameter_limits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/saturating_trunc.h"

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

void ParameterLimitsDialog::ResetToDefaultValues() {
    records = LimitsDialogResetParameters();
    rows = FillLimitsRows(records);
}

const ParameterSet& ParameterLimitsDialog::Accept() {
    for (int i = 0; i < kParameterCount; ++i) {
        records[i].minimum = SaturatingTrunc<std::int32_t>(rows[i].minimum);
        records[i].maximum = SaturatingTrunc<std::int32_t>(rows[i].maximum);
        records[i].defaultValue = SaturatingTrunc<std::int32_t>(rows[i].defaultValue);
    }
    return records;
}

}  // namespace larkspur
