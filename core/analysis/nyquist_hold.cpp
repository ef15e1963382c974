#include "analysis/nyquist_hold.h"

namespace larkspur {

void HoldAboveNyquist(std::span<double> values, double rangeHz, double sampleRate) {
    const double nyquist = sampleRate / 2;
    if (values.empty() || !(rangeHz > nyquist)) return;
    const double step = rangeHz / static_cast<double>(values.size());
    std::size_t last = 0;  // the last point at or below half the rate (0 Hz always is)
    while (last + 1 < values.size() && static_cast<double>(last + 1) * step <= nyquist) ++last;
    for (std::size_t j = last + 1; j < values.size(); ++j) values[j] = values[last];
}

}  // namespace larkspur
