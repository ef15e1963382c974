#include "analysis/period_alternation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "analysis/lpc.h"

namespace larkspur {

namespace {

// The sample in [from, to) (clamped to the signal) where polarity x signal is largest; -1 for
// an empty range.
long long StrongestIn(std::span<const double> signal, long long from, long long to,
                      double polarity) {
    from = std::max(0LL, from);
    to = std::min(static_cast<long long>(signal.size()), to);
    long long best = -1;
    for (long long i = from; i < to; ++i) {
        if (best < 0 || polarity * signal[static_cast<std::size_t>(i)] >
                            polarity * signal[static_cast<std::size_t>(best)]) {
            best = i;
        }
    }
    return best;
}

// The marks of successive periods from `start` on in `direction` (+1 or -1): each the strongest
// sample between 0.6 and 1.4 periods past the one before.
void StepMarks(std::span<const double> signal, long long start, double period, double polarity,
               int direction, int count, std::vector<long long>& marks) {
    long long at = start;
    for (int k = 0; k < count; ++k) {
        const auto near = static_cast<long long>(std::lround(0.6 * period));
        const auto far = static_cast<long long>(std::lround(1.4 * period));
        const long long next = direction > 0
                                   ? StrongestIn(signal, at + near, at + far + 1, polarity)
                                   : StrongestIn(signal, at - far, at - near + 1, polarity);
        if (next < 0 || (direction > 0 ? next <= at : next >= at)) return;
        marks.push_back(next);
        at = next;
    }
}

// The prediction residual of the samples: each less what an order-kResidualOrder predictor of
// the whole (Hamming-windowed) span expects from those before. The formants' ringing is gone from
// it and every glottal excitation stands out as a pulse of its own height.
std::vector<double> Residual(std::span<const double> samples) {
    const std::size_t n = samples.size();
    std::vector<double> windowed(n);
    // The Hamming window's cosine by rotation, one complex step per sample (a cos call per
    // sample of every column cost more than the rest of the measurement).
    const double step = 2 * 3.141592653589793 / static_cast<double>(n);
    const double stepCos = std::cos(step), stepSin = std::sin(step);
    double c = std::cos(step / 2), s = std::sin(step / 2);
    for (std::size_t i = 0; i < n; ++i) {
        windowed[i] = samples[i] * (0.54 - 0.46 * c);
        const double nextC = c * stepCos - s * stepSin;
        s = s * stepCos + c * stepSin;
        c = nextC;
    }
    LpcResult lpc;
    LpcWorkspace work;
    Lpc(windowed, kResidualOrder, lpc, work);
    // Term by term over the whole span (each sample's terms still added in the order k = 0, 1,
    // ...), which the compiler runs several samples at a time.
    std::vector<double> residual(n, 0.0);
    for (int k = 0; k <= lpc.order && static_cast<std::size_t>(k) < n; ++k) {
        const double a = lpc.predictor[static_cast<std::size_t>(k)];
        const auto lag = static_cast<std::size_t>(k);
        for (std::size_t i = lag; i < n; ++i) residual[i] += a * samples[i - lag];
    }
    return residual;
}

// sum (-1)^i values[i] / sum values[i] (0 for an empty or zero sum).
double AlternatingShare(const std::vector<double>& values) {
    double alternating = 0, sum = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        alternating += i % 2 == 0 ? values[i] : -values[i];
        sum += values[i];
    }
    return sum > 0 ? alternating / sum : 0.0;
}

}  // namespace

namespace {

// The prediction residual around the centre (periods x periodSamples either side, clamped to
// the signal), where it starts, and its strongest excitation within halfWidth samples of the
// centre (either polarity) with that polarity; anchor < 0 where there is none.
struct Excitations {
    std::vector<double> residual;
    long long anchor = -1;
    double polarity = 1;
};

Excitations FindExcitations(std::span<const double> signal, double centre, double periodSamples,
                            double periods, double halfWidth) {
    Excitations out;
    const double reach = periods * periodSamples;
    const auto first = std::max(0LL, static_cast<long long>(std::lround(centre - reach)));
    const auto last = std::min(static_cast<long long>(signal.size()),
                               static_cast<long long>(std::lround(centre + reach)));
    if (last - first < 2 * static_cast<long long>(periodSamples)) return out;
    out.residual = Residual(
        signal.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first)));
    const std::vector<double>& e = out.residual;
    const auto c = static_cast<long long>(std::lround(centre)) - first;
    const auto half = static_cast<long long>(std::lround(halfWidth));
    const long long up = StrongestIn(e, c - half, c + half + 1, 1.0);
    const long long down = StrongestIn(e, c - half, c + half + 1, -1.0);
    if (up < 0) return out;
    const bool positive =
        std::abs(e[static_cast<std::size_t>(up)]) >= std::abs(e[static_cast<std::size_t>(down)]);
    out.polarity = positive ? 1.0 : -1.0;
    out.anchor = positive ? up : down;
    return out;
}

// The marks stepped from the anchor `count` steps of `step` samples either way, in order.
std::vector<long long> MarksAround(const Excitations& x, double step, int count) {
    std::vector<long long> before, after;
    StepMarks(x.residual, x.anchor, step, x.polarity, -1, count, before);
    StepMarks(x.residual, x.anchor, step, x.polarity, +1, count, after);
    std::vector<long long> marks(before.rbegin(), before.rend());
    marks.push_back(x.anchor);
    marks.insert(marks.end(), after.begin(), after.end());
    return marks;
}

// The height of the pulse at each mark but the first, as the residual there (of the polarity
// the excitations have).
std::vector<double> PeakHeights(const std::vector<long long>& marks, const Excitations& x) {
    std::vector<double> heights;
    for (std::size_t i = 1; i < marks.size(); ++i) {
        heights.push_back(
            std::max(0.0, x.polarity * x.residual[static_cast<std::size_t>(marks[i])]));
    }
    return heights;
}

// The height of the pulse at each mark but the first, as the root of the residual's energy over
// kPulseShapePeriods of a period either side (at least 2 samples). The engine's band-limited
// flow-model pulses closing a diplophonic pair's periods do not keep their peak samples in
// proportion to their strength: at di 40 and 60 the delayed pulse's peak reads 0.75 ... 0.8 and
// about 0.5 of the strong one's (1 - di/100 would be 0.6 and 0.4), changing from column to
// column, while its energy around the closure keeps the pulse's scale within a few percent.
std::vector<double> PulseHeights(const std::vector<long long>& marks, const Excitations& x,
                                 double periodSamples) {
    const auto half =
        std::max(2LL, static_cast<long long>(std::lround(kPulseShapePeriods * periodSamples)));
    const auto n = static_cast<long long>(x.residual.size());
    std::vector<double> heights;
    for (std::size_t i = 1; i < marks.size(); ++i) {
        double power = 0;
        for (long long k = std::max(0LL, marks[i] - half); k <= marks[i] + half && k < n; ++k) {
            const double e = x.residual[static_cast<std::size_t>(k)];
            power += e * e;
        }
        heights.push_back(std::sqrt(power));
    }
    return heights;
}

// The alternation of the periods between successive marks (an even number of them), the pulse
// ending each period of the given height (heights[i] that of marks[i + 1]).
PeriodAlternation AlternationOf(const std::vector<long long>& marks,
                                const std::vector<double>& heights) {
    PeriodAlternation out;
    // An even number of periods, so that both members of every pair count alike.
    int periods = static_cast<int>(marks.size()) - 1;
    periods -= periods % 2;
    if (periods < kLeastAlternationPeriods) return out;
    std::vector<double> lengths, amplitudes;
    for (int i = 0; i < periods; ++i) {
        const auto at = static_cast<std::size_t>(i);
        lengths.push_back(static_cast<double>(marks[at + 1] - marks[at]));
        amplitudes.push_back(heights[at]);
    }
    out.periods = periods;
    const double lengthShare = AlternatingShare(lengths);
    const double amplitudeShare = AlternatingShare(amplitudes);
    out.lengthShare = std::abs(lengthShare);
    out.amplitudeShare = std::abs(amplitudeShare);
    // The longer periods end in the weaker pulses.
    out.longEndsWeak = lengthShare * amplitudeShare < 0;
    return out;
}

// The normalised correlation of the residual around a and around b, kPulseShapePeriods of a
// period either side (at least 2 samples).
double Likeness(const std::vector<double>& e, long long a, long long b, double periodSamples) {
    const auto half =
        std::max(2LL, static_cast<long long>(std::lround(kPulseShapePeriods * periodSamples)));
    const auto n = static_cast<long long>(e.size());
    double ab = 0, aa = 0, bb = 0;
    for (long long i = -half; i <= half; ++i) {
        if (a + i < 0 || b + i < 0 || a + i >= n || b + i >= n) continue;
        const double x = e[static_cast<std::size_t>(a + i)];
        const double y = e[static_cast<std::size_t>(b + i)];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// The mean likeness of every weak pulse (odd marks) to the strong one before it.
double MeanLikeness(const std::vector<double>& e, const std::vector<long long>& marks,
                    double periodSamples) {
    double sum = 0;
    int count = 0;
    for (std::size_t i = 1; i < marks.size(); i += 2) {
        sum += Likeness(e, marks[i - 1], marks[i], periodSamples);
        ++count;
    }
    return count > 0 ? sum / count : 0.0;
}

}  // namespace

PeriodAlternation MeasurePeriodAlternation(std::span<const double> signal, double centre,
                                           double periodSamples) {
    if (!(periodSamples >= 2) || signal.empty()) return {};
    // The span of the periods measured and a period and a half to spare on either side; the
    // anchor within half a period of the centre.
    const Excitations x = FindExcitations(signal, centre, periodSamples,
                                          kAlternationPeriods / 2 + 1.5, periodSamples / 2);
    if (x.anchor < 0) return {};
    const std::vector<long long> marks = MarksAround(x, periodSamples, kAlternationPeriods / 2);
    return AlternationOf(marks, PeakHeights(marks, x));
}

PeriodAlternation MeasurePairedAlternation(std::span<const double> signal, double centre,
                                           double periodSamples) {
    if (!(periodSamples >= 2) || signal.empty()) return {};
    // The pairs' strong pulses step from the strongest within a pair of the centre; the span
    // holds the pairs measured and a pair and a half to spare on either side.
    const Excitations x =
        FindExcitations(signal, centre, periodSamples, kAlternationPeriods / 2 + 3, periodSamples);
    if (x.anchor < 0) return {};
    const std::vector<long long> strong =
        MarksAround(x, 2 * periodSamples, kAlternationPeriods / 4);
    std::vector<long long> marks;
    for (std::size_t i = 0; i + 1 < strong.size(); ++i) {
        const double gap = static_cast<double>(strong[i + 1] - strong[i]);
        const long long weak =
            StrongestIn(x.residual, strong[i] + std::lround(kWeakPulseFrom * gap),
                        strong[i] + std::lround(kWeakPulseTo * gap) + 1, x.polarity);
        marks.push_back(strong[i]);
        if (weak > strong[i] && weak < strong[i + 1]) marks.push_back(weak);
    }
    if (!strong.empty()) marks.push_back(strong.back());
    PeriodAlternation out = AlternationOf(marks, PulseHeights(marks, x, periodSamples));
    out.weakLikeStrong = MeanLikeness(x.residual, marks, periodSamples);
    return out;
}

double DiplophoniaPercent(const PeriodAlternation& alternation, double closedShare) {
    if (alternation.periods < kLeastAlternationPeriods || !(closedShare > 0)) return 0;
    // The synthesizer's di weakens every other pulse to 1 - di/100 and delays it by di/100 of
    // the closed phase: pulse heights alternate by (di/100) / (2 - di/100), and lengths
    // T + d and T - d by d / T = (di/100) closedShare.
    const double y = alternation.amplitudeShare;
    const double byAmplitude = 200 * y / (1 + y);
    const double byLength = 100 * alternation.lengthShare / closedShare;
    // Periods whose lengths and pulses do not alternate together as di moves them (a modal
    // voice measured at half its period, the opening of the glottis taken for a pulse) are
    // not diplophonic.
    // A weak pulse unlike the strong one (an opening of the glottis, a formant's ringing) is no
    // delayed closure.
    if (alternation.weakLikeStrong < kLeastPulseLikeness) return 0;
    if (!alternation.longEndsWeak ||
        std::min(byLength, byAmplitude) < kDiplophoniaAgreement * std::max(byLength, byAmplitude)) {
        return 0;
    }
    const double percent = std::min({byLength, byAmplitude, 100.0});
    return percent < kLeastDiplophoniaPercent ? 0.0 : percent;
}

}  // namespace larkspur
