// The flow models as functions of time, against expectations worked out here independently:
// the LF waveform from its defining equations solved by plain numerical integration, its
// spectral slopes, and the KLGLOTT88 shape.
#include "synthesis/glottal_flow_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "synthesis/klatt_model_pulse.h"

namespace larkspur::klatt {
namespace {

constexpr double kPi = 3.141592653589793;

// The LF derivative from its definition, with epsilon and alpha found by bisection on the
// continuity condition and on the net flow, both evaluated numerically (no closed forms).
class ReferenceLf {
  public:
    ReferenceLf(double te, double tp, double ta, double tc) : te_(te), tp_(tp), ta_(ta), tc_(tc) {
        if (ta_ > 0) {
            double low = 1e-9, high = 1e3 / ta_;
            for (int i = 0; i < 200; ++i) {
                const double mid = 0.5 * (low + high);
                // epsilon ta - (1 - exp(-epsilon tb)) grows with epsilon past its root.
                (mid * ta_ - (1 - std::exp(-mid * (tc_ - te_))) > 0 ? high : low) = mid;
            }
            epsilon_ = 0.5 * (low + high);
        }
        double low = -60 / te_, high = 60 / te_;
        for (int i = 0; i < 200; ++i) {
            alpha_ = 0.5 * (low + high);
            (NetFlow() > 0 ? low : high) = alpha_;
        }
    }

    double operator()(double t) const {
        const double omega = kPi / tp_;
        if (t <= te_) {
            const double e0 = -1.0 / (std::exp(alpha_ * te_) * std::sin(omega * te_));
            return e0 * std::exp(alpha_ * t) * std::sin(omega * t);
        }
        if (ta_ <= 0) return 0;
        return -(std::exp(-epsilon_ * (t - te_)) - std::exp(-epsilon_ * (tc_ - te_))) /
               (epsilon_ * ta_);
    }

  private:
    // The flow at tc by the trapezoid rule.
    double NetFlow() const {
        const int n = 20000;
        const double h = tc_ / n;
        double sum = 0;
        for (int i = 0; i <= n; ++i) sum += (i == 0 || i == n ? 0.5 : 1.0) * (*this)(i * h);
        return sum * h;
    }

    double te_, tp_, ta_, tc_;
    double alpha_ = 0, epsilon_ = 0;
};

struct LfCase {
    double oq, sq, ta;  // open quotient and speed quotient in percent, ta as a share of tc
};

const LfCase kLfCases[] = {
    {50, 200, 0.0},  {50, 200, 0.02}, {40, 300, 0.01}, {65, 150, 0.05},
    {30, 500, 0.03}, {60, 120, 0.0},  {20, 900, 0.1},  {80, 250, 0.06},
};

TEST(LfPulse, MatchesTheModelSolvedNumericallyWithinOnePercentOfItsPeak) {
    for (const LfCase& c : kLfCases) {
        const double tc = 400, te = tc * c.oq / 100, tp = LfPeakInstant(te, c.sq);
        const LfPulse pulse = SolveLfPulse(te, tp, c.ta * tc, tc);
        const ReferenceLf reference(te, tp, c.ta * tc, tc);
        double peak = 0, worst = 0;
        for (int i = 0; i <= 4000; ++i) peak = std::max(peak, std::abs(reference(i * 0.1)));
        for (int i = 0; i <= 4000; ++i) {
            worst = std::max(worst, std::abs(LfDerivative(pulse, i * 0.1) - reference(i * 0.1)));
        }
        EXPECT_LT(worst, 0.01 * peak) << "oq " << c.oq << " sq " << c.sq << " ta " << c.ta;
        EXPECT_NEAR(LfDerivative(pulse, te), -1.0, 1e-9);
        double energy = 0;
        for (int i = 0; i < 40000; ++i) energy += std::pow(reference((i + 0.5) * 0.01), 2) * 0.01;
        EXPECT_NEAR(LfEnergy(pulse), energy, 1e-3 * energy);
        // The flow peaks at tp, where the derivative changes sign.
        EXPECT_GT(LfDerivative(pulse, tp - 0.5), 0);
        EXPECT_LT(LfDerivative(pulse, tp + 0.5), 0);
    }
}

// The integral of the closed form over t - 1 - offset .. t - offset (from 0 on), by Simpson's
// rule on 200 panels split at te (where an abrupt closure jumps).
double LfIncrease(const LfPulse& pulse, int t, double offset) {
    const auto simpson = [&](double from, double to) {
        if (!(to > from)) return 0.0;
        constexpr int kPanels = 200;
        const double h = (to - from) / kPanels;
        double sum = LfDerivative(pulse, from) + LfDerivative(pulse, to);
        for (int i = 1; i < kPanels; ++i)
            sum += (i % 2 ? 4 : 2) * LfDerivative(pulse, from + i * h);
        return sum * h / 3;
    };
    const double from = std::max(0.0, t - 1.0 - offset), to = t - offset;
    if (from < pulse.te && pulse.te < to) {
        // Just inside each side of te, so that each part sees one phase only.
        return simpson(from, pulse.te) + simpson(std::nextafter(pulse.te, to), to);
    }
    return simpson(from, to);
}

// The engine's step-by-step pulse (recursions) against the closed form's increase over every
// step, at the energy of the KLGLOTT88 pulse it is given the amplitude of, for a period that
// opens at a step and for one that opens a fraction of a step after it; the steps of a period
// that opens at a step sum to no net flow.
TEST(LfPulse, TheEnginesStepsFollowTheClosedForm) {
    for (const LfCase& c : kLfCases) {
        for (double offset : {0.0, 0.37, 0.93}) {
            const double tc = 441, te = std::floor(tc * c.oq / 100) + 0.25;
            const double tp = LfPeakInstant(te, c.sq);
            const LfPulse pulse = SolveLfPulse(te, tp, c.ta * tc, tc);
            KlattModelPulse steps;
            LfPulse last;
            StartLfPulse(steps, te, tp, c.ta * tc, tc, offset, 1000.0, last);
            double net = 0;
            // The steps that end by the period's end (the engine starts the next period at the
            // one that holds it).
            for (int t = 1; t < steps.endStep && t - offset <= tc; ++t) {
                const double step = ModelPulseStep(steps, t);
                net += step;
                ASSERT_NEAR(step, steps.amplitude * LfIncrease(pulse, t, offset), 1e-6)
                    << "oq " << c.oq << " sq " << c.sq << " ta " << c.ta << " offset " << offset
                    << " t " << t;
            }
            // A period opening at a step ends at one: its steps hold all its flow.
            if (offset == 0.0) {
                EXPECT_NEAR(net, 0.0, 1e-6 * steps.amplitude * te)
                    << "oq " << c.oq << " sq " << c.sq;
            }
            EXPECT_NEAR(steps.amplitude * steps.amplitude * LfEnergy(pulse),
                        1000.0 * 1000.0 * Klglott88Energy(te), 1e-6 * 1000.0 * 1000.0 * te);
        }
    }
}

// Harmonic levels in dB of one period of the derivative sampled at n points.
std::vector<double> HarmonicLevels(const LfPulse& pulse, int n, int harmonics) {
    std::vector<double> levels;
    for (int k = 1; k <= harmonics; ++k) {
        std::complex<double> sum = 0;
        for (int i = 0; i < n; ++i) {
            const double t = pulse.tc * i / n;
            sum += LfDerivative(pulse, t) * std::polar(1.0, -2 * kPi * k * i / n);
        }
        levels.push_back(20 * std::log10(std::abs(sum) + 1e-300));
    }
    return levels;
}

// The least-squares slope of the levels of harmonics first..last, in dB per octave.
double SlopePerOctave(const std::vector<double>& levels, int first, int last) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const int count = last - first + 1;
    for (int k = first; k <= last; ++k) {
        const double x = std::log2(k), y = levels[static_cast<std::size_t>(k - 1)];
        sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    return (count * sxy - sx * sy) / (count * sxx - sx * sx);
}

// With an abrupt closure the derivative has a step at te: its spectrum falls at 6 dB per
// octave above the glottal formant. A return phase of ta adds a first-order low-pass of corner
// 1 / (2 pi ta): 12 dB per octave above the corner, and tl dB less at 3 kHz than without.
TEST(LfPulse, ItsSpectrumFallsAtTheModelsSlopes) {
    const double f0 = 100, n = 8192;  // one period of 10 ms
    const double unitsPerSecond = n * f0;
    const double te = 0.5 * n, tp = LfPeakInstant(te, 200);
    struct Case {
        double tiltDb, slope;
        int first, last;
    };
    const Case cases[] = {{0, -6, 10, 40}, {24, -12, 12, 40}, {18, -12, 20, 45}};
    for (const Case& c : cases) {
        const double ta = LfReturnPhaseFromTilt(c.tiltDb, unitsPerSecond);
        const LfPulse pulse = SolveLfPulse(te, tp, ta, n);
        const std::vector<double> levels = HarmonicLevels(pulse, static_cast<int>(n), 45);
        EXPECT_NEAR(SlopePerOctave(levels, c.first, c.last), c.slope, 1.5) << "tl " << c.tiltDb;
    }
    // The drop at 3 kHz (harmonics 28-32) against an abrupt closure, for several tl.
    const std::vector<double> abrupt =
        HarmonicLevels(SolveLfPulse(te, tp, 0, n), static_cast<int>(n), 32);
    for (double tilt : {6.0, 12.0, 18.0}) {
        const std::vector<double> tilted =
            HarmonicLevels(SolveLfPulse(te, tp, LfReturnPhaseFromTilt(tilt, unitsPerSecond), n),
                           static_cast<int>(n), 32);
        double drop = 0;
        for (int k = 28; k <= 32; ++k) {
            drop += (abrupt[static_cast<std::size_t>(k - 1)] -
                     tilted[static_cast<std::size_t>(k - 1)]) /
                    5;
        }
        EXPECT_NEAR(drop, tilt, 2.0) << "tl " << tilt;
    }
}

// A solution started from a nearby pulse's (the last period's, under flutter, or one far off)
// is the same pulse as one solved from scratch.
TEST(LfPulse, StartingFromANearbyPulseGivesTheSamePulse) {
    for (const LfCase& c : kLfCases) {
        const double tc = 400, te = tc * c.oq / 100, tp = LfPeakInstant(te, c.sq);
        const LfPulse cold = SolveLfPulse(te, tp, c.ta * tc, tc);
        // The last period 0.3 % and 5 % shorter, and a pulse of another shape altogether.
        const LfPulse nearby[] = {
            SolveLfPulse(te * 0.997, tp * 0.997, c.ta * tc * 0.997, tc * 0.997),
            SolveLfPulse(te * 0.95, tp * 0.95, c.ta * tc * 0.95, tc * 0.95),
            SolveLfPulse(150, LfPeakInstant(150, 700), 30, 500),
        };
        for (const LfPulse& near : nearby) {
            const LfPulse warm = SolveLfPulse(te, tp, c.ta * tc, tc, &near);
            const auto where = [&] {
                return "oq " + std::to_string(c.oq) + " sq " + std::to_string(c.sq) + " ta " +
                       std::to_string(c.ta) + " from te " + std::to_string(near.te);
            };
            EXPECT_NEAR(warm.alpha, cold.alpha, 1e-10 * (1 + std::abs(cold.alpha))) << where();
            EXPECT_NEAR(warm.epsilon, cold.epsilon, 1e-10 * cold.epsilon) << where();
            EXPECT_NEAR(warm.e0, cold.e0, 1e-9 * std::abs(cold.e0)) << where();
            EXPECT_NEAR(warm.energy, cold.energy, 1e-9 * cold.energy) << where();
        }
    }
}

TEST(Klglott88, TheFlowIsACubicOfTheOpenPhaseAndZeroOutsideIt) {
    for (double te : {40.0, 123.5, 800.0}) {
        double peak = 0, peakAt = 0, flow = 0, energy = 0;
        for (int i = 0; i < 2000; ++i) {
            const double t = i * te / 1000;  // two open phases' time
            const double value = Klglott88Flow(t, te);
            if (value > peak) peak = value, peakAt = t;
            energy += std::pow(Klglott88Derivative(t + te / 2000, te), 2) * te / 1000;
            if (t >= te) {
                ASSERT_EQ(value, 0.0);
            }
            if (t > 0 && t < te) {
                ASSERT_GT(value, 0.0);
            }
            // The derivative integrates to the flow (midpoint rule).
            flow += Klglott88Derivative(t + te / 2000, te) * te / 1000;
            if (i % 100 == 99) {
                EXPECT_NEAR(flow, Klglott88Flow(t + te / 1000, te), 1e-4 * te);
            }
        }
        EXPECT_NEAR(peakAt, 2 * te / 3, te / 500);
        EXPECT_NEAR(peak, 4 * te / 27, 1e-6 * te);
        EXPECT_NEAR(flow, 0, 1e-4 * te);
        EXPECT_NEAR(Klglott88Energy(te), energy, 1e-4 * energy);
        EXPECT_NEAR(Klglott88Derivative(te * (1 - 1e-12), te), -1.0, 1e-9);
    }
}

}  // namespace
}  // namespace larkspur::klatt
