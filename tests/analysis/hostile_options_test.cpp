// Options read from a configuration file can hold any 32-bit value; the analyses must refuse
// or cope, never crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>

#include "analysis/fft_lpc_comparison.h"
#include "analysis/math_func.h"
#include "analysis/pitch_track.h"
#include "analysis/spectrogram.h"
#include "test_signals.h"

namespace larkspur {
namespace {

using testing::ViewOf;

// Being a power of two is not enough: 1 << 20 is one and must still be refused, so the accepted
// lengths have an upper bound too. The other values cover negative, zero and non-power lengths.
TEST(HostileOptions, SpectrogramRefusesFrameLengthsThatAreNotPowersOfTwo) {
    const std::vector<std::int16_t> voice =
        testing::ResonantPulses(11025, 0.2, 150, {700, 1200}, {80, 100});
    for (int points : {INT_MIN, 0, -64, 100, 1 << 20, INT_MAX}) {
        SpectrogramOptions options;
        options.windowPoints = points;
        Spectrogram picture;
        // A refusal has to show both in the return value and in the picture, whose ready flag
        // stays false.
        EXPECT_FALSE(ComputeSpectrogram(ViewOf(voice, 11025), options, 50, 40, picture, nullptr))
            << points;
        EXPECT_FALSE(picture.ready);
    }
}

TEST(HostileOptions, SpectrogramCopesWithAnyLpcOrderRangeAndDynamicRange) {
    const std::vector<std::int16_t> voice =
        testing::ResonantPulses(11025, 0.2, 150, {700, 1200}, {80, 100});
    // 401 lies just past the order of 400 at which the LPC analysis stops growing; the two
    // extremes catch overflow in sizes computed from the order.
    const int orders[] = {INT_MIN, -1, 0, 1, 401, INT_MAX};
    for (int order : orders) {
        SpectrogramOptions options;
        options.lpcOrder = order;
        options.frequencyRangeHz = order;  // negative, zero and huge ranges alike
        options.dynamicRangeDb = order;
        Spectrogram picture;
        // Unlike a bad frame length, these values must not make the call fail: a picture is still
        // produced.
        ASSERT_TRUE(ComputeSpectrogram(ViewOf(voice, 11025), options, 6, 30, picture, nullptr));
        // Levels lie between 0 and the dynamic range, and a negative range counts as 0: for order
        // -1 each level must be exactly 0, for 401 it may reach 401. A NaN level fails both
        // comparisons.
        for (double level : picture.levels) {
            ASSERT_GE(level, 0) << order;
            ASSERT_LE(level, std::max(order, 0)) << order;
        }
    }
}

TEST(HostileOptions, PitchTrackCopesWithAnyWindowAndRange) {
    const std::vector<std::int16_t> voice =
        testing::ResonantPulses(11025, 0.3, 150, {700, 1200}, {80, 100});
    // 1e300 ms and NaN have no valid integer sample count, so they must be caught before any
    // conversion.
    const double windows[] = {-5, 0, 1e300, std::numeric_limits<double>::quiet_NaN()};
    for (double windowMs : windows) {
        for (PitchRules rules : {PitchRules::SpectrogramPane, PitchRules::Tracing}) {
            PitchOptions options;
            options.windowMs = windowMs;
            options.rangeLowHz = 0;
            options.rangeHighHz = -10;
            PitchTrack track;
            // Refused or not, no F0 comes out of an empty range.
            static_cast<void>(
                ComputePitchTrack(ViewOf(voice, 11025), 10, options, rules, track, nullptr));
            // The loop also passes when a refused call leaves the track empty.
            for (double f : track.f0) EXPECT_EQ(f, 0.0);
        }
    }
    // With default options and the same voice, only the second argument, 0 or INT_MAX, can cause
    // the refusal.
    PitchTrack track;
    EXPECT_FALSE(ComputePitchTrack(ViewOf(voice, 11025), 0, PitchOptions{},
                                   PitchRules::SpectrogramPane, track, nullptr));
    EXPECT_FALSE(ComputePitchTrack(ViewOf(voice, 11025), INT_MAX, PitchOptions{},
                                   PitchRules::SpectrogramPane, track, nullptr));
}

TEST(HostileOptions, ComparisonCurvesRefuseUnusableOptions) {
    const std::vector<std::int16_t> tone = testing::Sine(11025, 3000, 700);
    CMathFunc math;
    for (int value : {INT_MIN, 0, 100, 16384, INT_MAX}) {
        ComparisonOptions options;
        options.fftWindowPoints = value;
        options.appliedWindowMs = value;
        const std::vector<double> frame = LoadComparisonFrame(ViewOf(tone, 11025), 10, value);
        // The block has its fixed length whatever window is asked for, even a negative one.
        EXPECT_EQ(frame.size(), static_cast<std::size_t>(kComparisonFrameLength));
        EXPECT_FALSE(ComputeFftCurve(math, frame, 11025, options, 100).ready) << value;
        // Back to defaults, so that the order is the only unusual option in the LPC call.
        options = ComparisonOptions{};
        options.lpcOrder = value;
        const SpectrumCurve lpc = ComputeLpcEnvelope(math, frame, 11025, options, 100);
        // Long LPC frames read zeros past the frame block; orders above 400 are analysed
        // as 400.
        EXPECT_EQ(lpc.ready, value > 0) << value;
    }
}

}  // namespace
}  // namespace larkspur
