#pragma once
// Truncation of doubles to int that stays defined for any value the settings or the table may
// hold.

#include <climits>

namespace larkspur {

// Truncates toward zero, saturating at the int range; NaN gives 0.
inline int SaturatingTrunc(double value) {
    if (value != value) return 0;
    if (!(value > static_cast<double>(INT_MIN))) return INT_MIN;
    if (!(value < static_cast<double>(INT_MAX))) return INT_MAX;
    return static_cast<int>(value);
}

}  // namespace larkspur
