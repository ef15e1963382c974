/*
 * Pins down how a frame is made ready for analysis: the window weights, the pre-emphasis that
 * combines neighbouring samples, and the conversion of a complex value to decibels. Expected
 * values are small enough to work out by hand.
 */
#include "analysis/frame_prep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace larkspur {
namespace {

TEST(FrameWindow, HammingUsesTheFrameLengthAsDivisor) {
    std::vector<double> w(64);
    FillFrameWindow(w, FrameWindow::Hamming);
    EXPECT_DOUBLE_EQ(w[0], 0.08);
    EXPECT_DOUBLE_EQ(w[32], 1.0);
    // Dividing by 64 and not 63 leaves the last weight at 0.0822, just above the 0.08 of the
    // first.
    EXPECT_DOUBLE_EQ(w[63], 0.54 - 0.46 * std::cos(6.2831853071796 * 63 / 64));
    EXPECT_GT(w[63], 0.08 + 1e-3);
}

TEST(FrameWindow, RectangularWeighsEverySampleOne) {
    for (std::size_t n : {1u, 16u, 63u}) {
        std::vector<double> w(n, 0.0);
        FillFrameWindow(w, FrameWindow::Rectangular);
        EXPECT_EQ(w, std::vector<double>(n, 1.0)) << n;
    }
}

TEST(PrepareFrame, PreEmphasisReadsTheSampleAfterTheFrame) {
    const std::vector<double> x = {1, 2, 4, 8, 100};
    const std::vector<double> w = {1, 1, 1, 0.5};
    // The 7.0 shows that the imaginary part is overwritten with zeros.
    std::vector<double> re(4), im(4, 7.0);
    PrepareFrame(x, 0.5, w, re, im);
    EXPECT_EQ(re, (std::vector<double>{2 - 0.5, 4 - 1, 8 - 2, (100 - 4) * 0.5}));
    EXPECT_EQ(im, std::vector<double>(4, 0.0));

    // A coefficient of zero or less turns pre-emphasis off, and with it the shift by one sample:
    // output i is then x[i] * w[i], not (x[i + 1] - c x[i]) * w[i].
    PrepareFrame(x, 0.0, w, re, im);
    EXPECT_EQ(re, (std::vector<double>{1, 2, 4, 4}));
    PrepareFrame(x, -0.3, w, re, im);
    EXPECT_EQ(re, (std::vector<double>{1, 2, 4, 4}));
}

TEST(PrepareFrame, AMissingFollowingSampleReadsAsZero) {
    const std::vector<double> x = {1, 2};
    const std::vector<double> w = {1, 1};
    std::vector<double> re(2), im(2);
    PrepareFrame(x, 1.0, w, re, im);
    EXPECT_EQ(re, (std::vector<double>{1, -2}));
}

TEST(Decibels, ZeroPowerIsExactlyZeroDecibels) {
    EXPECT_EQ(Decibels(0.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(Decibels(10.0, 0.0), 20.0);
    EXPECT_DOUBLE_EQ(Decibels(3.0, 4.0), 10.0 * std::log10(25.0));
    EXPECT_LT(Decibels(1e-6, 0.0), -100.0);
}

}  // namespace
}  // namespace larkspur
