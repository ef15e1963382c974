/*
 * Scales decoded samples to 16 bits by rounding and then clamping, and applies that to the first
 * sample of each interleaved frame.
 */
#include "audio/pcm16_conversion.h"

#include <algorithm>
#include <cmath>

namespace larkspur {

namespace {

constexpr double kFullScale = 32768.0;
constexpr double kHighest = 32767.0;
constexpr double kLowest = -32768.0;

}  // namespace

std::int16_t ToPcm16(double sample) {
    if (std::isnan(sample)) return 0;
    const double scaled = std::round(sample * kFullScale);
    // A sample of 1.0 scales to 32768, one step too high, and is clamped to 32767 before the cast.
    return static_cast<std::int16_t>(std::clamp(scaled, kLowest, kHighest));
}

std::size_t FirstChannelToPcm16(std::span<const double> interleaved, std::size_t channels,
                                std::span<std::int16_t> out) {
    if (channels == 0) return 0;
    const std::size_t frames = std::min(interleaved.size() / channels, out.size());
    for (std::size_t i = 0; i < frames; ++i) out[i] = ToPcm16(interleaved[i * channels]);
    return frames;
}

}  // namespace larkspur
