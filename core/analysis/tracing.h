#pragma once
// The analyses behind the tracing pane of the graphical entry window: the recording's
// spectrogram over the pane's formant band and its pitch track, laid out for a pane of a given
// pixel size.
//
// Threads: SetUpTracing works on the one document given (it may change its pitch window setting),
// which no other thread may use meanwhile; its analyses spread over the threads asked for and
// report progress on the calling thread. Throws: std::bad_alloc at most.

#include "analysis/pitch_track.h"
#include "analysis/spectrogram.h"

namespace larkspur {

class AnalysisSignal;
class CLarkspurDoc;
class ProgressSink;

struct PaneRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// The pane's three bands, from a client rectangle (0, 0, width, height).
struct TraceGeometry {
    int width = 0;  // pixel columns
    int rows = 0;   // pixel rows of the formant band
    PaneRect amplitudeBand, formantBand, f0Band;
};

// Panes this wide or wider are not set up.
inline constexpr int kMaximumTraceWidth = 3000;

TraceGeometry LayOutTracePane(int width, int height);
// The width is below 3000 pixels and every band has room.
bool UsableTraceGeometry(const TraceGeometry& geometry);

// The top of the formant scale: the spectrogram's frequency range when the recording has the
// synthesis rate, otherwise half the recording's rate, at most half the high synthesis rate,
// rounded down to a whole 1000 Hz (22050, 44100 and 48000 Hz all give 11000).
int FormantTopHz(double recordingRate, double synthesisRate, int spectrogramFrequencyRangeHz);
// The top of the document's tracing pane: FormantTopHz of its recording's rate against the rate
// its table is synthesized at (SynthesisRateFor its parameters). Not against the current
// channel's rate: that is the recording's until the table is first synthesized, and the band
// would otherwise change under the user (and differ between a window and an exported picture)
// with the first synthesis.
int TracingFormantTopHz(const CLarkspurDoc& doc);

// The tracing spectrogram: the recording over `rows` rows up to formantTopHz with the fixed
// pre-emphasis 0.98; columns quieter than 0.3 x the dynamic range lose their formants.
inline constexpr double kTracingPreEmphasis = 0.98;
inline constexpr double kSilentColumnShare = 0.3;
bool ComputeTracingSpectrogram(const AnalysisSignal& recording, SpectrogramOptions options,
                               int columns, int rows, int formantTopHz, Spectrogram& out,
                               ProgressSink* progress);

// Clears the formants of every column whose strongest level is below 0.3 x the dynamic range.
void ClearSilentColumns(Spectrogram& picture, int dynamicRangeDb);

// Everything the tracing pane computes at set-up.
struct TracingAnalysis {
    TraceGeometry geometry;
    int formantTopHz = 0;
    int dynamicRangeDb = 35;
    bool showFormants = true;
    Spectrogram spectrogram;
    PitchTrack pitch;
    PitchMethod pitchMethod = PitchMethod::Cepstral;  // the method `pitch` was made by
    // The threads the analyses ran on (null: threads of their own), for those made from this
    // set-up later (the copy's own pitch track).
    WorkerPool* pool = nullptr;
};

}  // namespace larkspur

namespace larkspur {

// The tracing pane's set-up for a client area of width x height pixels: the geometry, the
// formant scale, the recording's spectrogram and pitch track. A pitch window too long for the
// tracing transform is shortened in the document's settings (pitchWindowMs). Returns false
// when the pane can't be set up (3000 pixels wide or more, or no room for the bands); the
// analyses themselves may still be missing for a short recording (their ready flags say so).
// threads: 0 = every core when the work is large enough. pool: the threads to run on (see
// ForEachIndex), or null for threads of the analyses' own.
bool SetUpTracing(CLarkspurDoc& doc, int width, int height, TracingAnalysis& out, int threads = 0,
                  WorkerPool* pool = nullptr);

// The tracing pane's pitch track of the document's recording with the given options (the
// tracing rules, one step per table interval); false when there is none (see
// ComputePitchTrack).
bool TraceRecordingPitch(CLarkspurDoc& doc, const PitchOptions& options, PitchTrack& out);

}  // namespace larkspur
