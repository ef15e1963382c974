#pragma once
// The program's one conversion of a double to a whole number: truncation toward zero, defined
// for any value the settings, the files or the table may hold.
//
// Threads: pure functions; any thread, any number at once. Throws: nothing.

#include <concepts>
#include <limits>

namespace larkspur {

// Truncates toward zero, saturating at the range of T; NaN gives 0. Throws nothing.
template <std::signed_integral T = int>
constexpr T SaturatingTrunc(double value) {
    constexpr double kLowest = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double kHighest = static_cast<double>(std::numeric_limits<T>::max());
    if (value != value) return 0;
    if (!(value > kLowest)) return std::numeric_limits<T>::min();
    if (!(value < kHighest)) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

}  // namespace larkspur
