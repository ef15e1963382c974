#pragma once
// The median every analysis uses: of an even count, the upper of the two middle values.

#include <algorithm>
#include <cstddef>
#include <span>

namespace larkspur {

// The median of `values`, found by partial sorting, which reorders the span; 0 for an empty
// span. A plain function of its argument: any thread may call it on its own span. Throws
// nothing.
inline double MedianInPlace(std::span<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace larkspur
