#include "analysis/fft_lpc_comparison.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/math_func.h"
#include "test_signals.h"

namespace larkspur {
namespace {

using testing::ViewOf;

int PeakIndex(const std::vector<double>& values, int from = 0) {
    return static_cast<int>(std::max_element(values.begin() + from, values.end()) - values.begin());
}

TEST(ComparisonFrame, LoadsTheAppliedWindowRoundedPlusTwoSamples) {
    EXPECT_EQ(ComparisonFrameSamples(11025, 10), 112);  // trunc(110.25 + 0.5) + 2
    EXPECT_EQ(ComparisonFrameSamples(22050, 23), 509);  // trunc(507.15 + 0.5) + 2
    std::vector<std::int16_t> samples(1000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i);
    const std::vector<double> frame = LoadComparisonFrame(ViewOf(samples, 11025), 300.7, 10);
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(kComparisonFrameLength));
    EXPECT_EQ(frame[0], 300);
    EXPECT_EQ(frame[111], 411);
    EXPECT_EQ(frame[112], 0);
}

TEST(ComparisonFrame, PastTheEndOfTheSignalIsSilence) {
    std::vector<std::int16_t> samples(1000, 7);
    const std::vector<double> frame = LoadComparisonFrame(ViewOf(samples, 11025), 950, 10);
    EXPECT_EQ(frame[49], 7);
    EXPECT_EQ(frame[50], 0);
    EXPECT_EQ(frame[111], 0);
}

TEST(ComparisonStart, IsTheSampleOfTheSelectedColumn) {
    EXPECT_DOUBLE_EQ(ComparisonStartSample(2205, 20, 3), 330.75);
    EXPECT_DOUBLE_EQ(ComparisonStartSample(2205, 0, 3), 0);
}

TEST(ComparisonSpectrum, FftCurveHasItsPeakAtTheToneAndItsFloorAtZero) {
    const std::vector<std::int16_t> tone = testing::Sine(11025, 4000, 1500);
    ComparisonOptions options;  // 256 points, 23 ms, 5000 Hz
    CMathFunc math;
    const std::vector<double> frame = LoadComparisonFrame(ViewOf(tone, 11025), 1000, 23);
    const SpectrumCurve curve = ComputeFftCurve(math, frame, 11025, options, 1000);
    ASSERT_TRUE(curve.ready);
    ASSERT_EQ(curve.values.size(), 1000u);
    // 5 Hz per plot point: 1500 Hz is point 300.
    EXPECT_NEAR(PeakIndex(curve.values), 300, 5);
    EXPECT_EQ(*std::min_element(curve.values.begin(), curve.values.end()), 0.0);
    EXPECT_DOUBLE_EQ(*std::max_element(curve.values.begin(), curve.values.end()), curve.maximum);
    EXPECT_EQ(curve.minimum, 0.0);
}

TEST(ComparisonSpectrum, LpcEnvelopePeaksAtTheResonances) {
    const std::vector<std::int16_t> vowel =
        testing::ResonantPulses(11025, 0.3, 125, {650, 1700}, {60, 90});
    ComparisonOptions options;
    CMathFunc math;
    const std::vector<double> frame = LoadComparisonFrame(ViewOf(vowel, 11025), 1500, 23);
    const SpectrumCurve envelope = ComputeLpcEnvelope(math, frame, 11025, options, 500);
    ASSERT_TRUE(envelope.ready);
    // 10 Hz per plot point: the strongest peak is the first resonance, at point 65.
    EXPECT_NEAR(PeakIndex(envelope.values), 65, 4);
    EXPECT_NEAR(PeakIndex(envelope.values, 120), 170, 6);
    EXPECT_EQ(*std::min_element(envelope.values.begin(), envelope.values.end()), 0.0);
    EXPECT_DOUBLE_EQ(*std::max_element(envelope.values.begin(), envelope.values.end()),
                     envelope.maximum);
}

TEST(ComparisonSpectrum, AnAppliedWindowShorterThanTheFrameIsPaddedWithZeros) {
    // 10 ms of samples inside a 256-point frame: the curve equals that of the 112 samples
    // followed by zeros.
    const std::vector<std::int16_t> tone = testing::Sine(11025, 4000, 900);
    ComparisonOptions options;
    options.appliedWindowMs = 10;
    CMathFunc math;
    const std::vector<double> frame = LoadComparisonFrame(ViewOf(tone, 11025), 0, 10);
    std::vector<std::int16_t> padded(tone.begin(), tone.begin() + 112);
    padded.resize(4000, 0);
    const std::vector<double> paddedFrame = LoadComparisonFrame(ViewOf(padded, 11025), 0, 23);
    EXPECT_EQ(ComputeFftCurve(math, frame, 11025, options, 300).values,
              ComputeFftCurve(math, paddedFrame, 11025, options, 300).values);
}

}  // namespace
}  // namespace larkspur
