/*
 * Decides, run by run of columns, whether a voice is better copied as alternating pairs of periods
 * than by the reading it already has. ProposePairs doubles the F0 of the pair track, keeps the
 * columns where an alternation is found, and spreads them to continuous neighbours.
 * ChoosePairedReadings then renders the table once per reading, compares both copies with the
 * recording through MeasureCorrelationPattern, and writes the runs that pairs win into the
 * voicing. The table is scratch space for both renderings, so its reading rows are saved first and
 * restored afterwards.
 */
#include "analysis/copy_paired_periods.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/copy_levels.h"
#include "analysis/copy_rows.h"
#include "analysis/copy_voice_quality.h"
#include "analysis/resample.h"
#include "analysis/track_table.h"
#include "document/channels.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

PitchOptions PairTrackOptions(PitchOptions options) {
    options.method = PitchMethod::Autocorrelation;
    // The window below divides by this lowered floor, so the order matters and the floor must stay
    // at least 1. A floor of 75 Hz becomes 37, and the window at least 2 x 1000 / 37, about 54 ms.
    options.rangeLowHz = std::max(1, static_cast<int>(options.rangeLowHz * kPairTrackFloorShare));
    options.windowMs = std::max(options.windowMs, kPairTrackWindowPeriods * 1000.0 /
                                                      static_cast<double>(options.rangeLowHz));
    return options;
}

namespace {

// The tolerance is a share of the neighbour, so the test is not symmetric: 116 beside 100 fails
// (16 > 15), while 100 beside 116 passes (16 <= 17.4). A 0 on either side fails, so an unvoiced
// column breaks continuity.
bool Continues(int f0Hz, int neighbourHz) {
    return f0Hz > 0 && neighbourHz > 0 &&
           std::abs(f0Hz - neighbourHz) <= kPairContinuity * static_cast<double>(neighbourHz);
}

// Whether a run of `values` (ContinuousRuns) spans `columns` columns or more.
bool AnyRunAsLongAs(const std::vector<int>& values, std::size_t columns) {
    for (const ColumnRun& run : ContinuousRuns(values)) {
        if (run.end - run.first >= columns) return true;
    }
    return false;
}

}  // namespace

PairedReading ProposePairs(std::span<const double> signal, double rate, double columnSeconds,
                           const std::vector<int>& pairTrackF0,
                           const std::vector<double>& openSeconds) {
    std::vector<int> doubled(pairTrackF0.size(), 0);
    std::vector<bool> byPairs(doubled.size());
    for (std::size_t c = 0; c < doubled.size(); ++c) {
        doubled[c] = pairTrackF0[c] > 0 ? 2 * pairTrackF0[c] : 0;
        byPairs[c] = doubled[c] > 0;
    }
    PairedReading out;
    out.f0.assign(doubled.size(), 0);
    if (!AnyRunAsLongAs(doubled, kLeastPairedColumns)) {
        // Every run of pairs lies within a run of the doubled F0: none could become pairs.
        out.di.assign(doubled.size(), 0);
        return out;
    }
    out.di = DiplophoniaTrack(signal, rate, columnSeconds, doubled, openSeconds, byPairs);
    for (std::size_t c = 0; c < out.f0.size(); ++c) out.f0[c] = out.di[c] > 0 ? doubled[c] : 0;
    // Each step tests against the column just settled, so one pass carries a pair to the end of
    // its stretch. With doubled F0 of 200, 210, 220, 300 and di found only at 210, this pass adds
    // 220 and stops at 300; the backward pass adds 200.
    for (std::size_t c = 1; c < out.f0.size(); ++c) {
        if (out.f0[c] == 0 && Continues(doubled[c], out.f0[c - 1])) out.f0[c] = doubled[c];
    }
    for (std::size_t c = out.f0.size(); c-- > 1;) {
        if (out.f0[c - 1] == 0 && Continues(doubled[c - 1], out.f0[c])) {
            out.f0[c - 1] = doubled[c - 1];
        }
    }
    std::vector<bool> proposed(out.f0.size());
    for (std::size_t c = 0; c < proposed.size(); ++c) {
        proposed[c] = out.f0[c] > 0;
        if (!proposed[c]) out.di[c] = 0;
    }
    FillPairedDi(out.di, proposed);
    return out;
}

void FillPairedDi(std::vector<int>& di, const std::vector<bool>& paired) {
    const std::size_t n = std::min(di.size(), paired.size());
    // Results go into a copy so that only measured values serve as sources. For 20, 0, 0, 0, 40,
    // all paired, the middle column finds both ends at the same distance and takes the larger, 40;
    // filled in place it would take the 20 just written beside it.
    std::vector<int> filled = di;
    for (std::size_t c = 0; c < n; ++c) {
        if (!paired[c] || di[c] > 0) continue;
        for (std::size_t reach = 1; reach < n; ++reach) {
            const bool before = reach <= c && paired[c - reach];
            const bool after = c + reach < n && paired[c + reach];
            if (!before && !after) break;  // the run's ends
            const int found = std::max(before ? di[c - reach] : 0, after ? di[c + reach] : 0);
            if (found > 0) {
                filled[c] = found;
                break;
            }
        }
    }
    di = filled;
}

std::vector<ColumnRun> ContinuousRuns(const std::vector<int>& values) {
    std::vector<ColumnRun> runs;
    for (std::size_t c = 0; c < values.size(); ++c) {
        if (values[c] == 0) continue;
        // The previous value is read only when the last run ends at c, so c is at least 1 there.
        // The values 100, 110, 0, 112, 150 give the runs 0 ... 1, 3 and 4, since 150 is more than
        // 16.8 away from 112.
        if (runs.empty() || runs.back().end != c || !Continues(values[c], values[c - 1])) {
            runs.push_back({c, c});
        }
        runs.back().end = c + 1;
    }
    return runs;
}

namespace {

// The largest normalised autocorrelation of the kPatternPeriods periods around `centre` at a
// lag from `from` to `to` periods.
double PeakCorrelation(std::span<const double> signal, double centre, double periodSamples,
                       double from, double to) {
    const auto length = static_cast<long long>(std::lround(kPatternPeriods * periodSamples));
    const auto first = static_cast<long long>(std::lround(centre)) - length / 2;
    const auto n = static_cast<long long>(signal.size());
    // The first difference: the pulses stand out of the formants' ringing.
    auto at = [&](long long i) {
        return i >= 1 && i < n
                   ? signal[static_cast<std::size_t>(i)] - signal[static_cast<std::size_t>(i - 1)]
                   : 0.0;
    };
    double best = 0;
    const auto last = static_cast<long long>(std::lround(to * periodSamples));
    // Lag 0 would compare the signal with itself and give a perfect 1, so the search starts at 1
    // or later. For 1.8 to 2.2 periods of 50 samples the lags run from 90 to 110.
    for (auto lag = std::max(1LL, static_cast<long long>(std::lround(from * periodSamples)));
         lag <= last; ++lag) {
        double ab = 0, aa = 0, bb = 0;
        for (long long i = first; i < first + length; ++i) {
            const double a = at(i), b = at(i + lag);
            ab += a * b;
            aa += a * a;
            bb += b * b;
        }
        // Dividing by both energies at each lag makes the value independent of loudness. A silent
        // stretch or a negative correlation leaves best as it was, so the result is at least 0.
        if (aa > 0 && bb > 0) best = std::max(best, ab / std::sqrt(aa * bb));
    }
    return best;
}

// |x[i] - x[i - 1]|, 0 outside the signal.
double Step(std::span<const double> signal, long long i) {
    const auto n = static_cast<long long>(signal.size());
    if (i < 1 || i >= n) return 0;
    return std::abs(signal[static_cast<std::size_t>(i)] - signal[static_cast<std::size_t>(i - 1)]);
}

// The largest step in [from, to] and where it is.
std::pair<double, long long> LargestStep(std::span<const double> signal, long long from,
                                         long long to) {
    // A flat or empty range returns a step of 0 at `from`, which WeakPulseShare skips before
    // dividing.
    std::pair<double, long long> best{0.0, from};
    for (long long i = from; i <= to; ++i) {
        const double s = Step(signal, i);
        if (s > best.first) best = {s, i};
    }
    return best;
}

// The mean over the pairs of periods around `centre` of the largest step from half a period to
// a period and a half after the pair's largest step, over that step.
double WeakPulseShare(std::span<const double> signal, double centre, double periodSamples) {
    const auto pair = static_cast<long long>(std::lround(2 * periodSamples));
    const auto half = static_cast<long long>(std::lround(0.5 * periodSamples));
    const auto span = static_cast<long long>(std::lround(kPatternPeriods * periodSamples));
    double sum = 0;
    int count = 0;
    for (long long start = static_cast<long long>(std::lround(centre)) - span / 2;
         start + pair <= static_cast<long long>(std::lround(centre)) + span / 2; start += pair) {
        const auto [strong, at] = LargestStep(signal, start, start + pair - 1);
        if (!(strong > 0)) continue;
        // With a period of 50 samples and the strongest step at sample 130, the weaker one is
        // sought from 155 to 205, centred a period later. That range can reach into the next pair
        // and meet a larger step, so the share is capped at 1.
        sum += std::min(1.0, LargestStep(signal, at + half, at + pair - half).first / strong);
        ++count;
    }
    return count > 0 ? sum / count : 0.0;
}

}  // namespace

CorrelationPattern MeasureCorrelationPattern(std::span<const double> signal, double centre,
                                             double periodSamples) {
    return {PeakCorrelation(signal, centre, periodSamples, 2 - kPairLagReach, 2 + kPairLagReach),
            WeakPulseShare(signal, centre, periodSamples)};
}

// Both members lie in 0 ... 1, so they are added without weights: (0.9, 0.7) against (0.8, 0.3)
// gives 0.01 + 0.16 = 0.17.
double PatternDistance(const CorrelationPattern& a, const CorrelationPattern& b) {
    return (a.atPair - b.atPair) * (a.atPair - b.atPair) +
           (a.weakShare - b.weakShare) * (a.weakShare - b.weakShare);
}

namespace {

// The voicing with every column of pairedF0 read as a pair.
CopyVoicing ReadAsPairs(const CopyVoicing& voicing, const PairedReading& pairs) {
    CopyVoicing out = voicing;
    for (std::size_t c = 0; c < pairs.f0.size() && c < out.f0.size(); ++c) {
        // A silent column keeps the given reading, even within a run of pairs.
        if (pairs.f0[c] <= 0 || out.columns[c].levelDb <= 0) continue;
        out.columns[c].voiced = true;
        out.f0[c] = pairs.f0[c];
        out.di[c] = pairs.di[c];
        out.paired[c] = true;
    }
    return out;
}

// The table with the voicing's f0, di, av, ah and af rows, synthesized and resampled to `rate`.
std::vector<double> SynthesizedReading(TrackTable& table, const CChannels& channel, double rate,
                                       const CopyVoicing& voicing) {
    std::vector<int> f0 = voicing.f0;
    std::vector<bool> voiced(voicing.columns.size());
    for (std::size_t c = 0; c < voiced.size(); ++c) {
        voiced[c] = voicing.columns[c].voiced;
        if (!voiced[c]) f0[c] = 0;
    }
    WriteTableRow(table, "di", voicing.di, 1);
    HoldF0AcrossUnvoiced(f0, voiced);
    WriteTableRow(table, "f0", f0, kF0UnitsPerHertz);
    const ParameterInfo& av = channel.parameters[kAv];
    // The amplitudes are computed afresh for each reading, because they are derived from columns
    // whose voiced flags can differ between the two.
    const SourceAmplitudes amplitudes =
        ComputeSourceAmplitudes(voicing.columns, av.defaultValue, av.minimum, av.maximum);
    WriteTableRow(table, "av", amplitudes.av, 1);
    WriteTableRow(table, "ah", amplitudes.ah, 1);
    WriteTableRow(table, "af", amplitudes.af, 1);
    table.ClampAllCells();
    const SynthesizedTable copy = SynthesizeTrackTable(table, channel);
    if (copy.samplesPerColumn < 1) return {};
    // Brought to the recording's rate so that one period in samples fits the recording and both
    // copies in RunPatterns.
    return Resample(copy.samples, copy.rate, rate);
}

// The rows a reading writes.
constexpr int kReadingRows[] = {kF0, kDi, kAv, kAh, kAf};

// The cells of the reading's rows, row by row.
std::vector<std::vector<double>> SavedRows(const TrackTable& table) {
    std::vector<std::vector<double>> out;
    for (const int row : kReadingRows) {
        std::vector<double>& cells = out.emplace_back();
        for (int c = 0; c < table.ColumnCount(); ++c) cells.push_back(table.CellValue(c, row));
    }
    return out;
}

// Each saved row belongs to the entry of kReadingRows at the same index. A row that
// SynthesizedReading writes must be listed there, or it would keep the last reading's values.
void RestoreRows(TrackTable& table, const std::vector<std::vector<double>>& saved) {
    for (std::size_t r = 0; r < saved.size(); ++r) {
        for (std::size_t c = 0; c < saved[r].size(); ++c) {
            table.SetCellValue(static_cast<int>(c), kReadingRows[r], saved[r][c]);
        }
    }
}

// The patterns of the signal at the run's sounding columns (the pairs' periods there); a
// silent column's is left empty.
std::vector<CorrelationPattern> RunPatterns(std::span<const double> signal, double rate,
                                            double columnSeconds, const ColumnRun& run,
                                            const std::vector<int>& pairedF0,
                                            const CopyVoicing& voicing) {
    std::vector<CorrelationPattern> out(run.end - run.first);
    for (std::size_t c = run.first; c < run.end; ++c) {
        // The empty pattern is the same for the recording and both copies, so a silent column adds
        // 0 to either distance.
        if (voicing.columns[c].levelDb <= 0) continue;
        // Column 10 with 110 samples per column is centred at 10.5 x 110 = 1155. The F0 divided by
        // below is never 0, since ContinuousRuns leaves zeros out of its runs.
        const double centre = (static_cast<double>(c) + 0.5) * columnSeconds * rate;
        out[c - run.first] = MeasureCorrelationPattern(signal, centre, rate / pairedF0[c]);
    }
    return out;
}

double SummedDistance(const std::vector<CorrelationPattern>& a,
                      const std::vector<CorrelationPattern>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) sum += PatternDistance(a[i], b[i]);
    return sum;
}

}  // namespace

void ChoosePairedReadings(TrackTable& table, const CChannels& channel,
                          std::span<const double> analysed, double rate, double columnSeconds,
                          const PairedReading& proposed, CopyVoicing& voicing) {
    std::vector<ColumnRun> runs = ContinuousRuns(proposed.f0);
    std::erase_if(runs, [](const ColumnRun& r) { return r.end - r.first < kLeastPairedColumns; });
    if (runs.empty() || rate <= 0) return;
    const CopyVoicing pairs = ReadAsPairs(voicing, proposed);
    const std::vector<int>& pairedF0 = proposed.f0;
    // Must come before the first reading is written. The second reading overwrites the same rows,
    // so one restore after both is enough, and it precedes the early return so that this exit also
    // puts the rows back.
    const std::vector<std::vector<double>> saved = SavedRows(table);
    const std::vector<double> asGiven = SynthesizedReading(table, channel, rate, voicing);
    const std::vector<double> asPairs = SynthesizedReading(table, channel, rate, pairs);
    RestoreRows(table, saved);
    if (asGiven.empty() || asPairs.empty()) return;
    for (const ColumnRun& run : runs) {
        const auto patterns = [&](std::span<const double> signal) {
            return RunPatterns(signal, rate, columnSeconds, run, pairedF0, voicing);
        };
        const std::vector<CorrelationPattern> recorded = patterns(analysed);
        const double given = SummedDistance(recorded, patterns(asGiven));
        const double paired = SummedDistance(recorded, patterns(asPairs));
        // Pairs must win clearly: if given is 2.0, paired must be below 1.3. A tie at 0, as in a
        // run with no audible column, keeps the given reading.
        if (!(paired < kPairedCloser * given)) continue;
        for (std::size_t c = run.first; c < run.end; ++c) {
            voicing.columns[c] = pairs.columns[c];
            voicing.f0[c] = pairs.f0[c];
            voicing.di[c] = pairs.di[c];
            voicing.paired[c] = pairs.paired[c];
        }
    }
}

}  // namespace larkspur
