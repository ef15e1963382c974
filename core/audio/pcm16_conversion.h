#pragma once
// Turning decoded samples (full scale = ±1.0) into the program's 16-bit samples.
//
// Threads: pure functions; any thread, any number at once. Throws: nothing.

#include <cstddef>
#include <cstdint>
#include <span>

namespace larkspur {

// One sample scaled by 32768 and rounded to the nearest step (halves away from zero). Values
// beyond the 16-bit range are clipped to -32768 and 32767 instead of wrapping; NaN gives 0.
// Integer samples read as value / 2^(bits-1) therefore keep their top 16 bits, rounded.
std::int16_t ToPcm16(double sample);

// out[i] = ToPcm16(interleaved[i * channels]) for every whole frame that fits both spans: the
// first channel of interleaved frames. Returns the number of samples written.
std::size_t FirstChannelToPcm16(std::span<const double> interleaved, std::size_t channels,
                                std::span<std::int16_t> out);

}  // namespace larkspur
