#include "analysis/copy_voice_quality.h"

#include <cmath>

#include "analysis/copy_formants.h"
#include "analysis/period_alternation.h"

namespace larkspur {

std::vector<int> DiplophoniaTrack(std::span<const double> signal, double rate, double columnSeconds,
                                  const std::vector<int>& f0Hz) {
    std::vector<double> di(f0Hz.size(), 0.0);
    for (std::size_t c = 0; c < f0Hz.size() && rate > 0; ++c) {
        if (f0Hz[c] <= 0) continue;
        const double centre = (static_cast<double>(c) + 0.5) * columnSeconds * rate;
        const double percent =
            DiplophoniaPercent(MeasurePeriodAlternation(signal, centre, rate / f0Hz[c]));
        di[c] = percent > 0 ? percent : 1e-9;  // 0 would read as no measurement
    }
    MedianSmooth(di, kDiplophoniaSmoothingColumns);
    std::vector<int> out(di.size(), 0);
    for (std::size_t c = 0; c < di.size(); ++c) out[c] = static_cast<int>(std::lround(di[c]));
    return out;
}

}  // namespace larkspur
