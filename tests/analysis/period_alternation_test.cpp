// The alternation of glottal periods: pulse trains whose every other period is longer and whose
// pulse between is weaker, as the synthesizer's di makes them, give that di back; a modal train
// with a voice's small random jitter and shimmer gives 0.
#include "analysis/period_alternation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "test_signals.h"

namespace larkspur {
namespace {

constexpr double kRate = 11025;

// Pulses at f0 whose pairs alternate as di percent makes them with a closed phase of
// `closedShare` of the period (first period T (1 + closedShare di/100) ending in a pulse weakened
// by di percent, second T (1 - closedShare di/100)), each period also varied at random by
// `jitter` (share of its length) and each pulse by `shimmer` (share of its height), through two
// formant resonators; weakSign -1 turns the weakened pulses over (an excitation of another
// kind, as a glottis's opening is, rather than a delayed closure).
std::vector<double> Pulses(double f0, double di, double jitter = 0, double shimmer = 0,
                           double closedShare = 0.5, double weakSign = 1) {
    std::vector<double> x(static_cast<std::size_t>(kRate * 0.3), 0.0);
    std::uint32_t seed = 7;
    const auto random = [&seed] {  // uniform in [-1, 1)
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / (1 << 23) - 1.0;
    };
    const double period = kRate / f0;
    double at = 10;
    for (int k = 0; at < static_cast<double>(x.size()); ++k) {
        const bool first = k % 2 == 0;
        const double height =
            (first ? weakSign * (1.0 - di / 100) : 1.0) * (1 + shimmer * random());
        const double delay = closedShare * di / 100;
        at += period * (first ? 1 + delay : 1 - delay) * (1 + jitter * random());
        if (at < static_cast<double>(x.size())) x[static_cast<std::size_t>(at)] = height;
    }
    testing::ThroughResonators(x, {600, 1500}, {80, 120}, kRate);
    return x;
}

TEST(PeriodAlternation, AnAlternatingTrainGivesItsDiplophoniaBack) {
    // At 220 Hz and di 70 the short periods are 33 samples and the pair sounds an octave down;
    // the measurement stops at di 50 there.
    const struct {
        double f0;
        std::vector<double> di;
    } cases[] = {{90, {25, 40, 55, 70}}, {140, {25, 40, 55, 70}}, {220, {25, 40, 50}}};
    for (const auto& [f0, list] : cases) {
        for (const double di : list) {
            const std::vector<double> x = Pulses(f0, di);
            const PeriodAlternation found =
                MeasurePeriodAlternation(x, static_cast<double>(x.size()) / 2, kRate / f0);
            EXPECT_GE(found.periods, kLeastAlternationPeriods) << f0 << " Hz, di " << di;
            EXPECT_NEAR(DiplophoniaPercent(found), di, 5) << f0 << " Hz, di " << di;
        }
    }
}

// Measured by pairs, the weak pulse is found wherever di puts it between the strong ones: with
// a closed phase of 0.8, di 55 to 70 shorten a pair's second period below 0.6 of the period,
// where the period-by-period steps stop, and the pairs still give di back; where both work they
// agree.
TEST(PeriodAlternation, PairsFindTheWeakPulseWhereThePeriodStepsStop) {
    constexpr double kClosed = 0.8;
    for (const double f0 : {90.0, 120.0, 160.0}) {
        for (const double di : {25.0, 40.0, 55.0, 62.0, 70.0}) {
            const std::vector<double> x = Pulses(f0, di, 0, 0, kClosed);
            const double centre = static_cast<double>(x.size()) / 2;
            const PeriodAlternation pairs = MeasurePairedAlternation(x, centre, kRate / f0);
            EXPECT_GE(pairs.periods, kLeastAlternationPeriods) << f0 << " Hz, di " << di;
            EXPECT_NEAR(DiplophoniaPercent(pairs, kClosed), di, 5) << f0 << " Hz, di " << di;
            if (di <= 40) {
                const PeriodAlternation steps = MeasurePeriodAlternation(x, centre, kRate / f0);
                EXPECT_NEAR(DiplophoniaPercent(steps, kClosed), DiplophoniaPercent(pairs, kClosed),
                            3)
                    << f0 << " Hz, di " << di;
            }
        }
    }
    // A second excitation of the other sign in every period is no delayed closure, however its
    // lengths and heights alternate.
    for (const double di : {30.0, 45.0}) {
        const std::vector<double> x = Pulses(120, di, 0, 0, kClosed, -1);
        const PeriodAlternation pairs =
            MeasurePairedAlternation(x, static_cast<double>(x.size()) / 2, kRate / 120);
        EXPECT_LT(pairs.weakLikeStrong, kLeastPulseLikeness) << "di " << di;
        EXPECT_EQ(DiplophoniaPercent(pairs, kClosed), 0) << "di " << di;
    }
    // A modal train measured by pairs at its own period has no weak pulse to find.
    const std::vector<double> modal = Pulses(120, 0, 0.01, 0.03);
    EXPECT_EQ(DiplophoniaPercent(MeasurePairedAlternation(
                  modal, static_cast<double>(modal.size()) / 2, kRate / 240)),
              0);
}

TEST(PeriodAlternation, TheDelayIsAShareOfTheClosedPhaseWhateverItsLength) {
    // An open quotient of 20 % to 65 % leaves a closed phase of 0.8 to 0.35 of the period. As
    // in the trains above, the measurement stops where the short period of a pair falls to about
    // half the period (di 55 with a closed phase of 0.8 makes it 0.56 of the period).
    const struct {
        double closed;
        std::vector<double> di;
    } cases[] = {{0.35, {25, 40, 55}}, {0.5, {25, 40, 55}}, {0.8, {25, 40}}};
    for (const auto& [closed, list] : cases) {
        for (const double di : list) {
            const std::vector<double> x = Pulses(120, di, 0, 0, closed);
            const PeriodAlternation found =
                MeasurePeriodAlternation(x, static_cast<double>(x.size()) / 2, kRate / 120);
            EXPECT_NEAR(DiplophoniaPercent(found, closed), di, 5)
                << "closed " << closed << ", di " << di;
        }
    }
    // Lengths that alternate twice as much as the voice's closed phase lets di move them are
    // not di's.
    const std::vector<double> x = Pulses(120, 30, 0, 0, 1.6);
    EXPECT_EQ(DiplophoniaPercent(
                  MeasurePeriodAlternation(x, static_cast<double>(x.size()) / 2, kRate / 120), 0.8),
              0);
}

TEST(PeriodAlternation, AModalVoiceHasNone) {
    const struct {
        double jitter, shimmer;
    } voices[] = {{0, 0}, {0.01, 0.05}, {0.02, 0.1}, {0.04, 0.15}};
    for (const double f0 : {90.0, 140.0, 220.0}) {
        for (const auto& v : voices) {
            const std::vector<double> x = Pulses(f0, 0, v.jitter, v.shimmer);
            for (const double centre : {0.3, 0.5, 0.7}) {
                const PeriodAlternation found =
                    MeasurePeriodAlternation(x, centre * static_cast<double>(x.size()), kRate / f0);
                EXPECT_EQ(DiplophoniaPercent(found), 0)
                    << f0 << " Hz, jitter " << v.jitter << ", shimmer " << v.shimmer << " at "
                    << centre << ": length share " << found.lengthShare << ", amplitude share "
                    << found.amplitudeShare;
            }
        }
    }
}

TEST(PeriodAlternation, TooFewPeriodsOrNoPeriodGiveNoMeasurement) {
    const std::vector<double> x = Pulses(140, 40);
    // Two periods of signal, a period under two samples and no signal make no measurement.
    const std::vector<double> shortSignal(x.begin(), x.begin() + 2 * 79);
    EXPECT_EQ(MeasurePeriodAlternation(shortSignal, 79, kRate / 140).periods, 0);
    EXPECT_EQ(DiplophoniaPercent(MeasurePeriodAlternation(shortSignal, 79, kRate / 140)), 0);
    EXPECT_EQ(MeasurePeriodAlternation(x, 1000, 1.5).periods, 0);
    EXPECT_EQ(MeasurePeriodAlternation({}, 0, 80).periods, 0);
}

}  // namespace
}  // namespace larkspur
