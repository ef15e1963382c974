#include "document/sample_utils.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace larkspur {

std::size_t CopySamples(const SampleBlock* source, SampleBlock* destination, std::size_t count,
                        std::size_t sourceStart) {
    if (source == nullptr || destination == nullptr) return 0;
    const std::size_t available = source->SampleCapacity();
    if (sourceStart >= available) return 0;
    count = std::min({count, available - sourceStart, destination->SampleCapacity()});
    std::copy_n(source->data() + sourceStart, count, destination->data());
    return count;
}

void ReplaceGlobalBlock(SampleBlock& block, std::size_t byteCount) {
    SampleBlock fresh;
    try {
        fresh.Resize(byteCount);
    } catch (const std::length_error&) {
        // More than any block can hold: the same to the caller as memory running out.
        throw std::bad_alloc();
    }
    block = std::move(fresh);
}

std::int16_t MuLawToLinear(std::uint8_t code) {
    // Codes are stored inverted; sign in bit 7, a 3-bit segment and a 4-bit step within it.
    const int inverted = static_cast<std::uint8_t>(~code);
    const int segment = (inverted >> 4) & 0x07;
    const int step = inverted & 0x0F;
    constexpr int kBias = 0x84;
    const int magnitude = (((step << 3) + kBias) << segment) - kBias;
    return static_cast<std::int16_t>((inverted & 0x80) ? -magnitude : magnitude);
}

}  // namespace larkspur
