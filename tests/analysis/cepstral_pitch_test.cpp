#include "analysis/cepstral_pitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/math_func.h"

namespace larkspur {
namespace {

// A pulse train through a decaying resonance: a crude voiced sound with the given period.
std::vector<std::int16_t> Voiced(std::size_t n, double period, double fs) {
    std::vector<double> excitation(n, 0.0);
    for (double t = 0; t < static_cast<double>(n); t += period) {
        excitation[static_cast<std::size_t>(t)] = 1.0;
    }
    const double r = std::exp(-M_PI * 100.0 / fs);
    const double c = 2.0 * r * std::cos(2.0 * M_PI * 700.0 / fs);
    std::vector<std::int16_t> out(n);
    double y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double y = excitation[i] * 3000.0 + c * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(y, -32000.0, 32000.0)));
    }
    return out;
}

TEST(CepstralPitch, FindsThePeriodOfAPulseTrain) {
    struct Case {
        double fs, period;
        int fftSize, windowLength;
    };
    const std::vector<Case> cases = {
        {11025, 100, 1024, 385},     // 110.25 Hz
        {11025, 55.125, 1024, 385},  // 200 Hz
        {22050, 147, 2048, 1100},    // 150 Hz
        {10000, 80, 512, 400},       // 125 Hz
    };
    CMathFunc math;
    for (const Case& c : cases) {
        const std::vector<std::int16_t> s = Voiced(6000, c.period, c.fs);
        const double f0 = math.CepstralPitch(s, 1000, static_cast<double>(s.size()), c.fs, 60, 400,
                                             c.fftSize, c.windowLength);
        EXPECT_NEAR(f0, c.fs / c.period, 0.02 * c.fs / c.period) << c.fs << " " << c.period;
    }
}

TEST(CepstralPitch, UnsupportedTransformSizeIsMinusOne) {
    const std::vector<std::int16_t> s(5000, 100);
    CMathFunc math;
    for (int size : {0, 64, 1000, 8192}) {
        EXPECT_EQ(math.CepstralPitch(s, 0, 5000, 11025, 60, 400, size, 385), -1.0) << size;
    }
}

TEST(CepstralPitch, SilenceHasNoPitch) {
    const std::vector<std::int16_t> s(5000, 0);
    CMathFunc math;
    EXPECT_EQ(math.CepstralPitch(s, 100, 5000, 11025, 60, 400, 1024, 385), 0.0);
}

TEST(CepstralPitch, FrameReachingPastTheEndReadsZeros) {
    const std::vector<std::int16_t> s = Voiced(1500, 100, 11025);
    CMathFunc math;
    // Past the end the frame is zero-filled; far beyond it nothing is read at all.
    const double nearEnd = math.CepstralPitch(s, 1300, 1500, 11025, 60, 400, 1024, 385);
    EXPECT_TRUE(nearEnd == 0.0 || (nearEnd >= 60 && nearEnd <= 400));
    EXPECT_EQ(math.CepstralPitch(s, 5000, 1500, 11025, 60, 400, 1024, 385), 0.0);
    // The same frame from a buffer that ends there and one that continues with zeros agree.
    std::vector<std::int16_t> padded = s;
    padded.resize(3000, 0);
    EXPECT_EQ(math.CepstralPitch(s, 1200, 1500, 11025, 60, 400, 1024, 385),
              math.CepstralPitch(padded, 1200, 3000, 11025, 60, 400, 1024, 385));
}

TEST(CepstralPitch, MeaninglessArgumentsGiveNoPitch) {
    const std::vector<std::int16_t> s = Voiced(3000, 100, 11025);
    CMathFunc math;
    const double nan = std::nan("");
    EXPECT_EQ(math.CepstralPitch(s, nan, 3000, 11025, 60, 400, 1024, 385), 0.0);
    EXPECT_EQ(math.CepstralPitch(s, 0, nan, 11025, 60, 400, 1024, 385), 0.0);
    EXPECT_EQ(math.CepstralPitch(s, 0, 3000, 11025, 0, 400, 1024, 385), 0.0);
    EXPECT_EQ(math.CepstralPitch(s, 0, 3000, 11025, 400, 60, 1024, 385), 0.0);
    EXPECT_EQ(math.CepstralPitch(s, 0, 3000, 0, 60, 400, 1024, 385), 0.0);
    EXPECT_EQ(math.CepstralPitch(s, 0, 3000, 11025, 60, 400, 1024, 0), 0.0);
    // A total beyond the buffer reads only the buffer.
    const double f0 = math.CepstralPitch(s, 2500, 1e9, 11025, 60, 400, 1024, 385);
    EXPECT_TRUE(f0 == 0.0 || (f0 >= 60 && f0 <= 400));
}

TEST(CepstralPitch, LagRangeBeyondTheCepstrumIsLimited) {
    // 30 Hz at 22050 Hz asks for lags up to 735, past the 512 cepstrum values of a
    // 1024-point transform; the search stays within them and still finds 150 Hz.
    const std::vector<std::int16_t> s = Voiced(6000, 147, 22050);
    CMathFunc math;
    const double f0 = math.CepstralPitch(s, 1000, 6000, 22050, 30, 400, 1024, 1000);
    EXPECT_NEAR(f0, 150, 3);
}

}  // namespace
}  // namespace larkspur
