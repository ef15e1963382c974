// The one resampler of the analyses: a passed sine keeps its amplitude and phase whichever way
// the rates go, the table of phases (whole-hertz rates) and the interpolated kernel (any rates)
// agree, and 16-bit results are rounded and held to the 16-bit range.
#include "analysis/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace larkspur {
namespace {

std::vector<double> Sine(double rate, std::size_t n, double frequency, double amplitude) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] =
            amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
    }
    return x;
}

TEST(Resample, ASineBelowBothHalfRatesKeepsItsAmplitudeAndPhase) {
    const struct {
        double from, to;
    } cases[] = {{48000, 11025}, {44100, 11025}, {96000, 11025}, {8000, 11025},
                 {16000, 11025}, {11025, 22050}, {22050, 11025}, {48000.0001, 11025}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        const auto n = static_cast<std::size_t>(c.from / 2);  // half a second
        const std::vector<double> y = Resample(Sine(c.from, n, 1000, 1.0), c.from, c.to);
        ASSERT_EQ(y.size(), static_cast<std::size_t>(std::floor(n * c.to / c.from)));
        // Away from the ends (the kernel reaches 16 periods of the lower rate).
        for (std::size_t m = 200; m + 200 < y.size(); m += 37) {
            EXPECT_NEAR(y[m], std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(m) / c.to),
                        0.01)
                << m;
        }
    }
}

TEST(Resample, WhatLiesAboveTheNewHalfRateIsRemoved) {
    for (const double from : {22050.0, 44100.0, 48000.0}) {
        const std::vector<double> y = Resample(Sine(from, 24000, 7000, 1.0), from, 11025);
        double peak = 0;
        for (std::size_t m = 200; m + 200 < y.size(); ++m) peak = std::max(peak, std::fabs(y[m]));
        EXPECT_LT(peak, 0.01) << from;
    }
}

TEST(Resample, TheTableOfPhasesAndTheInterpolatedKernelAgree) {
    // 48000.0001 Hz is not a whole number of hertz and takes the interpolated kernel.
    const std::vector<double> x = Sine(48000, 24000, 440, 1.0);
    const std::vector<double> exact = Resample(x, 48000, 11025);
    const std::vector<double> interpolated = Resample(x, 48000.0001, 11025);
    ASSERT_EQ(exact.size(), interpolated.size());
    for (std::size_t m = 0; m < exact.size(); ++m) {
        ASSERT_NEAR(exact[m], interpolated[m], 1e-4) << m;
    }
}

TEST(Resample, Pcm16IsRoundedAndHeldToTheRange) {
    // A full-scale square wave overshoots after the low-pass (Gibbs): held, not wrapped.
    std::vector<std::int16_t> square(9600);
    for (std::size_t i = 0; i < square.size(); ++i) {
        square[i] = (i / 240) % 2 == 0 ? std::int16_t{32767} : std::int16_t{-32768};
    }
    const std::vector<std::int16_t> y = ResamplePcm16(square, 48000, 11025);
    const std::vector<double> wide =
        Resample(std::vector<double>(square.begin(), square.end()), 48000, 11025);
    ASSERT_EQ(y.size(), wide.size());
    bool overshoots = false;
    for (std::size_t m = 0; m < y.size(); ++m) {
        overshoots = overshoots || wide[m] > 32767.5 || wide[m] < -32768.5;
        ASSERT_EQ(y[m],
                  static_cast<std::int16_t>(std::clamp(std::round(wide[m]), -32768.0, 32767.0)))
            << m;
    }
    EXPECT_TRUE(overshoots);
    // Equal rates, or a rate that is not positive, copy.
    const std::vector<std::int16_t> x = {1, -2, 3};
    EXPECT_EQ(ResamplePcm16(x, 11025, 11025), x);
    EXPECT_EQ(ResamplePcm16(x, 0, 11025), x);
}

}  // namespace
}  // namespace larkspur
