#include "analysis/spectrogram_frame.h"

#include <algorithm>
#include <cmath>

#include "analysis/analysis_rate.h"
#include "analysis/fft.h"

namespace larkspur {

namespace {

bool IsPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

int TransformPointsFor(int samples) {
    int size = 2;
    while (size < samples) size *= 2;
    return size;
}

}  // namespace

std::optional<SpectrogramFrame> SpectrogramFrameAt(int points, double preEmphasis,
                                                   double sampleRate) {
    if (!IsPowerOfTwo(points) || points < 2 || points > kMaxFftSize) return std::nullopt;
    if (!(sampleRate > 0) || !std::isfinite(sampleRate)) return std::nullopt;
    SpectrogramFrame frame;
    frame.preEmphasis = preEmphasis;
    if (sampleRate == kAnalysisRateHz) {
        frame.windowSamples = points;
        frame.transformPoints = points;
        return frame;
    }
    const double ratio = sampleRate / kAnalysisRateHz;
    const double samples = std::round(points * ratio);
    if (!(samples <= kLargestFftSize)) return std::nullopt;
    frame.windowSamples = std::max(1, static_cast<int>(samples));
    frame.transformPoints = TransformPointsFor(frame.windowSamples);
    // The first difference x[i+1] - a x[i] has its zero at z = a, at fs ln(a) on the
    // s-plane: a^(11025 / fs) keeps it at 11025 ln(a) whatever the rate.
    if (preEmphasis > 0) frame.preEmphasis = std::pow(preEmphasis, 1.0 / ratio);
    return frame;
}

}  // namespace larkspur
