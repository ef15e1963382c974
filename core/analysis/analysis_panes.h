#pragma once
// The analyses of the spectrogram window and the FFT/LPC window for one document, with the
// options its settings give.
//
// Threads: reads the document it is given, which must not change meanwhile; different documents may
// be analysed at once. The analyses spread their frames over the threads asked for and report
// progress on the calling thread only. Throws: std::bad_alloc at most; a refused analysis leaves
// its part of the result empty.

#include <array>

#include "analysis/fft_lpc_comparison.h"
#include "analysis/pitch_track.h"
#include "analysis/spectrogram.h"

namespace larkspur {

struct CChannels;
class CLarkspurDoc;
class ProgressSink;
struct Settings;
class WorkerPool;

// Channel numbers of the analysed signals.
inline constexpr int kSynthesizedSignal = 0;
inline constexpr int kRecordedSignal = 2;

struct SpectrogramPaneAnalysis {
    int rows = 0;             // the spectrogram band
    int pitchBandHeight = 0;  // the band below it
    Spectrogram spectrogram;
    PitchTrack pitch;
};

// The spectrogram of signal 0 (synthesized) or 2 (recording) for a pane of width x height
// pixels, then its pitch track (one step per interval of the channel). The ready flags of the
// two results say what could be computed. threads: 0 = every core when the work is large
// enough. pool: the threads to run on (see ForEachIndex), or null for threads of their own.
SpectrogramPaneAnalysis AnalyseSpectrogramPane(CLarkspurDoc& doc, int signal, int width, int height,
                                               int threads = 0, WorkerPool* pool = nullptr);
// The same for one channel with the options of a settings record that the caller keeps (a
// window analyses again with the settings it was set up with, whatever changed since).
SpectrogramPaneAnalysis AnalyseSpectrogramPane(const CChannels& channel, const Settings& settings,
                                               int width, int height, ProgressSink* progress,
                                               int threads = 0, WorkerPool* pool = nullptr);

struct ComparisonSignal {
    double sampleRate = 0;
    SpectrumCurve fft;
    SpectrumCurve lpc;
};

struct ComparisonAnalysis {
    int signalsShown = 1;  // 2 when a recording is loaded
    // [0] the synthesized signal, [1] the recording. (Not "signals": Qt code includes this.)
    std::array<ComparisonSignal, 2> spectra;
};

// The FFT curves and LPC envelopes (see MeasureComparisonCurves) of the synthesized signal
// and (when one is loaded) the recording at the table column's start sample,
// sampleCount(synthesis) / columnCount * column, for `points` plot points. The recording's
// frame starts at the same time, at its own rate.
ComparisonAnalysis AnalyseComparison(const CLarkspurDoc& doc, int column, int points);

// The same at a given start sample of the synthesized signal with the options an open window
// copied when it was set up.
ComparisonAnalysis AnalyseComparison(const CLarkspurDoc& doc, const ComparisonOptions& options,
                                     double start, int points);

}  // namespace larkspur
