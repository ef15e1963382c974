#include "analysis/fft_lpc_comparison.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/analysis_rate.h"
#include "analysis/math_func.h"
#include "test_signals.h"

namespace larkspur {
namespace {

using testing::ViewOf;

// The result counts from the start of the vector even when the search begins at from, so it
// compares directly with a plot point. Among equal maxima the first wins.
int PeakIndex(const std::vector<double>& values, int from = 0) {
    return static_cast<int>(std::max_element(values.begin() + from, values.end()) - values.begin());
}

TEST(ComparisonFrame, LoadsTheAppliedWindowRoundedPlusTwoSamples) {
    EXPECT_EQ(ComparisonFrameSamples(11025, 10), 112);  // trunc(110.25 + 0.5) + 2
    EXPECT_EQ(ComparisonFrameSamples(22050, 23), 509);  // trunc(507.15 + 0.5) + 2
    std::vector<std::int16_t> samples(1000);
    // Each sample holds its own index, so a frame value tells which sample it came from: the start
    // 300.7 is cut to 300, and the 112 loaded samples end at 411.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i);
    const std::vector<double> frame = LoadComparisonFrame(ViewOf(samples, 11025), 300.7, 10);
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(kComparisonFrameLength));
    EXPECT_EQ(frame[0], 300);
    EXPECT_EQ(frame[111], 411);
    EXPECT_EQ(frame[112], 0);
}

TEST(ComparisonFrame, PastTheEndOfTheSignalIsSilence) {
    std::vector<std::int16_t> samples(1000, 7);
    // Samples 950 to 999 fill the first 50 places; the other 62 of the 112 lie past the end and
    // read as zero.
    const std::vector<double> frame = LoadComparisonFrame(ViewOf(samples, 11025), 950, 10);
    EXPECT_EQ(frame[49], 7);
    EXPECT_EQ(frame[50], 0);
    EXPECT_EQ(frame[111], 0);
}

TEST(ComparisonStart, IsTheSampleOfTheSelectedColumn) {
    // The fraction is kept here; it is dropped only when the frame is loaded.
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
    // Starting at point 120, or 1200 Hz, skips the stronger first resonance, which would otherwise
    // win again; 1700 Hz is point 170.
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
    // At 23 ms the load takes 256 samples, here 112 of the tone and 144 zeros. Both frames then
    // hold the same values, which is why the curves can be compared exactly.
    const std::vector<double> paddedFrame = LoadComparisonFrame(ViewOf(padded, 11025), 0, 23);
    EXPECT_EQ(ComputeFftCurve(math, frame, 11025, options, 300).values,
              ComputeFftCurve(math, paddedFrame, 11025, options, 300).values);
}

// The lowest of the curve's values at the plot points within a quarter of a harmonic spacing
// of `between` Hz, against the highest at those near `at` Hz (hzPerPoint apart).
double HarmonicContrastDb(const std::vector<double>& curve, double at, double between,
                          double hzPerPoint, double f0) {
    const auto range = [&](double hz) {
        const int from = static_cast<int>(std::lround((hz - f0 / 4) / hzPerPoint));
        const int to = static_cast<int>(std::lround((hz + f0 / 4) / hzPerPoint));
        return std::pair{std::max(0, from), std::min(static_cast<int>(curve.size()) - 1, to)};
    };
    const auto [a0, a1] = range(at);
    const auto [b0, b1] = range(between);
    const double peak = *std::max_element(curve.begin() + a0, curve.begin() + a1 + 1);
    const double dip = *std::min_element(curve.begin() + b0, curve.begin() + b1 + 1);
    return peak - dip;
}

TEST(ComparisonSpectrum, TheFftCurveResolvesTheHarmonicsAtEveryRate) {
    // The window's points count at the analysis rate, as the spectrogram's do: 256 points are
    // 23 ms at any rate, long enough to part the harmonics of a 200 Hz voice (at 48000 Hz,
    // 256 samples would be 5.3 ms and merge them).
    constexpr double kF0 = 200;
    ComparisonOptions options;    // 256 points, 23 ms, 5000 Hz
    constexpr int kPoints = 500;  // 10 Hz per point
    CMathFunc math;
    for (const double rate : {11025.0, 22050.0, 44100.0, 48000.0}) {
        SCOPED_TRACE(rate);
        const std::vector<std::int16_t> vowel =
            testing::ResonantPulses(rate, 0.3, kF0, {650, 1700}, {60, 90});
        const std::vector<double> frame =
            LoadComparisonFrame(ViewOf(vowel, rate), 0.1 * rate, options.appliedWindowMs);
        const SpectrumCurve curve = ComputeFftCurve(math, frame, rate, options, kPoints);
        ASSERT_TRUE(curve.ready);
        for (int k = 2; k <= 7; ++k) {
            EXPECT_GT(HarmonicContrastDb(curve.values, k * kF0, (k + 0.5) * kF0, 10, kF0), 10)
                << "harmonic " << k;
        }
    }
}

}  // namespace
}  // namespace larkspur
