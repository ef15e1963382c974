/*
 * Runs the analyses for two displays: a spectrogram with its pitch track for one channel, and FFT
 * and LPC curves of the synthesized signal beside those of the recording. The shorter overloads
 * draw the channel, options or start sample from the document and hand over to the longer ones.
 * Formants and pitch are measured through AnalysisSignal, which brings the signal to the analysis
 * rate where needed.
 */
#include "analysis/analysis_panes.h"

#include <utility>

#include "analysis/analysis_rate.h"
#include "analysis/analysis_settings.h"
#include "document/larkspur_doc.h"

namespace larkspur {

namespace {

// Any number other than kRecordedSignal selects the synthesized channel.
const CChannels& Channel(const CLarkspurDoc& doc, int signal) {
    return signal == kRecordedSignal ? doc.recordingChannel : doc.currentChannel;
}

ComparisonSignal AnalyseComparisonSignal(const CChannels& channel, double start,
                                         const ComparisonOptions& options, int points) {
    ComparisonSignal result;
    result.sampleRate = channel.sampleRate;
    ComparisonCurves curves =
        MeasureComparisonCurves(SignalView::Of(channel), start, options, points);
    result.fft = std::move(curves.fft);
    result.lpc = std::move(curves.lpc);
    return result;
}

// Sample `sample` of a signal at fromRate as a sample of one at toRate: the same time.
double SameTimeAt(double sample, double fromRate, double toRate) {
    // The negated comparisons also catch NaN, so an unusable rate returns the position unchanged
    // instead of dividing by it. For example, sample 2205 at 22050 Hz becomes 4410 at 44100 Hz.
    if (fromRate == toRate || !(fromRate > 0) || !(toRate > 0)) return sample;
    return sample * toRate / fromRate;
}

}  // namespace

SpectrogramPaneAnalysis AnalyseSpectrogramPane(CLarkspurDoc& doc, int signal, int width, int height,
                                               int threads, WorkerPool* pool) {
    return AnalyseSpectrogramPane(Channel(doc, signal), doc.settings, width, height,
                                  &doc.progress(), threads, pool);
}

SpectrogramPaneAnalysis AnalyseSpectrogramPane(const CChannels& channel, const Settings& settings,
                                               int width, int height, ProgressSink* progress,
                                               int threads, WorkerPool* pool) {
    SpectrogramPaneAnalysis out;
    out.rows = SpectrogramRows(height);
    out.pitchBandHeight = PitchBandHeight(height);
    // Both measurements share this view, so the channel is resampled at most once. It points into
    // the channel's samples, which must stay in place until both are done.
    const AnalysisSignal view(SignalView::Of(channel), pool);
    SpectrogramOptions spectrogram = SpectrogramOptionsFrom(settings);
    spectrogram.threads = threads;
    spectrogram.pool = pool;
    // A refused analysis leaves its part of the pane empty: its `ready` stays clear.
    static_cast<void>(
        MeasureSpectrogram(view, spectrogram, width, out.rows, out.spectrogram, progress));
    PitchOptions pitch = PitchOptionsFrom(settings);
    pitch.threads = threads;
    pitch.pool = pool;
    static_cast<void>(MeasurePitchTrack(view, channel.intervalMs, pitch,
                                        PitchRules::SpectrogramPane, out.pitch, progress));
    return out;
}

ComparisonAnalysis AnalyseComparison(const CLarkspurDoc& doc, int column, int points) {
    // The start comes from the synthesized channel's length and columns even when a recording is
    // shown too; the recording's start is derived from it by time.
    const double start = ComparisonStartSample(doc.currentChannel.sampleCount,
                                               doc.currentChannel.columnCount, column);
    return AnalyseComparison(doc, ComparisonOptionsFrom(doc.settings), start, points);
}

ComparisonAnalysis AnalyseComparison(const CLarkspurDoc& doc, const ComparisonOptions& options,
                                     double start, int points) {
    ComparisonAnalysis out;
    out.spectra[0] = AnalyseComparisonSignal(doc.currentChannel, start, options, points);
    // Without a recording, spectra[1] keeps its default values and signalsShown stays 1, so
    // readers must go by signalsShown.
    if (doc.audioLoaded) {
        // The synthesis runs at 11025 or 22050 Hz, the recording at its own rate.
        const double recordingStart =
            SameTimeAt(start, doc.currentChannel.sampleRate, doc.recordingChannel.sampleRate);
        out.spectra[1] =
            AnalyseComparisonSignal(doc.recordingChannel, recordingStart, options, points);
        out.signalsShown = 2;
    }
    return out;
}

}  // namespace larkspur
