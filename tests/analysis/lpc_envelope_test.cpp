/*
 * Feeds CMathFunc synthetic frames whose resonances are known beforehand, then checks what
 * LpcSpectrum returns, what it writes into the frame and what LastLpc and LastFormants hold
 * afterwards. Filtered noise supplies most signals, and a direct evaluation of the predictor
 * polynomial supplies the expected curve. The frame is both input and output, so tests that need
 * the signal again pass a copy. The last test does the same work in sequence and then on two
 * threads, and expects identical results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <thread>
#include <vector>

#include "analysis/math_func.h"
#include "test_signals.h"

namespace larkspur {
namespace {

using testing::Noise;

// Noise through an all-pole filter with pole pairs at the given frequencies and bandwidths.
std::vector<double> Resonances(const std::vector<std::pair<double, double>>& poles, double fs,
                               std::size_t n, std::uint32_t seed) {
    // Coefficients of the filter's denominator. Each pole pair multiplies in a quadratic, so the
    // degree grows by two: three pairs end with seven coefficients, order 6. A bandwidth of 60 Hz
    // at 10000 Hz gives r = exp(-0.01885), about 0.981; a positive bandwidth keeps r below 1 and
    // the filter stable.
    std::vector<double> a = {1.0};
    for (auto [hz, bw] : poles) {
        const double r = std::exp(-M_PI * bw / fs);
        const std::vector<double> pair = {1.0, -2.0 * r * std::cos(2.0 * M_PI * hz / fs), r * r};
        std::vector<double> product(a.size() + 2, 0.0);
        for (std::size_t i = 0; i < a.size(); ++i) {
            for (std::size_t j = 0; j < 3; ++j) product[i + j] += a[i] * pair[j];
        }
        a = product;
    }
    const std::vector<double> e = Noise(n, seed);
    std::vector<double> x(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        double v = 1000.0 * e[i];
        // a[0] is 1 and stays out of the sum; j <= i treats samples before the start as zero and
        // keeps the index in range.
        for (std::size_t j = 1; j < a.size() && j <= i; ++j) v -= a[j] * x[i - j];
        x[i] = v;
    }
    return x;
}

// 10 log10 |A(e^{i 2 pi k / 256})|^2 evaluated directly.
double InverseFilterLevel(const LpcResult& lpc, int k) {
    std::complex<double> sum = 0;
    for (int j = 0; j <= lpc.order; ++j) {
        sum += lpc.predictor[j] * std::polar(1.0, -2.0 * M_PI * k * j / 256.0);
    }
    return 10.0 * std::log10(std::norm(sum));
}

TEST(LpcSpectrum, FindsTheResonancesOfASignal) {
    const double fs = 10000.0;
    const std::vector<double> x = Resonances({{500, 60}, {1500, 100}, {3200, 150}}, fs, 4010, 9);
    CMathFunc math;
    std::vector<double> frame = x;
    // Order 6 is exactly three pole pairs, one for each resonance put into the signal.
    ASSERT_TRUE(math.LpcSpectrum(frame, 6, 4000, 0.0, FrameWindow::Rectangular, Resampling::Off, 0,
                                 0, fs, FormantSearch::Run, LpcCurve::Skip));
    const FormantResult* formants = math.LastFormants();
    ASSERT_NE(formants, nullptr);
    ASSERT_EQ(formants->candidateCount, 3);
    EXPECT_NEAR(formants->candidateFrequency[0], 500, 10);
    EXPECT_NEAR(formants->candidateFrequency[1], 1500, 15);
    EXPECT_NEAR(formants->candidateFrequency[2], 3200, 30);
    EXPECT_EQ(formants->candidateFrequency[3], 0.0);
    EXPECT_EQ(formants->candidateFrequency[4], 0.0);
    // Skipping the spectrum leaves the frame as it was.
    EXPECT_EQ(frame, x);
}

TEST(LpcSpectrum, CurveIsTheLevelOfTheInverseFilter) {
    const double fs = 11025.0;
    const std::vector<double> x = Resonances({{700, 80}, {1800, 120}}, fs, 400, 4);
    // Order 4 matches the two pole pairs and 14 has coefficients to spare. Order 300 gives 301
    // coefficients, more than the 256 points of the frequency grid, so those from index 256 on
    // must still count in the level.
    for (int order : {4, 14, 300}) {
        CMathFunc math;
        std::vector<double> frame(x.begin(), x.end());
        ASSERT_TRUE(math.LpcSpectrum(frame, order, 380, 0.98, FrameWindow::Hamming, Resampling::Off,
                                     0, 0, fs, FormantSearch::Skip, LpcCurve::Write));
        const LpcResult& lpc = math.LastLpc();
        ASSERT_EQ(lpc.order, order);
        for (int k = 0; k < 128; ++k) {
            EXPECT_NEAR(frame[k], InverseFilterLevel(lpc, k), 1e-8) << "order " << order;
        }
        // The inverse filter has its dips at the resonances: bin 700 / 11025 * 256 = 16.
        EXPECT_LT(frame[16], frame[0]);
    }
}

TEST(LpcSpectrum, ResampledCurveSitsAtEqualFrequencySteps) {
    const double fs = 10000.0;
    const std::vector<double> x = Resonances({{900, 90}}, fs, 300, 2);
    CMathFunc math;
    std::vector<double> plain = x, resampled = x;
    ASSERT_TRUE(math.LpcSpectrum(plain, 10, 200, 0.9, FrameWindow::Hamming, Resampling::Off, 0, 0,
                                 fs, FormantSearch::Skip, LpcCurve::Write));
    // 64 outputs up to 5000 Hz: output j is bin 2j of the 128 levels.
    ASSERT_TRUE(math.LpcSpectrum(resampled, 10, 200, 0.9, FrameWindow::Hamming, Resampling::On, 64,
                                 5000, fs, FormantSearch::Skip, LpcCurve::Write));
    // Output steps of 5000 / 64 = 78.125 Hz are two bins of 10000 / 256 = 39.0625 Hz, so no output
    // falls between bins; the last, j = 63, reads bin 126.
    for (int j = 0; j < 64; ++j) EXPECT_DOUBLE_EQ(resampled[j], plain[2 * j]) << j;
}

TEST(LpcSpectrum, SilentFrameGivesNoCandidatesAndAFlatCurve) {
    CMathFunc math;
    for (int order : {1, 2, 13, 14}) {
        std::vector<double> frame(154 + 10, 0.0);
        ASSERT_TRUE(math.LpcSpectrum(frame, order, 154, 0.98, FrameWindow::Hamming, Resampling::Off,
                                     0, 0, 11025, FormantSearch::Run, LpcCurve::Write));
        const FormantResult* formants = math.LastFormants();
        // Silence is a success with an empty result, unlike a refused frame, after which the
        // pointer is null.
        ASSERT_NE(formants, nullptr) << order;
        EXPECT_EQ(formants->candidateCount, 0) << order;
        for (int k = 0; k < 5; ++k) EXPECT_EQ(formants->candidateFrequency[k], 0.0);
        // 0 dB in every bin means |A| = 1, as for a predictor with nothing after its leading 1.
        for (int k = 0; k < 128; ++k) EXPECT_EQ(frame[k], 0.0) << order << " " << k;
    }
}

TEST(LpcSpectrum, TooShortFrameIsRefused) {
    CMathFunc math;
    std::vector<double> frame(154, 1.0);  // pre-emphasis needs sample 154
    EXPECT_FALSE(math.LpcSpectrum(frame, 14, 154, 0.98, FrameWindow::Hamming, Resampling::Off, 0, 0,
                                  11025, FormantSearch::Run, LpcCurve::Skip));
    EXPECT_EQ(math.LastFormants(), nullptr);
    // A window of 50 without pre-emphasis fits in 100 samples, so here it is the output that lacks
    // room.
    std::vector<double> small(100, 1.0);  // the curve needs 128 values
    EXPECT_FALSE(math.LpcSpectrum(small, 4, 50, 0.0, FrameWindow::Hamming, Resampling::Off, 0, 0,
                                  11025, FormantSearch::Skip, LpcCurve::Write));
}

TEST(CMathFunc, ObjectsOnSeveralThreadsDoNotShareStorage) {
    const double fs = 11025.0;
    const std::vector<double> a = Resonances({{600, 70}, {1700, 100}}, fs, 2000, 1);
    const std::vector<double> b = Resonances({{400, 60}, {2300, 120}}, fs, 2000, 2);
    auto run = [&](const std::vector<double>& x) {
        CMathFunc math;
        std::vector<double> out;
        for (int repeat = 0; repeat < 200; ++repeat) {
            std::vector<double> frame = x;
            math.LpcSpectrum(frame, 4, 1500, 0.0, FrameWindow::Hamming, Resampling::Off, 0, 0, fs,
                             FormantSearch::Run, LpcCurve::Skip);
            // A missing result is recorded as -1, so it takes part in the comparison instead of
            // being dereferenced.
            out.push_back(math.LastFormants() ? math.LastFormants()->candidateFrequency[0] : -1);
            std::vector<double> spectrum(x.begin(), x.begin() + 600);
            math.FftSpectrum(spectrum, 512, 0.98, FrameWindow::Hamming, Resampling::On, 300, 5000,
                             fs);
            out.push_back(spectrum[50]);
        }
        return out;
    };
    const std::vector<double> expectA = run(a), expectB = run(b);
    std::vector<double> gotA, gotB;
    std::thread ta([&] { gotA = run(a); });
    std::thread tb([&] { gotB = run(b); });
    ta.join();
    tb.join();
    EXPECT_EQ(gotA, expectA);
    EXPECT_EQ(gotB, expectB);
    // If both signals gave the same values, results mixed up between the threads would go
    // unnoticed.
    EXPECT_NE(expectA, expectB);
}

}  // namespace
}  // namespace larkspur
