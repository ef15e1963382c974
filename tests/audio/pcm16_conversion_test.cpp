// Decoded samples into 16-bit steps: scaling by 32768, rounding to the nearest step, clipping
// instead of wrapping, and taking the first channel of interleaved frames.

#include "audio/pcm16_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace larkspur {
namespace {

// One input and its expected step; the description appears in the failure message through
// SCOPED_TRACE.
struct ConversionCase {
    const char* what;
    double sample;
    std::int16_t expected;
};

// One 16-bit step as a fraction of full scale, so 0.5 * kStep lies exactly on a rounding boundary.
constexpr double kStep = 1.0 / 32768.0;
// A 24-bit integer sample as the library hands it over: value / 2^23.
constexpr double Int24(std::int32_t value) {
    // Dividing by a power of two is exact in a double: -0x800000 becomes exactly -1.0, and
    // 0x7FFFFF stays just below 1.
    return value / 8388608.0;
}

TEST(ToPcm16Test, ScalesRoundsAndClips) {
    // A 24-bit step is 1/256 of a 16-bit one, so the low byte decides the rounding: 0x56 is below
    // 0x80 and rounds down, 0xC0 rounds up. 0x7FFFFF scales to about 32767.996, which rounds to
    // 32768 and must be clipped. NaN needs its own rule because comparisons with a limit are false
    // for it.
    const ConversionCase cases[] = {
        {"silence", 0.0, 0},
        {"half full scale", 0.5, 16384},
        {"negative half", -0.5, -16384},
        {"just below half a step", 0.49 * kStep, 0},
        {"half a step rounds away from zero", 0.5 * kStep, 1},
        {"negative half a step rounds away from zero", -0.5 * kStep, -1},
        {"one and a half steps", 1.5 * kStep, 2},
        {"largest step", 32767 * kStep, 32767},
        {"full scale clips instead of wrapping", 1.0, 32767},
        {"negative full scale", -1.0, -32768},
        {"float beyond +1 clips", 1.5, 32767},
        {"float beyond -1 clips", -3.0, -32768},
        {"infinity clips", std::numeric_limits<double>::infinity(), 32767},
        {"negative infinity clips", -std::numeric_limits<double>::infinity(), -32768},
        {"NaN is silence", std::numeric_limits<double>::quiet_NaN(), 0},
        {"24-bit maximum keeps its top bits without wrapping", Int24(0x7FFFFF), 32767},
        {"24-bit minimum", Int24(-0x800000), -32768},
        {"24-bit 0x123456 rounds down", Int24(0x123456), 0x1234},
        {"24-bit 0x1234C0 rounds up", Int24(0x1234C0), 0x1235},
        {"24-bit -0x80 is half a step below zero", Int24(-0x80), -1},
        {"24-bit 0x7F is below half a step", Int24(0x7F), 0},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ToPcm16(c.sample), c.expected);
    }
}

TEST(FirstChannelToPcm16Test, TakesEveryFramesFirstSampleOfWholeFrames) {
    // Three channels, two whole frames and one cut short.
    const std::vector<double> interleaved = {0.5, 9, 9, -0.25, 9, 9, 1.0, 9};
    // The filler 77 shows that nothing is written past the two whole frames. The 1.0 starts the
    // incomplete third frame and must not be converted, and a 9 taken from another channel would
    // show up as 32767.
    std::vector<std::int16_t> out(4, 77);
    EXPECT_EQ(FirstChannelToPcm16(interleaved, 3, out), 2u);
    EXPECT_EQ(out, (std::vector<std::int16_t>{16384, -8192, 77, 77}));
}

TEST(FirstChannelToPcm16Test, StopsAtTheEndOfTheOutputAndWritesNothingForNoChannels) {
    const std::vector<double> mono = {0.5, 0.25, 0.125};
    std::vector<std::int16_t> out(2, 0);
    // The output has room for two of the three samples, and the returned count is what was
    // written, not what was available.
    EXPECT_EQ(FirstChannelToPcm16(mono, 1, out), 2u);
    EXPECT_EQ(out, (std::vector<std::int16_t>{16384, 8192}));
    // A channel count of zero gives zero frames instead of a division by zero.
    EXPECT_EQ(FirstChannelToPcm16(mono, 0, out), 0u);
}

}  // namespace
}  // namespace larkspur
