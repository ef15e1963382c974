/*
 * Supplies the engine's amplitude and pulse shape lookups: the decibel values are written out,
 * while the pulse shapes come from a formula corrected by an exception list. DecibelToLinear and
 * PulseShape read them by index, so position alone ties a value to its level or length.
 */
#include "synthesis/klatt_tables.h"

#include <utility>

namespace larkspur {

// The first 13 entries are 0, so levels up to 12 dB are silent. Entry 60 is 1438, which
// DecibelToLinear returns as 1.438.
const std::array<std::int32_t, kDecibelTableSize> decibelTable = {
    0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,    0,    0,
    6,     7,     8,     9,     10,    11,    13,    14,    16,    18,    20,   22,   25,
    28,    32,    35,    40,    45,    51,    57,    64,    71,    80,    90,   101,  114,
    128,   142,   159,   179,   202,   227,   256,   284,   318,   359,   405,  455,  512,
    568,   638,   719,   811,   911,   1024,  1137,  1276,  1438,  1622,  1823, 2048, 2273,
    2552,  2875,  3244,  3645,  4096,  4547,  5104,  5751,  6488,  7291,  8192, 9093, 10207,
    11502, 12976, 14582, 16384, 18350, 20644, 23429, 26214, 29491, 32767,
};

namespace {

// The open lengths whose constant is not trunc(1920000 / n^2), with their constants.
constexpr std::pair<int, std::int16_t> kPulseShapeExceptions[] = {
    {187, 55}, {189, 54}, {191, 53}, {193, 52}, {195, 51}, {196, 50}, {197, 50},
    {198, 49}, {199, 49}, {201, 48}, {203, 47}, {205, 46}, {207, 45}, {209, 44},
    {217, 41}, {225, 38}, {231, 36}, {235, 35}, {245, 32}, {249, 31}, {253, 30},
};

constexpr std::array<std::int16_t, kPulseShapeTableSize> MakePulseShapeTable() {
    std::array<std::int16_t, kPulseShapeTableSize> table{};
    for (int n = kShortestOpenLength; n <= kLongestOpenLength; ++n) {
        table[static_cast<std::size_t>(n - kShortestOpenLength)] =
            static_cast<std::int16_t>(1920000 / (n * n));
    }
    // Must run after the formula loop, whose results it overwrites: for length 187 the division
    // gives 54 and this puts 55.
    for (const auto& [n, value] : kPulseShapeExceptions) {
        table[static_cast<std::size_t>(n - kShortestOpenLength)] = value;
    }
    return table;
}

}  // namespace

const std::array<std::int16_t, kPulseShapeTableSize> pulseShapeTable = MakePulseShapeTable();

}  // namespace larkspur
