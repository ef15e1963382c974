#pragma once
// The engine's two lookup tables: decibels to linear amplitude and the voicing pulse shape
// constant for each open-phase length.
//
// Threads: the tables are constants made at compile time; any number of threads may read them at
// once. Throws: nothing.

#include <array>
#include <cstdint>

namespace larkspur {

inline constexpr int kDecibelTableSize = 88;    // 0..87 dB
inline constexpr int kShortestOpenLength = 40;  // quarter samples
inline constexpr int kLongestOpenLength = 263;  // quarter samples
inline constexpr int kPulseShapeTableSize = kLongestOpenLength - kShortestOpenLength + 1;

// Linear amplitude of each whole decibel value, times 1000.
extern const std::array<std::int32_t, kDecibelTableSize> decibelTable;

// Pulse shape constant of each open length 40..263, at index openLength - 40.
extern const std::array<std::int16_t, kPulseShapeTableSize> pulseShapeTable;

// Linear amplitude of a decibel value: decibelTable[dB] / 1000 for 0..87, and 0 for anything
// else (negative values included).
inline double DecibelToLinear(std::int64_t decibels) {
    if (decibels < 0 || decibels >= kDecibelTableSize) return 0.0;
    return decibelTable[static_cast<std::size_t>(decibels)] * 0.001;
}

// Pulse shape constant of an open length, which must lie in 40..263.
inline double PulseShape(int openLength) {
    return pulseShapeTable[static_cast<std::size_t>(openLength - kShortestOpenLength)];
}

}  // namespace larkspur
