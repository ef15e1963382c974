#include "analysis/copy_synthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/copy_formants.h"
#include "analysis/copy_rows.h"
#include "analysis/fft.h"
#include "analysis/signal_view.h"
#include "document/larkspur_doc.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

namespace {

double PowerToDb(double meanSquare) {
    return meanSquare > 1.0 ? 10.0 * std::log10(meanSquare) : 0.0;
}

int ClampedRound(double value, int minimum, int maximum) {
    return static_cast<int>(
        std::clamp(std::lround(value), static_cast<long>(minimum), static_cast<long>(maximum)));
}

std::vector<ColumnSource> MeasureColumns(const CLarkspurDoc& doc, const TracingAnalysis& analysis,
                                         int columns) {
    const SignalView recording = SignalView::Of(doc.recordingChannel);
    const double step = recording.sampleRate / 1000.0 * doc.currentChannel.intervalMs;
    std::vector<ColumnSource> out(static_cast<std::size_t>(columns));
    if (step < 1) return out;
    std::vector<double> block(static_cast<std::size_t>(step));
    for (int c = 0; c < columns; ++c) {
        ColumnSource& column = out[static_cast<std::size_t>(c)];
        recording.CopyFrom(static_cast<long long>(c * step), static_cast<long long>(block.size()),
                           block.data());
        column.levelDb = BlockLevelDb(block);
        column.highLevelDb = HighBandLevelDb(block, recording.sampleRate, kFricationBandHz);
        const auto i = static_cast<std::size_t>(c);
        column.voiced =
            analysis.pitch.ready && i < analysis.pitch.f0.size() && analysis.pitch.f0[i] > 0;
    }
    return out;
}

// A column far enough below the loudest one is silence.
std::vector<bool> AudibleColumns(std::span<const ColumnSource> columns) {
    double loudest = 0;
    for (const ColumnSource& c : columns) loudest = std::max(loudest, c.levelDb);
    std::vector<bool> audible(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        audible[i] = columns[i].levelDb > 0 && columns[i].levelDb >= loudest - kSilenceBelowPeakDb;
    }
    return audible;
}

}  // namespace

double BlockLevelDb(std::span<const double> samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (double x : samples) sum += x * x;
    return PowerToDb(sum / static_cast<double>(samples.size()));
}

double HighBandLevelDb(std::span<const double> samples, double sampleRate, double fromHz) {
    if (samples.empty() || sampleRate <= 0) return 0;
    int log2n = 0;
    while ((1 << log2n) < static_cast<int>(samples.size()) && log2n < kMaxFftLog2) ++log2n;
    const std::size_t n = std::size_t{1} << log2n;
    const std::size_t used = std::min(n, samples.size());
    std::vector<double> real(n, 0.0), imag(n, 0.0);
    double windowPower = 0;
    for (std::size_t i = 0; i < used; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (i + 0.5) / used);
        real[i] = samples[i] * w;
        windowPower += w * w;
    }
    Fft(real, imag, log2n);
    // Parseval: the mean square of the windowed block is the sum over all bins divided by n^2
    // (times n / windowPower to undo the window's loss); the bins from fromHz up to half the
    // rate count twice, for their mirror images.
    const auto first = static_cast<std::size_t>(std::ceil(fromHz * n / sampleRate));
    double power = 0;
    for (std::size_t k = first; k <= n / 2; ++k) {
        const double p = real[k] * real[k] + imag[k] * imag[k];
        power += (k == n / 2 || k == 0) ? p : 2.0 * p;
    }
    return windowPower > 0 ? PowerToDb(power / (static_cast<double>(n) * windowPower)) : 0.0;
}

SourceAmplitudes ComputeSourceAmplitudes(std::span<const ColumnSource> columns, int avDefault,
                                         int minimum, int maximum) {
    double loudest = 0;
    for (const ColumnSource& c : columns) loudest = std::max(loudest, c.levelDb);
    const std::vector<bool> audible = AudibleColumns(columns);
    SourceAmplitudes out;
    out.av.assign(columns.size(), std::clamp(0, minimum, maximum));
    out.ah = out.av;
    out.af = out.av;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!audible[i]) continue;
        const ColumnSource& c = columns[i];
        const int level = ClampedRound(avDefault - (loudest - c.levelDb), minimum, maximum);
        if (c.voiced) {
            out.av[i] = level;
        } else if (c.highLevelDb >= c.levelDb - kFricationShareDb) {
            out.af[i] = level;
        } else {
            out.ah[i] = level;
        }
    }
    return out;
}

void HoldF0AcrossUnvoiced(std::vector<int>& f0Hz, const std::vector<bool>& voiced) {
    const std::size_t n = std::min(f0Hz.size(), voiced.size());
    int next = 0;
    int lastVoiced = -1;
    for (std::size_t i = n; i-- > 0;) {
        if (voiced[i]) {
            next = f0Hz[i];
            if (lastVoiced < 0) lastVoiced = static_cast<int>(i);
        } else if (next != 0) {
            f0Hz[i] = next;
        }
    }
    if (lastVoiced < 0) return;
    for (std::size_t i = static_cast<std::size_t>(lastVoiced) + 1; i < n; ++i) {
        f0Hz[i] = f0Hz[static_cast<std::size_t>(lastVoiced)];
    }
}

EnterAllDataOutcome CopySynthesis(TrackTable& table, const CLarkspurDoc& doc,
                                  const TracingAnalysis& analysis, TrackSlots& slots) {
    const EnterAllDataOutcome outcome = EnterAllData(table, analysis, slots);
    if (outcome != EnterAllDataOutcome::Written) return outcome;
    const CChannels& channel = doc.currentChannel;
    const int columns = table.ColumnCount();
    const std::vector<ColumnSource> measured = MeasureColumns(doc, analysis, columns);
    const std::vector<bool> audible = AudibleColumns(measured);
    const std::vector<FormantQuad> formants =
        CopyFormantTracks(SignalView::Of(doc.recordingChannel), columns, channel.intervalMs,
                          audible, HighestFormants(channel));
    WriteFormantRows(table, formants);

    std::vector<int> f0(static_cast<std::size_t>(columns), 0);
    std::vector<bool> voiced(static_cast<std::size_t>(columns), false);
    for (int c = 0; c < columns; ++c) {
        const auto i = static_cast<std::size_t>(c);
        voiced[i] = measured[i].voiced;
        if (voiced[i]) f0[i] = static_cast<int>(analysis.pitch.f0[i]);
    }
    HoldF0AcrossUnvoiced(f0, voiced);
    bool anyVoiced = false;
    for (bool v : voiced) anyVoiced = anyVoiced || v;
    if (anyVoiced) WriteTableRow(table, "f0", f0, kF0UnitsPerHertz);

    const ParameterInfo& av = channel.parameters[kAv];
    const SourceAmplitudes amplitudes =
        ComputeSourceAmplitudes(measured, av.defaultValue, av.minimum, av.maximum);
    WriteTableRow(table, "av", amplitudes.av, 1);
    WriteTableRow(table, "ah", amplitudes.ah, 1);
    WriteTableRow(table, "af", amplitudes.af, 1);
    table.ClampAllCells();

    // The voiced columns (those with an av) get their level and then their formants from
    // synthesizing the table, and their level once more for the moved formants. The lowest av
    // is that of a column at the silence limit.
    std::vector<bool> sounding(amplitudes.av.size());
    std::vector<double> recordedDb(measured.size());
    for (std::size_t i = 0; i < sounding.size(); ++i) sounding[i] = amplitudes.av[i] > 0;
    for (std::size_t i = 0; i < recordedDb.size(); ++i) recordedDb[i] = measured[i].levelDb;
    const int floor = std::clamp(av.defaultValue - static_cast<int>(kSilenceBelowPeakDb),
                                 std::max(1, av.minimum), av.maximum);
    const std::vector<int> matched =
        MatchVoicedLevels(table, channel, recordedDb, amplitudes.av, floor, av.maximum);
    CorrectFormantsBySynthesis(table, channel, formants, audible, sounding);
    MatchVoicedLevels(table, channel, recordedDb, matched, floor, av.maximum);
    table.MarkChanged();
    return outcome;
}

}  // namespace larkspur
