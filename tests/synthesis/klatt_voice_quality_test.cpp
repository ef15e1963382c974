// The voice-quality controls in the engine, measured in what it makes: period lengths and
// pulse heights of the source, f0 statistics, the open phase's flow, output levels and spectra,
// and the cascade F1 coefficients inside and outside the open phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <numeric>
#include <vector>

#include "klatt_test_support.h"
#include "source_trace.h"
#include "synthesis/klatt_frame_setup.h"
#include "synthesis/klatt_source.h"

namespace larkspur::testing {
namespace {

constexpr double kPi = 3.141592653589793;

// A steady voiced frame with nothing but voicing reaching the cascade.
Frame PlainVoicing(int f0 = 1000) {
    Frame frame = FactoryFrame();
    frame[kF0] = f0;
    frame[kAtu] = 0;
    return frame;
}

TEST(KlattVoiceQuality, DiplophoniaAlternatesPeriodLengthsAndPulseHeights) {
    struct Case {
        int ss, di;
    };
    const Case cases[] = {{0, 0}, {0, 20}, {0, 40}, {2, 40}, {1, 60}, {2, 80}};
    // f0 = 122.5 Hz: 90 samples, and every period of the pairs below a whole number of samples,
    // so that the pulses are sampled alike.
    const EngineConfig config{11025, 5, 110, kCascadeParallelModel};
    const double period = 90;
    for (const Case& c : cases) {
        Frame frame = PlainVoicing(1225);
        frame[kSs] = c.ss;
        frame[kDi] = c.di;
        frame[kOq] = c.ss == 0 ? 20 : 30;
        const SourceTrace trace = TraceSource(config, frame, 11025);
        // Pairs of periods after the first: the first of each pair long with a full pulse, the
        // second short with a pulse delayed by the first's extra length and weakened by di
        // percent. The engine's pulse begins with a pair's first (the second start seen starts
        // a pair), a model with a pair's weakened second (the first start seen does).
        std::vector<double> length[2], height[2];
        const std::size_t firstPair = c.ss == 0 ? 1 : 0;
        for (std::size_t p = firstPair; p + 1 < trace.starts.size(); ++p) {
            const int from = trace.starts[p], to = trace.starts[p + 1];
            double peak = 0;
            for (int i = from; i < to; ++i) peak = std::max(peak, std::abs(trace.glottal[i]));
            length[(p - firstPair) % 2].push_back(to - from);
            height[(p - firstPair) % 2].push_back(peak);
        }
        const auto mean = [](const std::vector<double>& v) {
            return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
        };
        // The delay is di percent of the closed phase, the period less its open phase (the
        // engine pulse's oq samples; a model's oq percent of the period).
        const double open = c.ss == 0 ? frame[kOq] : period * frame[kOq] / 100.0;
        const double shift = (period - open) * c.di / 100.0;
        // The starts are seen to the sample, the delay made to the quarter sample.
        EXPECT_NEAR(mean(length[0]), period + shift, 1.0) << "ss " << c.ss << " di " << c.di;
        EXPECT_NEAR(mean(length[1]), period - shift, 1.0) << "ss " << c.ss << " di " << c.di;
        EXPECT_NEAR(mean(height[1]) / mean(height[0]), 1.0 - c.di / 100.0, 0.03)
            << "ss " << c.ss << " di " << c.di;
    }
}

TEST(KlattVoiceQuality, FlutterSpreadsF0AroundAnUnchangedMean) {
    struct Case {
        int fl, f0;
        bool exact;
    };
    const Case cases[] = {{0, 1000, false},   {25, 1000, false}, {50, 1000, true},
                          {100, 1000, false}, {50, 2000, false}, {100, 1500, true}};
    for (const Case& c : cases) {
        EngineConfig config{11025, 5, 110, kCascadeParallelModel};
        config.exactPitch = c.exact;
        Frame frame = PlainVoicing(c.f0);
        frame[kFl] = c.fl;
        const SourceTrace trace = TraceSource(config, frame, 2 * 11025);
        std::vector<double> f0;
        for (std::size_t p = 1; p < trace.lengths.size(); ++p) {
            f0.push_back(4.0 * 11025.0 / trace.lengths[p]);
        }
        const double nominal = c.f0 / 10.0;
        // The mean over time: periods per second.
        const double seconds = (trace.starts.back() - trace.starts[1]) / 11025.0;
        const double mean = (trace.starts.size() - 2) / seconds;
        EXPECT_NEAR(mean, nominal, 0.003 * nominal) << "fl " << c.fl << " f0 " << nominal;
        double spread = 0;
        const double average = std::accumulate(f0.begin(), f0.end(), 0.0) / f0.size();
        for (double f : f0) spread += (f - average) * (f - average);
        spread = std::sqrt(spread / f0.size());
        // Three unit sinusoids have a standard deviation of sqrt(3 / 2).
        const double expected = c.fl / 50.0 * nominal / 100.0 * std::sqrt(1.5);
        if (c.fl == 0) {
            EXPECT_EQ(spread, 0.0);
        } else {
            EXPECT_NEAR(spread, expected, 0.15 * expected) << "fl " << c.fl << " f0 " << nominal;
        }
    }
}

// The closing instants of a model voice's pulses, in samples: the sharpest fall of its voicing
// in each period (the closure's excitation, band-limited), to a fraction of a sample through a
// parabola, less the lag of the voicing behind the period's count (its decimation).
std::vector<double> ModelClosingInstants(const SourceTrace& trace, double lag) {
    std::vector<double> closings;
    const auto from = static_cast<int>(std::ceil(lag));
    for (std::size_t p = 1; p + 1 < trace.starts.size(); ++p) {
        int at = trace.starts[p] + from;
        for (int i = at; i < trace.starts[p + 1] + from; ++i) {
            if (trace.glottal[static_cast<std::size_t>(i)] <
                trace.glottal[static_cast<std::size_t>(at)]) {
                at = i;
            }
        }
        const auto k = static_cast<std::size_t>(at);
        const double a = trace.glottal[k - 1], b = trace.glottal[k], c = trace.glottal[k + 1];
        closings.push_back(at + 0.5 * (a - c) / (a - 2 * b + c) - lag);
    }
    return closings;
}

// Flutter sets the time from each pulse's closing instant, where its excitation lies, to the
// next one's: that interval is as long as Klatt and Klatt's formula, (fl / 50)(f0 / 100)(sin 2
// pi 12.7 t + sin 2 pi 7.1 t + sin 2 pi 4.7 t) Hz added to f0, makes it at the first closing
// instant (as Praat's KlattGrid sets its pulses, its glottal closures). The closing instants
// are read from the voicing.
TEST(KlattVoiceQuality, FlutterSetsTheIntervalsBetweenClosingInstants) {
    struct Case {
        int ss, f0, oq, fl;
        bool exact;
    };
    const Case cases[] = {{0, 1200, 40, 100, false}, {0, 700, 30, 80, true},
                          {1, 1200, 50, 100, false}, {1, 700, 30, 80, false},
                          {2, 900, 35, 50, true},    {2, 2000, 60, 100, false},
                          {1, 1200, 50, 0, false},   {0, 1200, 40, 0, false}};
    const double rate = 11025;
    for (const Case& c : cases) {
        EngineConfig config{11025, 5, 110, kCascadeParallelModel};
        config.exactPitch = c.exact;
        Frame frame = PlainVoicing(c.f0);
        frame[kSs] = c.ss;
        frame[kOq] = c.oq;
        frame[kFl] = c.fl;
        frame[kTl] = 0;
        frame[kAh] = 0;
        const SourceTrace trace = TraceSource(config, frame, 11025);
        // The engine's pulse closes oq samples after its period's start (its sampled voicing
        // is not band-limited, so its closure is read from the periods' lengths instead).
        std::vector<double> closings;
        if (c.ss == 0) {
            double start = trace.starts[1];
            for (std::size_t p = 1; p < trace.lengths.size(); ++p) {
                closings.push_back(start + c.oq);
                start += trace.lengths[p] / 4.0;
            }
        } else {
            closings = ModelClosingInstants(trace, klatt::kDecimatorDelaySteps / 4.0);
        }
        const double f0 = c.f0 / 10.0;
        double worst = 0;
        for (std::size_t k = 0; k + 1 < closings.size(); ++k) {
            const double t = closings[k] / rate;
            const double flutter = c.fl / 50.0 * f0 / 100.0 *
                                   (std::sin(2 * kPi * 12.7 * t) + std::sin(2 * kPi * 7.1 * t) +
                                    std::sin(2 * kPi * 4.7 * t));
            const double interval = closings[k + 1] - closings[k];
            worst = std::max(worst, std::abs(interval - rate / (f0 + flutter)));
        }
        // Whole quarter samples, their remainder carried or dropped: within one and a half; a
        // model's closings read to a fraction of a sample: within half a sample.
        EXPECT_LT(worst, c.ss == 0 ? 0.375 : 0.5)
            << "ss " << c.ss << " f0 " << f0 << " oq " << c.oq << " fl " << c.fl;
    }
}

// Flutter moves a model's pulses in time, not in flow: every period's open phase is oq percent
// of its fluttered length, and every pulse reaches the same peak flow, the one av gives at the
// frame's f0 (so the closing excitation grows as the period shortens). The flow is the running
// sum of the voicing from each period's start.
TEST(KlattVoiceQuality, AFlutteredModelPulseKeepsItsPeakFlow) {
    struct Case {
        int ss, f0, oq, fl, di;
    };
    const Case cases[] = {{1, 1200, 50, 100, 0},
                          {1, 700, 30, 80, 0},
                          {2, 1200, 50, 100, 0},
                          {2, 900, 35, 50, 0},
                          {1, 700, 30, 80, 50}};
    for (const Case& c : cases) {
        const EngineConfig config{11025, 5, 110, kCascadeParallelModel};
        Frame frame = PlainVoicing(c.f0);
        frame[kSs] = c.ss;
        frame[kOq] = c.oq;
        frame[kFl] = c.fl;
        frame[kDi] = c.di;
        frame[kTl] = 0;
        frame[kAh] = 0;
        const SourceTrace trace = TraceSource(config, frame, 11025);
        std::vector<double> peaks[2];
        for (std::size_t p = 1; p + 1 < trace.starts.size(); ++p) {
            double flow = 0, peak = 0;
            for (int i = trace.starts[p]; i < trace.starts[p + 1]; ++i) {
                flow += trace.glottal[static_cast<std::size_t>(i)];
                peak = std::max(peak, std::abs(flow));
            }
            peaks[c.di > 0 ? p % 2 : 0].push_back(peak);
        }
        for (const std::vector<double>& v : peaks) {
            if (v.empty()) continue;
            const auto [low, high] = std::minmax_element(v.begin(), v.end());
            EXPECT_LT(*high / *low, 1.01) << "ss " << c.ss << " f0 " << c.f0 << " fl " << c.fl;
        }
    }
}

// Diplophonia moves every other pulse and nothing else, under flutter too: the pulses that start
// a pair open where the same voice without diplophonia opens its pulses, and the delayed ones
// open di percent of the closed phase after theirs (the closed phase of the period before, the
// period less its open phase: oq samples for the engine's pulse, oq percent for a model), their
// peaks weakened by di percent.
TEST(KlattVoiceQuality, DiplophoniaDelaysEveryOtherPulseOfTheVoiceWithoutIt) {
    struct Case {
        int ss, f0, oq, fl, di;
    };
    const Case cases[] = {{0, 700, 40, 80, 50}, {0, 1200, 20, 100, 25}, {1, 700, 30, 80, 50},
                          {1, 900, 35, 50, 25}, {2, 1100, 50, 100, 75}, {1, 1200, 50, 0, 40}};
    for (const Case& c : cases) {
        const EngineConfig config{11025, 5, 110, kCascadeParallelModel};
        Frame frame = PlainVoicing(c.f0);
        frame[kSs] = c.ss;
        frame[kOq] = c.oq;
        frame[kFl] = c.fl;
        const SourceTrace plain = TraceSource(config, frame, 11025);
        frame[kDi] = c.di;
        const SourceTrace pairs = TraceSource(config, frame, 11025);
        // The last delayed pulse may fall after the run's end.
        const std::size_t seen = std::min(pairs.starts.size(), plain.starts.size());
        ASSERT_GT(seen, 20u) << "ss " << c.ss << " di " << c.di;
        const auto peakOf = [&pairs](std::size_t q) {
            double peak = 0;
            for (int i = pairs.starts[q]; i < pairs.starts[q + 1]; ++i) {
                peak = std::max(peak, std::abs(pairs.glottal[static_cast<std::size_t>(i)]));
            }
            return peak;
        };
        double worstStart = 0, worstDelay = 0, strong = 0, weak = 0;
        // The run's first period starts at sample 0 before the first start seen. The engine's
        // pulse begins with a pair's first, so the odd starts seen start pairs; a model begins
        // with a pair's weakened second, so the even ones do.
        for (std::size_t p = c.ss == 0 ? 1 : 0; p + 2 < seen; p += 2) {
            strong += peakOf(p);
            weak += peakOf(p + 1);
            worstStart = std::max<double>(worstStart, std::abs(pairs.starts[p] - plain.starts[p]));
            const double period = plain.lengths[p] / 4.0;  // samples
            const double open = c.ss == 0 ? c.oq : c.oq / 100.0 * period;
            const double delay = (period - open) * c.di / 100.0;
            const double moved = pairs.starts[p + 1] - plain.starts[p + 1];
            worstDelay = std::max(worstDelay, std::abs(moved - delay));
        }
        // Starts are seen to the sample.
        EXPECT_LE(worstStart, 1.0) << "ss " << c.ss << " fl " << c.fl << " di " << c.di;
        EXPECT_LE(worstDelay, 1.5) << "ss " << c.ss << " fl " << c.fl << " di " << c.di;
        EXPECT_NEAR(weak / strong, 1.0 - c.di / 100.0, 0.03)
            << "ss " << c.ss << " fl " << c.fl << " di " << c.di;
    }
}

// A flow model's diplophonic voice begins with the weakened pulse of a pair, as Praat's
// KlattGrid weakens the first, third, ... pulse (its first pulse at double pulsing 0.5 has half
// the flow of its second), undelayed, and the pair's full pulse follows where the voice without
// diplophonia has its second pulse; the engine's own pulse begins with the full pulse.
TEST(KlattVoiceQuality, AModelsDiplophonicVoiceBeginsWithTheWeakenedPulse) {
    struct Case {
        int ss, fl, di;
        double firstOverSecond;  // the first period's peak over the second's
        double tolerance;
    };
    const Case cases[] = {{1, 0, 50, 0.5, 0.03},
                          {2, 0, 25, 0.75, 0.03},
                          {1, 80, 50, 0.5, 0.05},
                          {2, 60, 75, 0.25, 0.05},
                          {0, 0, 50, 2.0, 0.06}};
    // f0 = 122.5 Hz: 90 samples, so that the pulses are sampled alike without flutter.
    const EngineConfig config{11025, 5, 110, kCascadeParallelModel};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ss " << c.ss << " fl " << c.fl << " di " << c.di);
        Frame frame = PlainVoicing(1225);
        frame[kSs] = c.ss;
        frame[kOq] = c.ss == 0 ? 20 : 30;
        frame[kFl] = c.fl;
        const SourceTrace plain = TraceSource(config, frame, 2000);
        frame[kDi] = c.di;
        const SourceTrace pairs = TraceSource(config, frame, 2000);
        ASSERT_GT(pairs.starts.size(), 3u);
        const auto peak = [&pairs](int from, int to) {
            double most = 0;
            for (int i = from; i < to; ++i) {
                most = std::max(most, std::abs(pairs.glottal[static_cast<std::size_t>(i)]));
            }
            return most;
        };
        const double first = peak(0, pairs.starts[0]);
        const double second = peak(pairs.starts[0], pairs.starts[1]);
        EXPECT_NEAR(first / second, c.firstOverSecond, c.tolerance * c.firstOverSecond);
        // A model's first pulse is not delayed, so its second opens where the plain voice's
        // does; the engine pulse's second is the delayed one.
        const int moved = pairs.starts[0] - plain.starts[0];
        if (c.ss != 0) {
            EXPECT_LE(std::abs(moved), 1);
        } else {
            EXPECT_GT(moved, 10);
        }
    }
}

// The flow of a model's period at every 1/resolution quarter sample from the opening, from the
// model's own functions: KLGLOTT88's flow, or the running integral of the LF derivative
// (Simpson's rule over each step).
std::vector<double> ModelFlowTable(int ss, const klatt::LfPulse& lf, double period,
                                   int resolution) {
    const auto count = static_cast<std::size_t>(std::llround(period * resolution)) + 1;
    std::vector<double> table(count, 0.0);
    const double h = 1.0 / resolution;
    for (std::size_t k = 1; k < count; ++k) {
        const double t = static_cast<double>(k) * h;
        if (ss == 1) {
            table[k] = klatt::Klglott88Flow(std::min(t, lf.te), lf.te);
        } else {
            const auto e = [&](double x) { return x <= lf.te ? klatt::LfDerivative(lf, x) : 0.0; };
            table[k] = table[k - 1] + h / 6 * (e(t - h) + 4 * e(t - h / 2) + e(t));
        }
    }
    return table;
}

// The band-limited derivative of a model flow at time c (quarter samples from the opening):
// the flow's increases over fine steps of 1/16 quarter sample, weighed by a low-pass kernel
// centred at c, the decimation's design as a continuous kernel: a sinc cut off at
// kDecimatorCutoff of the output rate under a Kaiser window of kDecimatorBeta, halfWidth quarter
// samples each side, taken to unit area.
double BandLimitedDerivativeAt(const std::function<double(double)>& flow, double c,
                               double halfWidth) {
    constexpr double kFine = 1.0 / 16.0;
    const double beta = klatt::kDecimatorBeta;
    // The cut-off in cycles per quarter sample.
    const double cutoff = klatt::kDecimatorCutoff / 4.0;
    double sum = 0, area = 0;
    for (double x = -halfWidth; x <= halfWidth; x += kFine) {
        const double r = x / halfWidth;
        const double window = std::cyl_bessel_i(0.0, beta * std::sqrt(std::max(0.0, 1.0 - r * r))) /
                              std::cyl_bessel_i(0.0, beta);
        const double u = 2.0 * kPi * cutoff * x;
        const double kernel = window * (x == 0 ? 1.0 : std::sin(u) / u);
        const double t = c - x;
        sum += kernel * (flow(t + kFine / 2) - flow(t - kFine / 2));
        area += kernel * kFine;
    }
    return sum / area;
}

// A steady model vowel whose period is no whole number of samples (367.5 quarter samples, 441
// and 1102.5): the voicing of every sample is, to within 1.5 % of its peak and at one scale, the
// model flow's derivative low-passed to half the output rate at the sample's exact time in its
// period, the end of its last step less the decimation's delay (kDecimatorSamples / 2 samples
// behind it). The voicing is so the sampling of one band-limited periodic waveform, each
// period's samples wherever they fall in it. (The plain mean of a sample's steps, the flow's
// increase over the sample, misses by 6 to 10 % near the closing instant.)
TEST(KlattVoiceQuality, AModelVowelIsTheBandLimitedModelFlowAtEachSamplesTimeInItsPeriod) {
    struct Case {
        int ss, rate, f0, oq, sq;
    };
    const Case cases[] = {{2, 11025, 1200, 50, 200},
                          {2, 11025, 1000, 60, 300},
                          {1, 11025, 1200, 50, 0},
                          {2, 22050, 800, 40, 150},
                          {1, 22050, 800, 70, 0}};
    const double halfWidth = (4.0 * klatt::kDecimatorSamples - 1.0) / 2.0;
    const double delay = 2.0 * klatt::kDecimatorSamples;
    for (const Case& c : cases) {
        const EngineConfig config{c.rate, c.rate > 11025 ? 8 : 5, 110, kCascadeParallelModel};
        Frame frame = PlainVoicing(c.f0);
        frame[kSs] = c.ss;
        frame[kOq] = c.oq;
        frame[kSq] = c.sq;
        frame[kTl] = 0;
        frame[kAh] = 0;
        const double period = 40.0 * c.rate / c.f0;
        const double te = c.oq / 100.0 * period;
        const klatt::LfPulse lf =
            klatt::SolveLfPulse(te, klatt::LfPeakInstant(te, c.sq), 0.0, period);
        // The flow of the periodic waveform at time t from the first opening, at every 1/32
        // quarter sample of a period (the times BandLimitedDerivativeAt asks for): KLGLOTT88's
        // own, the LF derivative's integral by Simpson's rule over each 1/32.
        const std::vector<double> table = ModelFlowTable(c.ss, lf, period, 32);
        const auto flow = [&](double t) {
            const double inPeriod = t - std::floor(t / period) * period;
            const auto at = static_cast<std::size_t>(std::llround(inPeriod * 32));
            return table[std::min(at, table.size() - 1)];
        };

        const SourceTrace trace = TraceSource(config, frame, 2000);
        std::vector<double> voicing, expected;
        for (int i = 1000; i < 2000; ++i) {
            // The periods open every `period` quarter samples from the first one's opening,
            // at the first step: the end of sample i's last step lies 4 i + 3 after it.
            voicing.push_back(trace.glottal[static_cast<std::size_t>(i)]);
            expected.push_back(BandLimitedDerivativeAt(flow, 4.0 * i + 3.0 - delay, halfWidth));
        }
        std::size_t peakAt = 0;
        for (std::size_t i = 0; i < voicing.size(); ++i) {
            if (std::abs(voicing[i]) > std::abs(voicing[peakAt])) peakAt = i;
        }
        ASSERT_GT(std::abs(expected[peakAt]), 0.0) << "ss " << c.ss << ", f0 " << c.f0;
        const double scale = voicing[peakAt] / expected[peakAt];
        double worst = 0;
        for (std::size_t i = 0; i < voicing.size(); ++i) {
            worst = std::max(worst, std::abs(voicing[i] - scale * expected[i]));
        }
        EXPECT_LT(worst, 0.015 * std::abs(voicing[peakAt]))
            << "ss " << c.ss << ", " << c.rate << " Hz, f0 " << c.f0 << ", oq " << c.oq;
    }
}

// The flow of one KLGLOTT88 period as the engine starts it: the running sum of its steps.
TEST(KlattVoiceQuality, Klglott88FlowOpensForOqPercentOfThePeriodAndPeaksAtTwoThirds) {
    struct Case {
        int rate, f0, oq;
    };
    const Case cases[] = {{11025, 1000, 20}, {11025, 1000, 40}, {11025, 2500, 65},
                          {22050, 800, 50},  {22050, 3000, 30}, {11025, 700, 10}};
    for (const Case& c : cases) {
        const EngineConfig config{c.rate, c.rate > 11025 ? 8 : 5, 110, kCascadeParallelModel};
        KlattState s = MakeState(config);
        CKlattEngine().Initialize(s);
        KlattCarry carry;
        Frame frame = PlainVoicing(c.f0);
        frame[kSs] = 1;
        frame[kOq] = c.oq;
        klatt::ResetPeriod(s, carry, frame.data());
        const int length = s.periodLength;
        std::vector<double> flow(static_cast<std::size_t>(length) + 1, 0.0);
        for (int t = 1; t <= length; ++t) {
            flow[t] = flow[t - 1] + klatt::ModelPulseStep(s.modelPulse, t);
        }
        const double peak = *std::max_element(flow.begin(), flow.end());
        const int peakAt =
            static_cast<int>(std::max_element(flow.begin(), flow.end()) - flow.begin());
        // The flow rises from the period's start and is back to nothing at the closing
        // instant, after which it stays there.
        int closing = 0;
        for (int t = 1; t <= length; ++t) {
            if (t < peakAt) {
                ASSERT_GT(flow[t], 0.0);
            }
            if (t > peakAt && closing == 0 && flow[t] <= 1e-9 * peak) closing = t;
            if (closing != 0) {
                ASSERT_LT(std::abs(flow[t]), 1e-9 * peak) << "closed at " << t;
            }
        }
        const double expectedOpen = (40.0 * c.rate / c.f0) * c.oq / 100.0;
        EXPECT_NEAR(closing, expectedOpen, 1.0) << c.rate << " Hz, f0 " << c.f0 << ", oq " << c.oq;
        EXPECT_NEAR(peakAt, expectedOpen * 2 / 3, 2.0) << c.rate << " Hz, oq " << c.oq;
    }
}

double RmsDb(const std::vector<std::int32_t>& samples, std::size_t from) {
    double sum = 0;
    for (std::size_t i = from; i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
    return 10 * std::log10(sum / static_cast<double>(samples.size() - from));
}

// av means the same level in every model: a steady vowel with the engine's pulse and with each
// model at the same open phase (oq samples = oq percent of the period) has the same RMS level
// within 1.5 dB, at several f0, open phases and levels.
TEST(KlattVoiceQuality, AvGivesTheSameLevelInEveryModel) {
    struct Case {
        int rate, f0, av, pulseOq;
    };
    const Case cases[] = {{11025, 1000, 60, 20},
                          {11025, 1000, 50, 40},
                          {11025, 1500, 60, 25},
                          {22050, 1000, 60, 40},
                          {22050, 2000, 55, 20}};
    for (const Case& c : cases) {
        const EngineConfig config{c.rate, c.rate > 11025 ? 8 : 5, c.rate / 100,
                                  kCascadeParallelModel};
        Frame frame = PlainVoicing(c.f0);
        frame[kAv] = c.av;
        frame[kOq] = c.pulseOq;
        const double periodSamples = 10.0 * c.rate / c.f0;
        const double reference = RmsDb(SynthesizeFresh(config, Repeat(frame, 50)), 1000);
        for (int ss : {1, 2}) {
            Frame model = frame;
            model[kSs] = ss;
            model[kOq] = static_cast<int>(std::lround(100.0 * c.pulseOq / periodSamples));
            const double level = RmsDb(SynthesizeFresh(config, Repeat(model, 50)), 1000);
            EXPECT_NEAR(level, reference, 1.5)
                << "ss " << ss << ", " << c.rate << " Hz, f0 " << c.f0 << ", av " << c.av;
        }
    }
}

// The average power spectrum of a signal in dB, in bins of rate / 512.
std::vector<double> PowerSpectrumDb(const std::vector<std::int32_t>& x) {
    constexpr int kSize = 512;
    std::vector<double> power(kSize / 2, 0.0);
    for (std::size_t start = 0; start + kSize <= x.size(); start += kSize / 2) {
        for (int k = 0; k < kSize / 2; ++k) {
            std::complex<double> sum = 0;
            for (int n = 0; n < kSize; ++n) {
                const double window = 0.5 - 0.5 * std::cos(2 * kPi * n / kSize);
                sum += window * x[start + n] * std::polar(1.0, -2 * kPi * k * n / kSize);
            }
            power[k] += std::norm(sum);
        }
    }
    for (double& p : power) p = 10 * std::log10(p + 1e-30);
    return power;
}

// Aspiration through the cascade alone, with the tracheal pair against without it: the
// difference of the spectra is the pair's response, peaking at the pole and dipping at the
// zero.
TEST(KlattVoiceQuality, TheTrachealPairPeaksAtItsPoleAndDipsAtItsZero) {
    struct Case {
        int rate, ftp, btp, ftz, btz;
    };
    const Case cases[] = {{11025, 1500, 100, 2600, 100},
                          {11025, 2800, 120, 1200, 80},
                          {22050, 3500, 150, 900, 100},
                          {22050, 1000, 80, 3000, 80}};
    for (const Case& c : cases) {
        const EngineConfig config{c.rate, c.rate > 11025 ? 8 : 5, c.rate / 100,
                                  kCascadeParallelModel};
        Frame frame = FactoryFrame();
        for (int i : {kAv, kA1f, kA2f, kA3f, kA4f, kA5f, kA6f, kAnv, kAb, kAtu}) frame[i] = 0;
        frame[kAh] = 50;
        frame[kGain] = 50;
        const std::vector<std::int32_t> plain = SynthesizeFresh(config, Repeat(frame, 60));
        frame[kFtp] = c.ftp, frame[kBtp] = c.btp, frame[kFtz] = c.ftz, frame[kBtz] = c.btz;
        const std::vector<std::int32_t> tracheal = SynthesizeFresh(config, Repeat(frame, 60));
        for (const auto* x : {&plain, &tracheal}) {
            ASSERT_LT(*std::max_element(x->begin(), x->end()), 32767);
            ASSERT_GT(*std::min_element(x->begin(), x->end()), -32768);
        }
        const std::vector<double> a = PowerSpectrumDb(plain), b = PowerSpectrumDb(tracheal);
        const double bin = c.rate / 512.0;
        int peak = 0, dip = 0;
        double most = -1e9, least = 1e9;
        for (int k = static_cast<int>(300 / bin); k < static_cast<int>(0.45 * c.rate / bin); ++k) {
            const double d = b[k] - a[k];
            if (d > most) most = d, peak = k;
            if (d < least) least = d, dip = k;
        }
        EXPECT_NEAR(peak * bin, c.ftp, 2 * bin) << c.ftp << "/" << c.ftz;
        EXPECT_NEAR(dip * bin, c.ftz, 2 * bin) << c.ftp << "/" << c.ftz;
        EXPECT_GT(most, 6.0);
        EXPECT_LT(least, -6.0);
    }
}

// A pole and zero that coincide would cancel to within rounding; the pair is left out of the
// chain instead, so the samples are exactly those without it and its sections never see a
// signal (their memories stay at zero), while a pair that differs does.
TEST(KlattVoiceQuality, ACoincidingTrachealPairIsLeftOutOfTheCascade) {
    Frame frame = FactoryFrame();
    frame[kAh] = 40;
    frame[kTl] = 6;
    const std::vector<Frame> table = Repeat(frame, 20);
    const auto run = [](const EngineConfig& config, const std::vector<Frame>& frames,
                        KlattState& state) {
        CKlattEngine engine;
        state = MakeState(config);
        engine.Initialize(state);
        std::vector<std::int32_t> samples, output(static_cast<std::size_t>(config.samplesPerFrame));
        for (Frame f : frames) {
            engine.SynthesizeFrame(state, f.data(), output.data());
            samples.insert(samples.end(), output.begin(), output.end());
        }
        return samples;
    };
    struct Case {
        int ftp, btp, ftz, btz;
        bool used;
    };
    const Case cases[] = {{300, 90, 300, 90, false},
                          {1800, 90, 1800, 90, false},
                          {4999, 400, 4999, 400, false},
                          {1800, 90, 1801, 90, true},
                          {1800, 90, 1800, 91, true}};
    for (const EngineConfig& config : {EngineConfig{}, HighRateConfig()}) {
        KlattState state;
        const std::vector<std::int32_t> plain = run(config, table, state);
        for (const Case& c : cases) {
            std::vector<Frame> frames = table;
            for (Frame& f : frames)
                f[kFtp] = c.ftp, f[kBtp] = c.btp, f[kFtz] = c.ftz, f[kBtz] = c.btz;
            const std::vector<std::int32_t> samples = run(config, frames, state);
            const KlattResonator& pole = state.resonators[kTrachealPole];
            const KlattResonator& zero = state.resonators[kTrachealZero];
            const bool touched = pole.m1 != 0 || pole.m2 != 0 || zero.m1 != 0 || zero.m2 != 0;
            EXPECT_EQ(touched, c.used) << c.ftp << "/" << c.ftz << ", " << c.btp << "/" << c.btz;
            if (!c.used) {
                EXPECT_EQ(samples, plain) << c.ftp;
            }
        }
    }
}

// F1 and B1 of cascade formant 1 from the resonator's coefficients.
struct Formant {
    double frequency, bandwidth;
};
Formant FormantOf(const KlattResonator& r, int rate) {
    const double radius = std::sqrt(-r.c);
    return {std::acos(r.b / (2 * radius)) * rate / (2 * kPi), -std::log(radius) * rate / kPi};
}

TEST(KlattVoiceQuality, F1AndB1RiseByDf1AndDb1InTheOpenPhaseOnly) {
    struct Case {
        int ss, oq, df1, db1;
    };
    const Case cases[] = {{0, 30, 50, 0}, {0, 30, 0, 200}, {2, 40, 100, 400}, {1, 50, 70, 150}};
    for (const Case& c : cases) {
        const EngineConfig config{11025, 5, 1, kCascadeParallelModel};
        CKlattEngine engine;
        KlattState state = MakeState(config);
        engine.Initialize(state);
        Frame frame = PlainVoicing(1000);
        frame[kSs] = c.ss, frame[kOq] = c.oq, frame[kDf1] = c.df1, frame[kDb1] = c.db1;
        int open = 0, closed = 0;
        for (int i = 0; i < 2205; ++i) {
            Frame copy = frame;
            std::int32_t sample = 0;
            engine.SynthesizeFrame(state, copy.data(), &sample);
            const Formant f1 = FormantOf(state.resonators[kCascade1], config.sampleRate);
            const bool inOpen =
                state.periodCounter >= state.openFrom && state.periodCounter < state.openLength;
            (inOpen ? open : closed) += 1;
            ASSERT_NEAR(f1.frequency, frame[kF1] + (inOpen ? c.df1 : 0), 0.5) << i;
            ASSERT_NEAR(f1.bandwidth, frame[kB1] + (inOpen ? c.db1 : 0), 0.5) << i;
        }
        const double expectedShare = c.ss == 0 ? c.oq / 110.25 : c.oq / 100.0;
        EXPECT_NEAR(open / double(open + closed), expectedShare, 0.02) << "ss " << c.ss;
    }
}

}  // namespace
}  // namespace larkspur::testing
