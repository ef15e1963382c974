#include "analysis/copy_voice_quality.h"

#include <algorithm>
#include <cmath>

#include "analysis/analysis_rate.h"
#include "analysis/copy_formants.h"
#include "analysis/copy_levels.h"
#include "analysis/copy_synthesis.h"
#include "analysis/period_alternation.h"
#include "analysis/resample.h"
#include "analysis/track_table.h"
#include "document/channels.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

std::vector<int> DiplophoniaTrack(std::span<const double> signal, double rate, double columnSeconds,
                                  const std::vector<int>& f0Hz,
                                  const std::vector<double>& openSeconds,
                                  const std::vector<bool>& byPairs) {
    std::vector<double> di(f0Hz.size(), 0.0);
    for (std::size_t c = 0; c < f0Hz.size() && rate > 0; ++c) {
        if (f0Hz[c] <= 0) continue;
        const double centre = (static_cast<double>(c) + 0.5) * columnSeconds * rate;
        const double closedShare =
            c < openSeconds.size() ? 1.0 - openSeconds[c] * f0Hz[c] : kUnknownClosedShare;
        const bool pairs = c < byPairs.size() && byPairs[c];
        const PeriodAlternation found =
            pairs ? MeasurePairedAlternation(signal, centre, rate / f0Hz[c])
                  : MeasurePeriodAlternation(signal, centre, rate / f0Hz[c]);
        const double percent = DiplophoniaPercent(found, closedShare);
        di[c] = percent > 0 ? percent : 1e-9;  // 0 would read as no measurement
    }
    MedianSmooth(di, kDiplophoniaSmoothingColumns);
    std::vector<int> out(di.size(), 0);
    for (std::size_t c = 0; c < di.size(); ++c) out[c] = static_cast<int>(std::lround(di[c]));
    return out;
}

}  // namespace larkspur

namespace larkspur {

namespace {

// The first difference at sample i (i >= 0): the breath noise of a voice lies high up, where
// the harmonics are weak, and the difference gives it the weight it has in the ear.
double Emphasized(std::span<const double> signal, long long i) {
    const auto at = static_cast<std::size_t>(i);
    return signal[at] - (at > 0 ? signal[at - 1] : 0.0);
}

}  // namespace

double Periodicity(std::span<const double> signal, double centre, double periodSamples) {
    if (!(periodSamples >= 2) || signal.empty()) return 0;
    const double length =
        std::max(2 * periodSamples,
                 kPeriodicityWindowMs / 1000 * kAnalysisRateHz);  // samples at the analysis rate
    const auto first = static_cast<long long>(std::lround(centre - length / 2));
    const auto count = static_cast<long long>(std::lround(length));
    const auto lowest = static_cast<long long>(std::floor(0.9 * periodSamples));
    const auto highest = static_cast<long long>(std::ceil(1.1 * periodSamples));
    const auto n = static_cast<long long>(signal.size());
    // The emphasized samples every lag reads, once.
    const long long from = std::max(0LL, first);
    const long long to = std::min(n, first + count + highest);
    std::vector<double> emphasized(static_cast<std::size_t>(std::max(0LL, to - from)));
    for (long long i = from; i < to; ++i) {
        emphasized[static_cast<std::size_t>(i - from)] = Emphasized(signal, i);
    }
    const long long lowLag = std::max(1LL, lowest);
    if (highest < lowLag) return 0;
    const auto lags = static_cast<std::size_t>(highest - lowLag + 1);
    std::vector<double> ab(lags, 0.0), aa(lags, 0.0), bb(lags, 0.0);
    // Every lag's products are summed side by side up to where the longest lag's sum stops, and
    // then each lag's own remainder: each sum still runs from the first sample up, term by term,
    // the same to the last bit, but the lags' sums no longer wait for one another.
    const long long end = first + count;
    const long long shared = std::min(n - highest, end);
    for (long long i = from; i < shared; ++i) {
        const double a = emphasized[static_cast<std::size_t>(i - from)];
        const double square = a * a;
        const double* b = emphasized.data() + (i + lowLag - from);
        for (std::size_t l = 0; l < lags; ++l) {
            ab[l] += a * b[l];
            aa[l] += square;
            bb[l] += b[l] * b[l];
        }
    }
    double best = 0;
    for (std::size_t l = 0; l < lags; ++l) {
        const long long lag = lowLag + static_cast<long long>(l);
        for (long long i = std::max(from, shared); i < std::min(n - lag, end); ++i) {
            const double a = emphasized[static_cast<std::size_t>(i - from)];
            const double b = emphasized[static_cast<std::size_t>(i + lag - from)];
            ab[l] += a * b;
            aa[l] += a * a;
            bb[l] += b * b;
        }
        if (aa[l] > 0 && bb[l] > 0) best = std::max(best, ab[l] / std::sqrt(aa[l] * bb[l]));
    }
    return best;
}

double HighBandShareDb(std::span<const double> signal, double rate, double centre) {
    const auto count = static_cast<long long>(std::lround(kTiltWindowMs / 1000 * rate));
    const auto first = static_cast<long long>(std::lround(centre)) - count / 2;
    std::vector<double> block(static_cast<std::size_t>(std::max(0LL, count)), 0.0);
    for (long long i = 0; i < count; ++i) {
        const long long at = first + i;
        if (at >= 0 && at < static_cast<long long>(signal.size()))
            block[static_cast<std::size_t>(i)] = signal[static_cast<std::size_t>(at)];
    }
    const double whole = BlockLevelDb(block);
    if (whole <= 0) return 0;
    return std::min(0.0, HighBandLevelDb(block, rate, kTiltBandHz) - whole);
}

BreathyColumns MeasureBreathyColumns(std::span<const double> signal, double rate,
                                     double columnSeconds, const std::vector<int>& f0Hz) {
    BreathyColumns out;
    out.breathy.assign(f0Hz.size(), false);
    out.periodicity.assign(f0Hz.size(), 0.0);
    out.highShareDb.assign(f0Hz.size(), 0.0);
    for (std::size_t c = 0; c < f0Hz.size() && rate > 0; ++c) {
        if (f0Hz[c] <= 0) continue;
        const double centre = (static_cast<double>(c) + 0.5) * columnSeconds * rate;
        out.periodicity[c] = Periodicity(signal, centre, rate / f0Hz[c]);
        out.breathy[c] = out.periodicity[c] < kBreathyPeriodicity;
        // Only the breathy columns' tilt is compared with the copy's.
        if (out.breathy[c]) out.highShareDb[c] = HighBandShareDb(signal, rate, centre);
    }
    return out;
}

namespace {

// Noise-to-periodic power in dB of a voicing of the given periodicity.
double NoiseToPeriodicDb(double periodicity) {
    const double r = std::clamp(periodicity, 0.01, 0.99);
    return 10 * std::log10((1 - r) / r);
}

// values[c] + 1e-9 where `use`, 0 elsewhere, median-smoothed over the used columns and rounded.
std::vector<int> SmoothedOver(std::vector<double> values, const std::vector<bool>& use) {
    for (std::size_t c = 0; c < values.size(); ++c) values[c] = use[c] ? values[c] + 1e-9 : 0.0;
    MedianSmooth(values, kDiplophoniaSmoothingColumns);
    std::vector<int> out(values.size(), 0);
    for (std::size_t c = 0; c < values.size(); ++c)
        out[c] = static_cast<int>(std::lround(values[c]));
    return out;
}

}  // namespace

namespace {

// The copy synthesized, at the analysis rate.
std::vector<double> SynthesizedAtAnalysisRate(const TrackTable& table, const CChannels& channel) {
    const SynthesizedTable copy = SynthesizeTrackTable(table, channel);
    if (copy.samplesPerColumn < 1) return {};
    return Resample(copy.samples, copy.rate, kAnalysisRateHz);
}

// Each breathy column's row value raised by what `miss` gives for it (from the copy's samples
// at the analysis rate and the column's centre there), within the row's limits, median-smoothed
// over the breathy columns.
template <typename Miss>
void RaiseRow(TrackTable& table, const CChannels& channel, int row, const std::vector<bool>& use,
              const std::vector<double>& copy, double columnSeconds, Miss miss) {
    const ParameterInfo& limits = channel.parameters[static_cast<std::size_t>(row)];
    std::vector<double> values(use.size(), 0.0);
    for (std::size_t c = 0; c < use.size(); ++c) {
        if (!use[c]) continue;
        const double centre = (static_cast<double>(c) + 0.5) * columnSeconds * kAnalysisRateHz;
        values[c] = std::clamp(
            table.CellValue(static_cast<int>(c), row) + std::max(0.0, miss(copy, centre, c)),
            static_cast<double>(limits.minimum), static_cast<double>(limits.maximum));
    }
    const std::vector<int> smoothed = SmoothedOver(values, use);
    for (std::size_t c = 0; c < use.size(); ++c) {
        if (use[c]) table.SetCellValue(static_cast<int>(c), row, smoothed[c]);
    }
}

}  // namespace

void CopyBreathiness(TrackTable& table, const CChannels& channel, const BreathyColumns& recording,
                     double columnSeconds, const std::vector<int>& f0Hz) {
    const std::size_t n = std::min({recording.breathy.size(), f0Hz.size(),
                                    static_cast<std::size_t>(std::max(0, table.ColumnCount()))});
    std::vector<bool> use(n, false);
    bool any = false;
    for (std::size_t c = 0; c < n; ++c) {
        use[c] = recording.breathy[c] && f0Hz[c] > 0;
        any = any || use[c];
    }
    if (!any) return;
    // One synthesis for both: the tilt is judged before the added noise brightens the copy, so
    // it is raised only where the copy is brighter with its present noise already.
    const std::vector<double> copy = SynthesizedAtAnalysisRate(table, channel);
    if (copy.empty()) return;
    RaiseRow(table, channel, kAtu, use, copy, columnSeconds,
             [&](const std::vector<double>& x, double centre, std::size_t c) {
                 return NoiseToPeriodicDb(recording.periodicity[c]) -
                        NoiseToPeriodicDb(Periodicity(x, centre, kAnalysisRateHz / f0Hz[c]));
             });
    RaiseRow(table, channel, kTl, use, copy, columnSeconds,
             [&](const std::vector<double>& x, double centre, std::size_t c) {
                 return HighBandShareDb(x, kAnalysisRateHz, centre) - recording.highShareDb[c];
             });
}

}  // namespace larkspur
