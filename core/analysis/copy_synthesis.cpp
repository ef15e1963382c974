#include "analysis/copy_synthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/analysis_rate.h"
#include "analysis/analysis_settings.h"
#include "analysis/copy_formants.h"
#include "analysis/copy_levels.h"
#include "analysis/copy_paired_periods.h"
#include "analysis/copy_pitch.h"
#include "analysis/copy_rows.h"
#include "analysis/copy_voice_quality.h"
#include "analysis/fft.h"
#include "analysis/signal_view.h"
#include "document/larkspur_doc.h"
#include "synthesis/parameter_set.h"
#include "synthesis/synthesis_setup.h"

namespace larkspur {

namespace {

// Ten times the log of a mean square equals 20 log10 of the RMS: an RMS of 10 gives a mean square
// of 100 and 20 dB. A mean square of 1 or less returns 0, which avoids the logarithm of zero and
// keeps levels from going negative.
double PowerToDb(double meanSquare) {
    return meanSquare > 1.0 ? 10.0 * std::log10(meanSquare) : 0.0;
}

int ClampedRound(double value, int minimum, int maximum) {
    return static_cast<int>(
        std::clamp(std::lround(value), static_cast<long>(minimum), static_cast<long>(maximum)));
}

// The pitch track's F0 at the middle of the column that the synthesizer renders from
// columnSeconds x c on (the track steps by the table's interval; the synthesizer's columns are
// a little shorter), interpolated between the two steps around it where both are voiced. The
// synthesizer takes a column's F0 at the first glottal period that starts in it, so the F0 of
// the column's middle sounds over most of it; the F0 of its start lagged a fast-moving voice
// (a croak's) by half a column. 0 where the track is unvoiced.
double PitchAtColumn(const PitchTrack& pitch, double intervalMs, double columnSeconds, int c) {
    if (!pitch.ready || intervalMs <= 0) return 0;
    const double steps = columnSeconds * 1000 / intervalMs;
    const auto i = static_cast<std::size_t>(std::lround(c * steps));
    if (i >= pitch.f0.size() || pitch.f0[i] <= 0) return 0;
    const double middle = (c + 0.5) * steps;
    const auto before = static_cast<std::size_t>(middle);
    if (before + 1 >= pitch.f0.size() || pitch.f0[before] <= 0 || pitch.f0[before + 1] <= 0) {
        return pitch.f0[i];
    }
    const double share = middle - static_cast<double>(before);
    return pitch.f0[before] + share * (pitch.f0[before + 1] - pitch.f0[before]);
}

// Each column's voicing, with the stray short stretches dropped, and its level and (where it
// is unvoiced, the only columns that use it) high-band level, measured on the recording over
// the time the synthesizer renders the column in.
std::vector<ColumnSource> MeasureColumns(const CLarkspurDoc& doc, const TracingAnalysis& analysis,
                                         int columns, double columnSeconds) {
    const SignalView recording = SignalView::Of(doc.recordingChannel);
    const double step = recording.sampleRate * columnSeconds;
    std::vector<ColumnSource> out(static_cast<std::size_t>(columns));
    if (step < 1) return out;
    for (int c = 0; c < columns; ++c) {
        out[static_cast<std::size_t>(c)].voiced =
            PitchAtColumn(analysis.pitch, doc.currentChannel.intervalMs, columnSeconds, c) > 0;
    }
    DropShortVoicedStretches(out);
    std::vector<double> block(static_cast<std::size_t>(std::lround(step)));
    for (int c = 0; c < columns; ++c) {
        ColumnSource& column = out[static_cast<std::size_t>(c)];
        recording.CopyFrom(std::llround(c * step), static_cast<long long>(block.size()),
                           block.data());
        column.levelDb = BlockLevelDb(block);
        if (!column.voiced) {
            column.highLevelDb = HighBandLevelDb(block, recording.sampleRate, kFricationBandHz);
        }
    }
    return out;
}

// The recording's samples at the analysis rate (and that rate), where its periods and spectrum
// are measured.
std::vector<double> AnalysedRecording(const AnalysisSignal& signal, double& rate) {
    const SignalView& analysed = signal.Analysed();
    std::vector<double> samples(analysed.held);
    analysed.CopyFrom(0, static_cast<long long>(samples.size()), samples.data());
    rate = analysed.sampleRate;
    return samples;
}

// The F0 (whole hertz, 0 unvoiced) of each column by the pair track (PairTrackOptions of the
// copy's own track's options), which reaches an octave below the copy's track; `signal` is
// the recording with its samples at the analysis rate.
std::vector<int> PairTrackF0(const AnalysisSignal& signal, const CLarkspurDoc& doc,
                             const TracingAnalysis& analysis, int columns, double columnSeconds) {
    PitchOptions options = PairTrackOptions(CopyPitchOptionsFrom(doc.settings));
    options.pool = analysis.pool;
    PitchTrack track;
    std::vector<int> out(static_cast<std::size_t>(columns), 0);
    if (!MeasurePitchTrack(signal, doc.currentChannel.intervalMs, options, PitchRules::Tracing,
                           track, nullptr)
             .IsDone()) {
        return out;
    }
    for (int c = 0; c < columns; ++c) {
        out[static_cast<std::size_t>(c)] =
            static_cast<int>(PitchAtColumn(track, doc.currentChannel.intervalMs, columnSeconds, c));
    }
    return out;
}

// The voicing the pitch track gives: the measured columns, F0 at each voiced column's middle
// (0 elsewhere), none read as pairs, di not yet measured.
CopyVoicing TrackVoicing(const std::vector<ColumnSource>& measured, const PitchTrack& pitch,
                         double intervalMs, double columnSeconds) {
    CopyVoicing voicing{measured,
                        std::vector<int>(measured.size(), 0),
                        std::vector<bool>(measured.size(), false),
                        {}};
    for (std::size_t i = 0; i < measured.size(); ++i) {
        if (measured[i].voiced) {
            voicing.f0[i] = static_cast<int>(
                PitchAtColumn(pitch, intervalMs, columnSeconds, static_cast<int>(i)));
        }
    }
    return voicing;
}

// A column far enough below the loudest one is silence.
std::vector<bool> AudibleColumns(std::span<const ColumnSource> columns) {
    double loudest = 0;
    for (const ColumnSource& c : columns) loudest = std::max(loudest, c.levelDb);
    std::vector<bool> audible(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // The test against 0 matters in quiet recordings: with the loudest column at 30 dB the
        // limit is -10, and columns at level 0 would otherwise pass.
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
    // The smallest power of two that holds the block, padded with zeros: 55 samples take n = 64.
    // At the kMaxFftLog2 cap only the first n samples are used.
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
    // With n = 64 at 11025 Hz, 2500 Hz falls at 14.5, so the sum starts at bin 15. A fromHz above
    // half the rate leaves the sum empty and the result 0.
    double power = 0;
    for (std::size_t k = first; k <= n / 2; ++k) {
        const double p = real[k] * real[k] + imag[k] * imag[k];
        power += (k == n / 2 || k == 0) ? p : 2.0 * p;
    }
    return windowPower > 0 ? PowerToDb(power / (static_cast<double>(n) * windowPower)) : 0.0;
}

void DropShortVoicedStretches(std::vector<ColumnSource>& columns) {
    std::size_t i = 0;
    while (i < columns.size()) {
        if (!columns[i].voiced) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < columns.size() && columns[end].voiced) ++end;
        if (end - i < static_cast<std::size_t>(kShortestVoicedColumns)) {
            for (std::size_t k = i; k < end; ++k) columns[k].voiced = false;
        }
        i = end;
    }
}

void SilenceRingingTails(std::vector<ColumnSource>& columns) {
    bool ringing = false;  // the column before is voiced or a tail
    double previous = 0;   // its level as measured
    for (ColumnSource& c : columns) {
        const double level = c.levelDb;
        const bool tail = ringing && level < previous - kRingingFallDb;
        if (tail) c = ColumnSource{};
        ringing = tail || c.voiced;
        previous = level;
    }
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
        // With a default of 60 and the loudest column at 70 dB, a column at 55 dB gets 60 - 15 =
        // 45.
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
    // Going backwards, next holds the nearest voiced value to the right, or 0 while there is none.
    // With columns 1 and 4 voiced, 0 120 0 0 150 0 becomes 120 120 150 150 150 0 here, and the
    // loop below sets the last one to 150.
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
    const double columnSeconds = SynthesizedColumnSeconds(channel);
    std::vector<ColumnSource> measured = MeasureColumns(doc, analysis, columns, columnSeconds);
    SilenceRingingTails(measured);
    const std::vector<bool> audible = AudibleColumns(measured);
    std::vector<FormantQuad> bandwidths;
    const std::vector<FormantQuad> formants =
        CopyFormantTracks(SignalView::Of(doc.recordingChannel), columns, 1000 * columnSeconds,
                          audible, HighestFormants(channel), &bandwidths);
    WriteFormantRows(table, formants);
    WriteBandwidthRows(table, bandwidths);

    // The recording at the analysis rate, resampled once for the measurements and the pair
    // track.
    const AnalysisSignal recording(SignalView::Of(doc.recordingChannel), analysis.pool);
    double analysedRate = 0;
    const std::vector<double> analysed = AnalysedRecording(recording, analysedRate);
    // The engine's pulse stays open for oq samples at the synthesis rate (the copy leaves oq at
    // the row's default): di delays a pulse by its share of the rest of the period.
    const std::vector<double> openSeconds(
        static_cast<std::size_t>(columns),
        channel.parameters[kOq].defaultValue /
            static_cast<double>(SynthesisRateFor(channel.parameters)));
    CopyVoicing voicing = TrackVoicing(measured, analysis.pitch, channel.intervalMs, columnSeconds);
    voicing.di = DiplophoniaTrack(analysed, analysedRate, columnSeconds, voicing.f0, openSeconds);
    ChoosePairedReadings(
        table, channel, analysed, analysedRate, columnSeconds,
        ProposePairs(analysed, analysedRate, columnSeconds,
                     PairTrackF0(recording, doc, analysis, columns, columnSeconds), openSeconds),
        voicing);
    measured = voicing.columns;
    std::vector<int> f0 = voicing.f0;
    std::vector<bool> voiced(static_cast<std::size_t>(columns), false);
    // The breathiness of a column read as pairs is measured at the pair's length, the period
    // over which its voice repeats.
    std::vector<int> repeatF0 = f0;
    for (std::size_t i = 0; i < voiced.size(); ++i) {
        voiced[i] = measured[i].voiced;
        if (voicing.paired[i]) repeatF0[i] = f0[i] / 2;
    }
    WriteTableRow(table, "di", voicing.di, 1);
    const BreathyColumns breathy =
        MeasureBreathyColumns(analysed, analysedRate, columnSeconds, repeatF0);
    HoldF0AcrossUnvoiced(f0, voiced);
    if (analysis.pitch.ready && channel.intervalMs > 0) {
        // The track reads the paired columns an octave down: those keep the pairs' F0.
        std::vector<bool> matched = voiced;
        for (std::size_t i = 0; i < matched.size(); ++i)
            matched[i] = voiced[i] && !voicing.paired[i];
        const TimedPitchTrack track{analysis.pitch.f0, channel.intervalMs / 1000.0};
        f0 = PeriodMatchedF0(track, f0, matched, columnSeconds,
                             SynthesisRateFor(channel.parameters));
    }
    bool anyVoiced = false;
    for (bool v : voiced) anyVoiced = anyVoiced || v;
    if (anyVoiced) WriteTableRow(table, "f0", f0, kF0UnitsPerHertz);

    const ParameterInfo& av = channel.parameters[kAv];
    SourceAmplitudes amplitudes =
        ComputeSourceAmplitudes(measured, av.defaultValue, av.minimum, av.maximum);
    WriteTableRow(table, "av", amplitudes.av, 1);
    WriteTableRow(table, "ah", amplitudes.ah, 1);
    WriteTableRow(table, "af", amplitudes.af, 1);
    table.ClampAllCells();

    // The sounding columns get their level (av in voiced columns, ah or af in the others) and
    // the voiced ones then their formants from synthesizing the table, and all their level once
    // more for the moved formants (one round: the formants move the level by a few dB, the first
    // rounds have already matched the rest). The lowest amplitude is that of a column at the
    // silence limit (ah and af have av's limits).
    std::vector<bool> sounding(amplitudes.av.size());
    std::vector<double> recordedDb(measured.size());
    for (std::size_t i = 0; i < sounding.size(); ++i) sounding[i] = amplitudes.av[i] > 0;
    for (std::size_t i = 0; i < recordedDb.size(); ++i) recordedDb[i] = measured[i].levelDb;
    const int floor = std::clamp(av.defaultValue - static_cast<int>(kSilenceBelowPeakDb),
                                 std::max(1, av.minimum), av.maximum);
    MatchSourceLevels(table, channel, recordedDb, amplitudes, floor, av.maximum);
    CorrectFormantsBySynthesis(table, channel, formants, audible, sounding);
    CopyBreathiness(table, channel, breathy, columnSeconds, repeatF0);
    MatchSourceLevels(table, channel, recordedDb, amplitudes, floor, av.maximum, 1);
    table.MarkChanged();
    return outcome;
}

}  // namespace larkspur
