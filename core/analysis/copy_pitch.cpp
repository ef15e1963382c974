#include "analysis/copy_pitch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace larkspur {

namespace {

// Rounds of choosing a column's f0 from the periods it starts and the periods from that f0:
// the second round moves it by well under a hertz.
constexpr int kMatchRounds = 3;
// Where the periods' F0 and the column's middle's differ by no more than this share (or a
// hertz, the row's rounding), the voice is steady over the column and it keeps the middle's: the
// two differ by less than the track's own accuracy.
constexpr double kSteadyShare = 0.01;

// A period of f0Hz as the synthesizer counts it without exact pitch: whole quarter samples of
// (40 x rate) / (tenths of a hertz).
double PeriodSeconds(int f0Hz, double rate) {
    const auto quarters = static_cast<std::int64_t>(40.0 * rate) / (10LL * f0Hz);
    return static_cast<double>(std::max<std::int64_t>(1, quarters)) / (4.0 * rate);
}

// The mean of the track's F0 at the middles of the periods of f0Hz from `start` on that start
// before `end`; 0 where the track has none there.
double MeanOverPeriods(const TimedPitchTrack& track, double start, double end, int f0Hz,
                       double rate) {
    const double period = PeriodSeconds(f0Hz, rate);
    double sum = 0;
    int count = 0;
    for (double t = start; t < end; t += period) {
        const double f = PitchAtTime(track, t + period / 2);
        if (f > 0) {
            sum += f;
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

// The f0 for the periods from `start` on that start before `end`, from the column's own value
// f0Hz: the track's F0 over them where it differs by more than kSteadyShare; f0Hz elsewhere.
int MatchedF0(const TimedPitchTrack& track, double start, double end, int f0Hz, double rate) {
    int matched = f0Hz;
    for (int round = 0; round < kMatchRounds; ++round) {
        const double mean = MeanOverPeriods(track, start, end, matched, rate);
        if (mean <= 0) return f0Hz;
        matched = std::max(1, static_cast<int>(std::lround(mean)));
    }
    return std::abs(matched - f0Hz) > std::max(1.0, kSteadyShare * f0Hz) ? matched : f0Hz;
}

}  // namespace

double PitchAtTime(const TimedPitchTrack& track, double seconds) {
    if (track.stepSeconds <= 0 || track.f0Hz.empty()) return 0;
    const double index = seconds / track.stepSeconds - 0.5;
    const auto last = static_cast<double>(track.f0Hz.size() - 1);
    if (index < -0.5 || index > last + 0.5) return 0;
    const double clamped = std::clamp(index, 0.0, last);
    const auto before = static_cast<std::size_t>(clamped);
    const std::size_t after = std::min(before + 1, track.f0Hz.size() - 1);
    const double a = track.f0Hz[before], b = track.f0Hz[after];
    if (a <= 0) return b > 0 && after != before ? b : 0.0;
    if (b <= 0) return a;
    const double share = clamped - static_cast<double>(before);
    return a + share * (b - a);
}

std::vector<int> PeriodMatchedF0(const TimedPitchTrack& track, const std::vector<int>& f0Hz,
                                 const std::vector<bool>& voiced, double columnSeconds,
                                 double synthesisRate) {
    std::vector<int> out = f0Hz;
    if (columnSeconds <= 0 || synthesisRate <= 0) return out;
    double start = 0;  // where the next period starts
    for (std::size_t c = 0; c < out.size(); ++c) {
        const double end = static_cast<double>(c + 1) * columnSeconds;
        if (out[c] <= 0) {
            start = std::max(start, end);  // unvoiced periods last a sample
            continue;
        }
        if (c < voiced.size() && voiced[c])
            out[c] = MatchedF0(track, start, end, out[c], synthesisRate);
        const double period = PeriodSeconds(out[c], synthesisRate);
        while (start < end) start += period;
    }
    return out;
}

}  // namespace larkspur
