/*
 * Prepares what the tracing pane shows of a recording: the layout of its bands, a spectrogram and
 * a pitch track. SetUpTracing fixes the geometry first, because the formant band's width and rows
 * become the spectrogram's columns and rows, and measures the pitch last. On the way it may
 * shorten the pitch window in the document's own settings. TraceRecordingPitch measures the pitch
 * alone, with options chosen by the caller.
 */
#include "analysis/tracing.h"

#include <algorithm>
#include <cmath>

#include "analysis/analysis_rate.h"
#include "analysis/analysis_settings.h"
#include "common/saturating_trunc.h"
#include "document/larkspur_doc.h"
#include "synthesis/synthesis_setup.h"

namespace larkspur {

TraceGeometry LayOutTracePane(int width, int height) {
    TraceGeometry geometry;
    // Bands are cut in tenths of the height. A height of 500 gives h = 50: amplitudes 0 to 98,
    // formants 100 to 348 (248 rows), F0 350 to 500. The F0 band runs to the full height and so
    // takes up the remainder of the division.
    const int h = height / 10;
    geometry.width = width;
    geometry.amplitudeBand = {0, 0, width, 2 * h - 2};
    geometry.formantBand = {0, 2 * h, width, 7 * h - 2};
    geometry.f0Band = {0, 7 * h, width, height};
    geometry.rows = 5 * h - 2;
    return geometry;
}

bool UsableTraceGeometry(const TraceGeometry& geometry) {
    // The amplitude band is the first to vanish: at a height of 19, h is 1 and that band runs from
    // 0 to 0, although rows is still 3.
    return geometry.width > 0 && geometry.width < kMaximumTraceWidth && geometry.rows > 0 &&
           geometry.amplitudeBand.Height() > 0 && geometry.f0Band.Height() > 0;
}

int FormantTopHz(double recordingRate, double synthesisRate, int spectrogramFrequencyRangeHz) {
    if (recordingRate == synthesisRate) return spectrogramFrequencyRangeHz;
    // The result is cut down to whole kilohertz: a recording at 11025 Hz has half = 5512 and gets
    // 5000, provided the cap below is not lower.
    const int half = SaturatingTrunc(recordingRate / 2.0);
    // A recording above the high synthesis rate shows no more than that rate's band: the
    // formants a table can hold lie there, and a 48 kHz recording's 24 kHz band would squeeze
    // F1 ... F5 into its lowest fifth.
    return std::min(half, kHighSynthesisRate / 2) / 1000 * 1000;
}

int TracingFormantTopHz(const CLarkspurDoc& doc) {
    return FormantTopHz(doc.recordingChannel.sampleRate,
                        SynthesisRateFor(doc.currentChannel.parameters),
                        doc.settings.spectrogramFrequencyRange);
}

void ClearSilentColumns(Spectrogram& picture, int dynamicRangeDb) {
    // The threshold scales with the dynamic range. A column whose maximum stays under it loses its
    // formants only; its spectrogram levels remain.
    const double floor = kSilentColumnShare * dynamicRangeDb;
    for (int column = 0; column < picture.columns; ++column) {
        if (picture.ColumnMaximum(column) < floor) {
            picture.formants[static_cast<std::size_t>(column)] = FormantColumn{};
        }
    }
}

bool ComputeTracingSpectrogram(const AnalysisSignal& recording, SpectrogramOptions options,
                               int columns, int rows, int formantTopHz, Spectrogram& out,
                               ProgressSink* progress) {
    // options is a copy, so these two replacements hold for this picture and do not reach the
    // caller.
    options.preEmphasis = kTracingPreEmphasis;
    options.frequencyRangeHz = formantTopHz;
    if (!MeasureSpectrogram(recording, options, columns, rows, out, progress)) return false;
    if (options.showFormants) ClearSilentColumns(out, options.dynamicRangeDb);
    return true;
}

}  // namespace larkspur

namespace larkspur {

namespace {

// A pitch window too long for the tracing transform at the analysis rate is shortened in the
// settings, as the pane shows it.
void ShortenPitchWindow(const AnalysisSignal& signal, Settings& settings) {
    if (signal.Analysed().sampleCount < kMinimumPitchSamples) return;
    // Works on the document's settings rather than on a copy, so a reduced window persists after
    // the set-up. Recordings under the minimum sample count leave the setting alone.
    const PitchWindow window =
        ChoosePitchWindow(kAnalysisRateHz, settings.pitchWindowMs, PitchRules::Tracing);
    if (window.reduced) settings.pitchWindowMs = window.windowMs;
}

}  // namespace

bool SetUpTracing(CLarkspurDoc& doc, int width, int height, TracingAnalysis& out, int threads,
                  WorkerPool* pool) {
    // Cleared before the geometry test, so a refused pane leaves no results of an earlier set-up
    // behind.
    out = TracingAnalysis{};
    out.pool = pool;
    out.geometry = LayOutTracePane(width, height);
    if (!UsableTraceGeometry(out.geometry)) return false;
    const Settings& settings = doc.settings;
    const CChannels& recording = doc.recordingChannel;
    out.formantTopHz = TracingFormantTopHz(doc);
    out.dynamicRangeDb = settings.spectrogramDynamicRangeDb;
    out.showFormants = settings.spectrogramShowFormants;

    const AnalysisSignal signal(SignalView::Of(recording), pool);
    SpectrogramOptions spectrogram = SpectrogramOptionsFrom(settings);
    spectrogram.threads = threads;
    spectrogram.pool = pool;
    // The outcome is not tested: the pitch is measured either way, and the true returned at the
    // end says that the pane was usable, not that both analyses succeeded.
    ComputeTracingSpectrogram(signal, spectrogram, out.geometry.width, out.geometry.rows,
                              out.formantTopHz, out.spectrogram, &doc.progress());
    // Must come before PitchOptionsFrom, which would otherwise pick up the window at its old
    // length.
    ShortenPitchWindow(signal, doc.settings);
    PitchOptions pitch = PitchOptionsFrom(doc.settings);
    pitch.threads = threads;
    pitch.pool = pool;
    out.pitchMethod = pitch.method;
    // A refused pitch track leaves the tracing without its pitch pane: out.pitch.ready stays
    // clear.
    static_cast<void>(MeasurePitchTrack(signal, doc.currentChannel.intervalMs, pitch,
                                        PitchRules::Tracing, out.pitch, &doc.progress()));
    return true;
}

// Uses the options as given, without shortening the window or touching the settings. The signal is
// the recording's, but the interval is the current channel's, as in SetUpTracing, so both tracks
// share one time step.
bool TraceRecordingPitch(CLarkspurDoc& doc, const PitchOptions& options, PitchTrack& out) {
    const AnalysisSignal signal(SignalView::Of(doc.recordingChannel), options.pool);
    return MeasurePitchTrack(signal, doc.currentChannel.intervalMs, options, PitchRules::Tracing,
                             out, &doc.progress())
        .IsDone();
}

}  // namespace larkspur
