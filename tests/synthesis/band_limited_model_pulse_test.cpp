// The flow models' pulses are band-limited: a steady model voice whose period is no whole
// number of samples has no energy between its harmonics (the aliases of the closing instant),
// its periods' peaks after the vocal tract are alike, and a diplophonic pulse is delayed by its
// exact share of the closed phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "klatt_test_support.h"
#include "source_trace.h"
#include "synthesis/klatt_frame_setup.h"
#include "synthesis/klatt_source.h"

namespace larkspur::testing {
namespace {

constexpr double kPi = 3.141592653589793;

// A steady model voice with nothing but voicing reaching the cascade.
Frame ModelVoicing(int ss, int f0, int oq) {
    Frame frame = FactoryFrame();
    frame[kF0] = f0;
    frame[kSs] = ss;
    frame[kOq] = oq;
    frame[kSq] = 200;
    frame[kAtu] = 0;
    frame[kAh] = 0;
    frame[kTl] = 0;
    return frame;
}

// Five cascade formants below 20 kHz (the eighth, at 7.5 kHz, would lie at the edge of the
// band at 16 kHz), eight above.
EngineConfig ConfigAt(int rate) {
    return {rate, rate > 20000 ? 8 : 5, rate / 100, kCascadeParallelModel};
}

// The share of a signal's energy that lies off the harmonics of a period of length / periods
// samples: the signal is `periods` whole periods long, so its harmonics fall on every
// periods-th bin of its discrete Fourier transform and everything else (an alias folded over
// from above half the rate lands between them) on the other bins.
double EnergyOffTheHarmonics(const std::vector<double>& x, int periods) {
    const std::size_t n = x.size();
    double total = 0;
    for (double v : x) total += v * v;
    double harmonic = 0;
    for (std::size_t bin = 0; 2 * bin <= n; bin += static_cast<std::size_t>(periods)) {
        double re = 0, im = 0;
        for (std::size_t t = 0; t < n; ++t) {
            const double phase = 2 * kPi * static_cast<double>((bin * t) % n) / n;
            re += x[t] * std::cos(phase);
            im -= x[t] * std::sin(phase);
        }
        const double power = (re * re + im * im) / static_cast<double>(n);
        harmonic += bin == 0 || 2 * bin == n ? power : 2 * power;
    }
    return (total - harmonic) / total;
}

// Over 64 (60, 16) whole periods of a steady model voice at a period of 91.875, 133.33, 183.75
// or 367.5 samples, less than 1e-4 of the voicing's energy (-40 dB) lies between the
// harmonics. (Sampling the flow's increase over each sample leaves 6e-4 to 2e-3 there.)
TEST(BandLimitedModelPulse, ASteadyModelVoiceHasNoEnergyBetweenItsHarmonics) {
    struct Case {
        int ss, rate, f0, oq, periods;
    };
    const Case cases[] = {{1, 11025, 1200, 50, 64}, {2, 11025, 1200, 50, 64},
                          {2, 11025, 1200, 30, 64}, {1, 16000, 1200, 40, 60},
                          {2, 22050, 1200, 60, 64}, {1, 44100, 1200, 50, 16}};
    for (const Case& c : cases) {
        const EngineConfig config = ConfigAt(c.rate);
        const int length = static_cast<int>(std::lround(c.periods * 10.0 * c.rate / c.f0));
        const SourceTrace v = TraceSource(config, ModelVoicing(c.ss, c.f0, c.oq), 2000 + length);
        const std::vector<double> steady(v.glottal.begin() + 2000, v.glottal.end());
        EXPECT_LT(EnergyOffTheHarmonics(steady, c.periods), 1e-4)
            << "ss " << c.ss << ", " << c.rate << " Hz, oq " << c.oq;
    }
}

// The peak of a band-limited signal near sample `at`, of the given sign: the highest of sign
// times its windowed-sinc interpolation over +-32 samples, looked at every 1/64 sample within
// four samples each side (a peak nearly as high may lie beside the highest sample's).
double InterpolatedPeak(const std::vector<std::int32_t>& x, int at, int sign) {
    double best = 0;
    for (int k = -256; k <= 256; ++k) {
        const double t = at + k / 64.0;
        double sum = 0;
        for (int n = at - 32; n <= at + 32; ++n) {
            const double d = t - n;
            const double window = 0.5 + 0.5 * std::cos(kPi * d / 33.0);
            sum += x[static_cast<std::size_t>(n)] * window *
                   (d == 0 ? 1.0 : std::sin(kPi * d) / (kPi * d));
        }
        best = std::max(best, sign * sum);
    }
    return best;
}

// A steady model vowel at 120 Hz, a period of 91.875, 133.33, 183.75 or 367.5 samples: the
// peaks of successive periods after the vocal tract, between the samples, differ by less than
// 0.025 % of their mean on average (Praat's local shimmer of such a voice, sampled from the
// flow's increase over each sample, is 0.1 to 0.6 %).
TEST(BandLimitedModelPulse, SuccessivePeriodsPeakAlikeAfterTheVocalTract) {
    struct Case {
        int ss, rate;
    };
    const Case cases[] = {{1, 11025}, {2, 11025}, {1, 16000}, {2, 16000}, {2, 22050}, {1, 44100}};
    for (const Case& c : cases) {
        const EngineConfig config = ConfigAt(c.rate);
        Frame frame = ModelVoicing(c.ss, 1200, 50);
        const std::vector<std::int32_t> out = SynthesizeFresh(config, Repeat(frame, 60));
        const double period = c.rate / 120.0;
        // The highest peak of the first period taken, and the peak of the same sign of each
        // period after it, looked for within a quarter period of where it is due (the highest
        // peaks of either sign are nearly as high).
        const int first = static_cast<int>(0.2 * out.size());
        int start = first;
        for (int i = first; i < first + static_cast<int>(period); ++i) {
            if (std::abs(out[i]) > std::abs(out[start])) start = i;
        }
        const int sign = out[start] > 0 ? 1 : -1;
        std::vector<double> peaks;
        for (double due = start; due + period < 0.8 * out.size(); due += period) {
            const int from = static_cast<int>(due - period / 4),
                      to = static_cast<int>(due + period / 4);
            int at = from;
            for (int i = from; i <= to; ++i) {
                if (sign * out[i] > sign * out[at]) at = i;
            }
            peaks.push_back(InterpolatedPeak(out, at, sign));
        }
        double change = 0;
        for (std::size_t k = 1; k < peaks.size(); ++k) change += std::abs(peaks[k] - peaks[k - 1]);
        change /= static_cast<double>(peaks.size() - 1);
        const double mean = std::accumulate(peaks.begin(), peaks.end(), 0.0) / peaks.size();
        EXPECT_LT(change / mean, 0.00025) << "ss " << c.ss << ", " << c.rate << " Hz";
    }
}

// The energy centroid of the voicing from sample `from` up to `to`, in samples.
double Centroid(const std::vector<double>& x, int from, int to) {
    double moment = 0, energy = 0;
    for (int i = from; i < to; ++i) {
        moment += i * x[i] * x[i];
        energy += x[i] * x[i];
    }
    return moment / energy;
}

// Diplophonia delays every other model pulse by di percent of the closed phase exactly, also
// where that is no whole number of quarter samples: the energy centroids of the pulses of a
// pair lie that much further apart, and those of the next pair's first that much nearer, than
// a period (91.875 samples at 120 Hz and 11025 Hz, 133.33 at 16000 Hz), on average over the
// pairs to within 0.01 sample.
TEST(BandLimitedModelPulse, DiplophoniaDelaysThePulseByItsExactShareOfTheClosedPhase) {
    struct Case {
        int ss, rate, oq, di;
    };
    const Case cases[] = {{1, 11025, 40, 7},
                          {2, 11025, 40, 17},
                          {2, 11025, 40, 61},
                          {1, 16000, 50, 13},
                          {2, 16000, 30, 3}};
    for (const Case& c : cases) {
        const EngineConfig config = ConfigAt(c.rate);
        Frame frame = ModelVoicing(c.ss, 1200, c.oq);
        frame[kDi] = c.di;
        const SourceTrace v = TraceSource(config, frame, c.rate);
        std::vector<double> centroids;
        for (std::size_t p = 2; p + 1 < v.starts.size(); ++p) {
            centroids.push_back(Centroid(v.glottal, v.starts[p], v.starts[p + 1]));
        }
        // The spacings alternate: those of the pairs' first periods are the longer ones.
        double spacing[2] = {0, 0};
        int count[2] = {0, 0};
        for (std::size_t k = 0; k + 1 < centroids.size(); ++k) {
            spacing[k % 2] += centroids[k + 1] - centroids[k];
            ++count[k % 2];
        }
        const double even = spacing[0] / count[0], odd = spacing[1] / count[1];
        const double longer = std::max(even, odd), shorter = std::min(even, odd);
        const double period = c.rate / 120.0;
        const double delay = (1.0 - c.oq / 100.0) * period * c.di / 100.0;
        EXPECT_NEAR(longer, period + delay, 0.01)
            << "ss " << c.ss << ", " << c.rate << " Hz, oq " << c.oq << ", di " << c.di;
        EXPECT_NEAR(shorter, period - delay, 0.01)
            << "ss " << c.ss << ", " << c.rate << " Hz, oq " << c.oq << ", di " << c.di;
    }
}

}  // namespace
}  // namespace larkspur::testing
