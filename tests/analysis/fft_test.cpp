/*
 * Checks the in-place transform, which takes separate real and imaginary arrays and the base-two
 * logarithm of their length. Inputs with known spectra come first, then a directly summed DFT
 * within a tolerance, then a reference transform that must agree exactly. Since the input is
 * overwritten, tests that need it afterwards copy it before the call.
 */
#include "analysis/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <utility>
#include <vector>

#include "literal_analysis.h"
#include "test_signals.h"

namespace larkspur {
namespace {

using testing::Noise;

TEST(Fft, UnitImpulseGivesOneInEveryBinWithoutScaling) {
    // Exponent 0 is the one-point transform, which must leave its single value as it is.
    for (int log2n : {0, 1, 3, 10}) {
        const std::size_t n = std::size_t{1} << log2n;
        std::vector<double> re(n, 0.0), im(n, 0.0);
        re[0] = 1.0;
        Fft(re, im, log2n);
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_EQ(re[k], 1.0) << "n=" << n << " k=" << k;
            EXPECT_EQ(im[k], 0.0) << "n=" << n << " k=" << k;
        }
    }
}

TEST(Fft, ConstantSignalLandsInBinZero) {
    const int log2n = 6;
    const std::size_t n = 64;
    std::vector<double> re(n, 3.0), im(n, 0.0);
    Fft(re, im, log2n);
    // Without scaling, bin 0 is the plain sum of the input: 64 times 3 is 192.
    EXPECT_DOUBLE_EQ(re[0], 3.0 * n);
    EXPECT_EQ(im[0], 0.0);
    for (std::size_t k = 1; k < n; ++k) EXPECT_NEAR(std::hypot(re[k], im[k]), 0.0, 1e-11);
}

TEST(Fft, CosineOnABinSplitsBetweenThatBinAndItsMirror) {
    const int log2n = 8;
    const std::size_t n = 256;
    const std::size_t bin = 13;
    std::vector<double> re(n), im(n, 0.0);
    // A real cosine of amplitude A puts A n / 2 in its bin and in the mirror bin, so amplitude 2
    // gives n, here 256 in bins 13 and 243.
    for (std::size_t i = 0; i < n; ++i) re[i] = 2.0 * std::cos(2.0 * M_PI * bin * i / n);
    Fft(re, im, log2n);
    EXPECT_NEAR(re[bin], n, 1e-9);
    EXPECT_NEAR(re[n - bin], n, 1e-9);
    EXPECT_NEAR(im[bin], 0.0, 1e-9);
    for (std::size_t k = 0; k < n; ++k) {
        if (k != bin && k != n - bin) {
            EXPECT_NEAR(std::hypot(re[k], im[k]), 0.0, 1e-9) << k;
        }
    }
}

TEST(Fft, MatchesNaiveDftForEveryOfferedFrameSize) {
    for (int log2n = 5; log2n <= 13; ++log2n) {
        const std::size_t n = std::size_t{1} << log2n;
        std::vector<double> re = Noise(n, 17u + log2n), im = Noise(n, 91u + log2n);
        const std::vector<double> inRe = re, inIm = im;
        Fft(re, im, log2n);
        // Naive DFT in long double; a sparse set of bins keeps the large sizes quick.
        std::vector<std::complex<long double>> twiddle(n);
        // One turn of the unit circle is enough, because the factor for j times k repeats every n
        // steps: with n = 32, j = 5 and k = 7, 35 wraps to entry 3.
        for (std::size_t t = 0; t < n; ++t) {
            const long double angle =
                -2.0L * 3.14159265358979323846L * static_cast<long double>(t) / n;
            twiddle[t] = {std::cos(angle), std::sin(angle)};
        }
        // Up to 1024 points every bin is checked. Above that it is every 37th, and the odd step
        // still reaches both even and odd bins.
        const std::size_t stride = n > 1024 ? 37 : 1;
        double worst = 0.0;
        for (std::size_t k = 0; k < n; k += stride) {
            std::complex<long double> sum = 0;
            for (std::size_t j = 0; j < n; ++j) {
                sum += std::complex<long double>(inRe[j], inIm[j]) * twiddle[(j * k) % n];
            }
            worst = std::max(worst, static_cast<double>(
                                        std::abs(sum - std::complex<long double>(re[k], im[k]))));
        }
        // The allowed error grows with the number of terms summed, from 3.2e-8 at 32 points to
        // about 8.2e-6 at 8192.
        EXPECT_LT(worst, 1e-9 * n) << "n=" << n;
    }
}

TEST(Fft, GivesExactlyTheValuesOfTheRecurrenceTransform) {
    for (int log2n = 0; log2n <= 13; ++log2n) {
        const std::size_t n = std::size_t{1} << log2n;
        std::vector<double> re = Noise(n, 3u + log2n), im = Noise(n, 7u + log2n);
        std::vector<double> refRe = re, refIm = im;
        Fft(re, im, log2n);
        testing::LiteralFft(refRe, refIm, log2n);
        // Equality is exact, so reordering the arithmetic in a way that changes rounding fails
        // here even if the DFT test still passes.
        EXPECT_EQ(re, refRe) << "n=" << n;
        EXPECT_EQ(im, refIm) << "n=" << n;
    }
}

TEST(Fft, RejectsSizesItCannotHold) {
    std::vector<double> re(8, 1.0), im(8, 0.0);
    Fft(re, im, 4);  // 16 points do not fit in 8
    EXPECT_EQ(re, std::vector<double>(8, 1.0));
    // Shifting by a negative exponent is undefined in C++, so it has to be turned away before a
    // size is computed.
    Fft(re, im, -1);
    EXPECT_EQ(re, std::vector<double>(8, 1.0));
}

}  // namespace
}  // namespace larkspur
