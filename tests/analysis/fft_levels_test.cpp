#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/math_func.h"

namespace larkspur {
namespace {

std::vector<double> Cosine(std::size_t count, double cyclesPerSample, double amplitude) {
    std::vector<double> v(count);
    for (std::size_t i = 0; i < count; ++i) {
        v[i] = amplitude * std::cos(2.0 * M_PI * cyclesPerSample * static_cast<double>(i));
    }
    return v;
}

TEST(FftSpectrum, SilentFrameIsZeroDecibelsEverywhere) {
    CMathFunc math;
    for (Resampling resample : {Resampling::Off, Resampling::On}) {
        std::vector<double> frame(512 + 10, 0.0);
        ASSERT_TRUE(
            math.FftSpectrum(frame, 512, 0.98, FrameWindow::Hamming, resample, 300, 5000, 11025));
        const std::size_t outputs = resample == Resampling::On ? 300 : 256;
        for (std::size_t k = 0; k < outputs; ++k) EXPECT_EQ(frame[k], 0.0) << k;
    }
}

TEST(FftSpectrum, CosineOnABinGivesItsLevelThere) {
    CMathFunc math;
    const int n = 256;
    std::vector<double> frame = Cosine(n + 10, 20.0 / n, 1000.0);
    ASSERT_TRUE(
        math.FftSpectrum(frame, n, 0.0, FrameWindow::Rectangular, Resampling::Off, 0, 0, 10000));
    // A cosine of amplitude A on bin k has |X_k| = A n / 2.
    EXPECT_NEAR(frame[20], 20.0 * std::log10(1000.0 * n / 2), 1e-9);
    for (int k = 0; k < n / 2; ++k) {
        if (k != 20) {
            EXPECT_LT(frame[k], frame[20] - 150.0) << k;
        }
    }
}

TEST(FftSpectrum, PreEmphasisTakesTheSampleAfterTheFrame) {
    CMathFunc math;
    // Pre-emphasised with a = 0.98, x = (0, 0, 0, 0, 10) gives y = (0, 0, 0, 10): 20 dB in
    // every bin. Without the fifth sample it is silence.
    std::vector<double> frame = {0, 0, 0, 0, 10};
    ASSERT_TRUE(
        math.FftSpectrum(frame, 4, 0.98, FrameWindow::Rectangular, Resampling::Off, 0, 0, 8000));
    EXPECT_DOUBLE_EQ(frame[0], 20.0);
    EXPECT_DOUBLE_EQ(frame[1], 20.0);

    std::vector<double> plain = {0, 0, 0, 0, 10};
    ASSERT_TRUE(
        math.FftSpectrum(plain, 4, 0.0, FrameWindow::Rectangular, Resampling::Off, 0, 0, 8000));
    EXPECT_EQ(plain[0], 0.0);
    EXPECT_EQ(plain[1], 0.0);
}

TEST(FftSpectrum, ResampledOutputSitsAtEqualFrequencySteps) {
    // fs = 10000, top 5000 Hz, 64 outputs: output j is at 78.125 j Hz, which is bin 2j of a
    // 256-point frame and bin 4j of a 512-point frame. The spline passes through its knots.
    CMathFunc math;
    const std::vector<double> signal = Cosine(600, 1000.0 / 10000.0, 3000.0);
    for (int n : {256, 512}) {
        std::vector<double> plain(signal.begin(), signal.begin() + n + 10);
        std::vector<double> resampled = plain;
        ASSERT_TRUE(
            math.FftSpectrum(plain, n, 0.9, FrameWindow::Hamming, Resampling::Off, 0, 0, 10000));
        ASSERT_TRUE(math.FftSpectrum(resampled, n, 0.9, FrameWindow::Hamming, Resampling::On, 64,
                                     5000, 10000));
        const int binsPerOutput = n / 128;
        for (int j = 0; j < 64; ++j) {
            EXPECT_DOUBLE_EQ(resampled[j], plain[j * binsPerOutput]) << "n=" << n << " j=" << j;
        }
        // The 1000 Hz cosine peaks at output 12.8, between 12 and 13.
        EXPECT_GT(resampled[13], resampled[10]);
        EXPECT_GT(resampled[12], resampled[16]);
    }
}

TEST(FftSpectrum, ResamplingPastTheLastBinExtrapolates) {
    CMathFunc math;
    const int n = 64;
    std::vector<double> signal = Cosine(n + 10, 0.1, 500.0);
    std::vector<double> plain = signal;
    ASSERT_TRUE(math.FftSpectrum(plain, n, 0.0, FrameWindow::Hamming, Resampling::Off, 0, 0, 8000));
    // A top of 8000 Hz at fs = 8000 asks for bins 0 .. 62 in steps of 2: the last outputs lie
    // beyond bin 31 and follow the last interval's cubic, not the last level.
    std::vector<double> frame = signal;
    ASSERT_TRUE(
        math.FftSpectrum(frame, n, 0.0, FrameWindow::Hamming, Resampling::On, 32, 8000, 8000));
    EXPECT_DOUBLE_EQ(frame[0], plain[0]);
    EXPECT_DOUBLE_EQ(frame[15], plain[30]);
    EXPECT_NE(frame[31], plain[31]);
    EXPECT_TRUE(std::isfinite(frame[31]));
}

TEST(FftSpectrum, RejectsLengthsItCannotServe) {
    CMathFunc math;
    std::vector<double> frame(400, 1.0);
    EXPECT_FALSE(
        math.FftSpectrum(frame, 300, 0.0, FrameWindow::Hamming, Resampling::Off, 0, 0, 10000));
    EXPECT_FALSE(
        math.FftSpectrum(frame, 16384, 0.0, FrameWindow::Hamming, Resampling::Off, 0, 0, 10000));
    // 256 samples plus the one pre-emphasis reads do not fit in 256.
    std::vector<double> exact(256, 1.0);
    EXPECT_FALSE(
        math.FftSpectrum(exact, 256, 0.5, FrameWindow::Hamming, Resampling::Off, 0, 0, 10000));
    EXPECT_EQ(exact, std::vector<double>(256, 1.0));
    EXPECT_TRUE(
        math.FftSpectrum(exact, 256, 0.0, FrameWindow::Hamming, Resampling::Off, 0, 0, 10000));
    // More outputs than the frame holds.
    std::vector<double> small(300, 1.0);
    EXPECT_FALSE(
        math.FftSpectrum(small, 256, 0.0, FrameWindow::Hamming, Resampling::On, 400, 5000, 10000));
    // Sample rates that give no usable frequency step.
    for (double fs : {0.0, -8000.0, 1e-320, std::nan("")}) {
        std::vector<double> frame2(300, 1.0);
        EXPECT_FALSE(
            math.FftSpectrum(frame2, 256, 0.0, FrameWindow::Hamming, Resampling::On, 100, 5000, fs))
            << fs;
        EXPECT_EQ(frame2, std::vector<double>(300, 1.0)) << fs;
    }
}

}  // namespace
}  // namespace larkspur
