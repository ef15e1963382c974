// The source of breathy model voices (ss 1 and 2): the tilt filter across frame boundaries,
// and where and how strongly the breathiness noise enters the voicing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "klatt_test_support.h"
#include "synthesis/klatt_frame_setup.h"
#include "synthesis/klatt_source.h"
#include "synthesis/model_pulse_decimator.h"

namespace larkspur::testing {
namespace {

// A steady KLGLOTT88 vowel with only voicing reaching the cascade.
Frame ModelVoicing(int f0, int tl) {
    Frame frame = FactoryFrame();
    frame[kSs] = 1;
    frame[kF0] = f0;
    frame[kOq] = 70;
    frame[kTl] = tl;
    frame[kAtu] = 0;
    frame[kAh] = 0;
    return frame;
}

// The largest difference between a sample and the one a period before it, past the onset.
int LargestPeriodToPeriodStep(const std::vector<std::int32_t>& x, int period, int from) {
    int largest = 0;
    for (std::size_t n = static_cast<std::size_t>(from); n < x.size(); ++n) {
        largest = std::max(largest, std::abs(x[n] - x[n - static_cast<std::size_t>(period)]));
    }
    return largest;
}

// A voice whose period is a whole number of samples repeats exactly from period to period
// whatever its tilt: the tilt filter of a model voice keeps its memory across frame
// boundaries (frames of 10 ms never hold a whole number of such periods here).
TEST(KlattBreathyVoice, AModelVoiceWithTiltRepeatsEveryPeriodAcrossFrames) {
    struct Case {
        int rate, f0, tl;
    };
    // 122.5 Hz is 90 samples at 11025 Hz, 245 Hz is 90 samples at 22050 Hz.
    const Case cases[] = {{11025, 1225, 8}, {11025, 1225, 20}, {22050, 2450, 12}};
    for (const Case& c : cases) {
        const EngineConfig config{c.rate, c.rate > 11025 ? 8 : 5, c.rate / 100,
                                  kCascadeParallelModel};
        const std::vector<std::int32_t> x =
            SynthesizeFresh(config, Repeat(ModelVoicing(c.f0, c.tl), 60));
        const int peak = *std::max_element(x.begin(), x.end());
        ASSERT_GT(peak, 1000) << c.rate << " Hz, tl " << c.tl;
        EXPECT_LE(LargestPeriodToPeriodStep(x, 90, c.rate / 5), 1)
            << c.rate << " Hz, tl " << c.tl << ", peak " << peak;
    }
}

// Each sample's breathiness (or aspiration) over its random value, from the source with and
// without it (the same random values, no tilt), and where each sample lies in its period (0 at
// the period's first sample, in samples).
struct BreathinessTrace {
    std::vector<double> share;     // the breathiness reaching the cascade over the random value
    std::vector<double> position;  // samples since the period started
    std::vector<double> noise;     // the breathiness reaching the cascade
};

BreathinessTrace TraceBreathiness(const EngineConfig& config, const Frame& frame, int samples,
                                  int noiseRow = kAtu) {
    Frame quiet = frame;
    quiet[noiseRow] = 0;
    CKlattEngine engine;
    KlattState with = MakeState(config), without = MakeState(config);
    engine.Initialize(with);
    engine.Initialize(without);
    KlattCarry carryWith, carryWithout;
    KlattCoefficientMemo memoWith, memoWithout;
    klatt::FrameMemory memoryWith, memoryWithout;
    BreathinessTrace trace;
    Frame a = frame, b = quiet;
    int start = 0;
    for (int i = 0; i < samples; ++i) {
        if (i % config.samplesPerFrame == 0) {
            a = frame, b = quiet;
            klatt::SetUpFrame(with, a.data(), memoWith);
            klatt::SetUpFrame(without, b.data(), memoWithout);
        }
        const int before = with.periodCounter;
        double g1 = 0, g2 = 0, p = 0, e = 0;
        klatt::ExcitationBlock(with, carryWith, a.data(), memoryWith, 1, &g1, &p, &e, nullptr);
        klatt::ExcitationBlock(without, carryWithout, b.data(), memoryWithout, 1, &g2, &p, &e,
                               nullptr);
        if (with.periodCounter <= before) start = i;
        const double random = with.lastRandom;
        trace.share.push_back(std::abs(random) > 200 ? (g1 - g2) / random : NAN);
        trace.noise.push_back(g1 - g2);
        trace.position.push_back(i - start);
    }
    return trace;
}

// The breathiness a model period lets through follows the KLGLOTT88 flow over its peak,
// 27/4 x^2 (1 - x) at x the time since the opening of the voicing heard over the open phase
// (0 in the closed phase); the classic pulse's fills its open phase evenly.
TEST(KlattBreathyVoice, BreathinessFollowsTheFlowOfAModelPeriod) {
    struct Case {
        int ss, oq;
    };
    const Case cases[] = {{1, 70}, {1, 40}, {2, 70}, {0, 40}};
    const EngineConfig config;
    for (const Case& c : cases) {
        Frame frame = FactoryFrame();
        frame[kSs] = c.ss;
        frame[kF0] = 1200;
        frame[kOq] = c.oq;  // classic pulse: samples; models: percent of the period
        frame[kTl] = 0;
        frame[kAtu] = 40;
        frame[kAh] = 0;
        const BreathinessTrace trace = TraceBreathiness(config, frame, 3000);
        const double period = 11025 / 120.0;
        const double open = c.ss == 0 ? c.oq : c.oq / 100.0 * period;
        // The shape at the sample's start and end: the period may begin anywhere in the
        // sample in which it starts. A model's voicing is heard kDecimatorDelaySteps quarter
        // samples after the period's count, and its breathiness with it.
        const double heard = c.ss == 0 ? 0.0 : klatt::kDecimatorDelaySteps / 4.0;
        const auto shape = [&](double position) {
            position = position - heard;
            const double x = std::clamp(position / open, 0.0, 1.0);
            if (c.ss == 0) return position < open ? 1.0 : 0.0;
            return 6.75 * x * x * (1 - x);
        };
        std::vector<double> expected, low, high;
        for (double position : trace.position) {
            const double a = shape(position), b = shape(position + 1);
            expected.push_back((a + b) / 2);
            low.push_back(std::min(a, b));
            high.push_back(std::max(a, b));
        }
        // The scale is the breathiness gain; the shape is what is checked.
        double cross = 0, power = 0;
        for (std::size_t n = 1000; n < trace.share.size(); ++n) {
            if (std::isnan(trace.share[n])) continue;
            cross += trace.share[n] * expected[n];
            power += expected[n] * expected[n];
        }
        ASSERT_GT(power, 0);
        const double gain = cross / power;
        ASSERT_GT(gain, 0) << "ss " << c.ss;
        int misses = 0, counted = 0;
        for (std::size_t n = 1000; n < trace.share.size(); ++n) {
            if (std::isnan(trace.share[n])) continue;
            ++counted;
            const double share = trace.share[n] / gain;
            if (share < low[n] - 0.03 || share > high[n] + 0.03) ++misses;
        }
        EXPECT_LT(misses, counted / 100 + 1) << "ss " << c.ss << ", oq " << c.oq << ": " << misses
                                             << " of " << counted << " samples off the shape";
    }
}

// The mean power of x from lo to hi Hz at 11025 Hz (in bins of 11025 / 512 Hz), in dB.
double BandPowerDb(const std::vector<double>& x, double lo, double hi) {
    constexpr int kSize = 512;
    constexpr double kPi = 3.141592653589793;
    double sum = 0;
    for (std::size_t start = 0; start + kSize <= x.size(); start += kSize / 2) {
        for (int k = 1; k < kSize / 2; ++k) {
            const double hz = k * 11025.0 / kSize;
            if (hz < lo || hz > hi) continue;
            double re = 0, im = 0;
            for (int n = 0; n < kSize; ++n) {
                const double w = 0.5 - 0.5 * std::cos(2 * kPi * n / kSize);
                re +=
                    w * x[start + static_cast<std::size_t>(n)] * std::cos(2 * kPi * k * n / kSize);
                im -=
                    w * x[start + static_cast<std::size_t>(n)] * std::sin(2 * kPi * k * n / kSize);
            }
            sum += re * re + im * im;
        }
    }
    return 10 * std::log10(sum);
}

// A model voice's breathiness goes through the tilt filter with the voicing: tl lowers its
// 3 kHz band against its 300 Hz band by what the filter y = (1 - d) x + d y[n-1], d = 0.033 tl,
// loses there. The classic pulse's is added after the filter and keeps its spectrum.
TEST(KlattBreathyVoice, AModelVoicesBreathinessIsTiltedWithTheVoicing) {
    constexpr double kPi = 3.141592653589793;
    const auto lossDb = [&](double tl, double hz) {
        const double d = 0.033 * tl, w = 2 * kPi * hz / 11025;
        return -20 * std::log10((1 - d) / std::hypot(1 - d * std::cos(w), d * std::sin(w)));
    };
    const EngineConfig config;
    for (int ss : {1, 2, 0}) {
        for (int tl : {10, 20}) {
            double tilt[2] = {0, 0};
            for (int k = 0; k < 2; ++k) {
                Frame frame = FactoryFrame();
                frame[kSs] = ss;
                frame[kF0] = 1200;
                frame[kOq] = ss == 0 ? 40 : 70;
                frame[kTl] = k == 0 ? 0 : tl;
                frame[kAtu] = 40;
                frame[kAh] = 0;
                const BreathinessTrace trace = TraceBreathiness(config, frame, 11025);
                const std::vector<double> noise(trace.noise.begin() + 1000, trace.noise.end());
                tilt[k] = BandPowerDb(noise, 200, 400) - BandPowerDb(noise, 2800, 3200);
            }
            // The tilt of the LF model is its return phase, not the filter.
            const double expected = ss == 1 ? lossDb(tl, 3000) - lossDb(tl, 300) : 0.0;
            EXPECT_NEAR(tilt[1] - tilt[0], expected, 1.0) << "ss " << ss << ", tl " << tl;
        }
    }
}

// A model period's aspiration is each sample's own random value at one gain throughout the
// period: white, and not halved in the period's second half. The classic pulse's is the
// low-passed noise, halved there.
TEST(KlattBreathyVoice, AModelPeriodsAspirationIsWhiteAndEvenOverThePeriod) {
    const EngineConfig config;
    for (int ss : {1, 2, 0}) {
        Frame frame = FactoryFrame();
        frame[kSs] = ss;
        frame[kF0] = 1200;
        frame[kOq] = ss == 0 ? 40 : 70;
        frame[kTl] = 0;
        frame[kAtu] = 0;
        frame[kAh] = 45;
        const BreathinessTrace trace = TraceBreathiness(config, frame, 3000, kAh);
        double low = 1e300, high = 0;
        for (std::size_t n = 1000; n < trace.share.size(); ++n) {
            if (std::isnan(trace.share[n])) continue;
            low = std::min(low, trace.share[n]);
            high = std::max(high, trace.share[n]);
        }
        ASSERT_GT(high, 0) << "ss " << ss;
        if (ss == 0) {
            EXPECT_GT(high - low, 0.5 * high) << "the classic aspiration is low-passed and halved";
        } else {
            EXPECT_NEAR(low / high, 1.0, 1e-9) << "ss " << ss << ": " << low << " to " << high;
        }
    }
}

}  // namespace
}  // namespace larkspur::testing
