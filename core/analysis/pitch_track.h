#pragma once
// The pitch track of a signal: one cepstral F0 estimate per table interval, cleaned by a
// deviation filter, a 3-point smoothing and a voicing threshold on the step's energy.
//
// Threads: reads the signal it is given, which must not change meanwhile; spreads the frames over
// options.threads threads and reports progress on the calling thread only; different tracks may be
// computed at once. Throws: std::bad_alloc at most; a track it cannot make is refused with its
// reason.

#include <vector>

#include "analysis/signal_view.h"
#include "common/outcome.h"
#include "document/setting_table.h"

namespace larkspur {

class ProgressSink;
class WorkerPool;

// How each frame's F0 is estimated. The configuration keeps it in pitchMethod: 0 (the
// factory value, and anything but 1) cepstral, 1 autocorrelation.
enum class PitchMethod { Cepstral, Autocorrelation };

// A default-constructed record holds the settings' factory values.
struct PitchOptions {
    PitchMethod method = FactoryValueOf(&Settings::pitchMethod) == 1 ? PitchMethod::Autocorrelation
                                                                     : PitchMethod::Cepstral;
    double windowMs = FactoryValueOf(&Settings::pitchWindowMs);
    int rangeLowHz = FactoryValueOf(&Settings::pitchRangeLowHz);
    int rangeHighHz = FactoryValueOf(&Settings::pitchRangeHighHz);
    int deviationHz = FactoryValueOf(&Settings::pitchDeviationHz);
    double thresholdPercent = FactoryValueOf(&Settings::pitchThresholdPercent);
    int threads = 0;  // 0 = every core when the work is large enough
    // The threads to run on, kept by the caller; null starts threads for this analysis.
    WorkerPool* pool = nullptr;
};

// The spectrogram window and the tracing pane differ in a few rules.
enum class PitchRules {
    SpectrogramPane,  // transform 1024/2048/4096 by window length; frameCount steps;
                      // neighbour differences truncated before the deviation test
    Tracing,          // transform 1024 always; frameCount - 1 steps; exact differences
};

struct PitchWindow {
    int fftSize = 0;
    int windowLength = 0;  // samples
    double windowMs = 0;   // the window after any reduction
    bool reduced = false;  // the window was too long for the transform and was shortened
};

// The longest transform of the spectrogram pane's rules; a longer window is shortened to it.
inline constexpr int kLargestPitchTransform = 4096;

// Signals shorter than this get no pitch track.
inline constexpr double kMinimumPitchSamples = 1100;

PitchWindow ChoosePitchWindow(double sampleRate, double windowMs, PitchRules rules);

struct PitchTrack {
    std::vector<double> f0;  // Hz per step, 0 = unvoiced
    bool ready = false;
    PitchWindow window;
    double step = 0;  // samples per step
};

// The refusal of a pitch track of a signal of sampleCount samples, in the words the front ends
// give after the signal's name: "too short for a pitch track (fewer than 1100 samples)" below
// kMinimumPitchSamples, otherwise "the pitch options or the interval do not give a pitch track".
Outcome PitchTrackRefusal(double sampleCount);

// Computes the track with one step per intervalMs, by options.method (the autocorrelation
// method: see autocorrelation_track.h; what follows describes the cepstral one). Done, or
// refused as PitchTrackRefusal (no track) for fewer than 1100 samples, a non-positive interval
// or rate, or an unsupported transform size. The progress sink sees kind 3, one step per frame.
Outcome ComputePitchTrack(const SignalView& signal, int intervalMs, const PitchOptions& options,
                          PitchRules rules, PitchTrack& out, ProgressSink* progress);

// The clean-up stages on the raw per-step estimates, exposed for testing.
// Keeps raw[i] (1 <= i <= n-2) only when it is within deviationHz of both neighbours (the
// difference truncated first under the spectrogram-pane rules); the end values become 0.
std::vector<double> DeviationFilter(const std::vector<double>& raw, int deviationHz,
                                    PitchRules rules);
// out[i] = trunc(mean of out[i..i+2]) when all three are non-zero, for i = 0 ... n-4, in
// increasing order (the average sits at the first of the three positions).
void SmoothThreePoints(std::vector<double>& track);
// Clears every step whose energy is at or below thresholdPercent of the largest energy.
void ApplyVoicingThreshold(std::vector<double>& track, const std::vector<double>& energy,
                           double thresholdPercent);

}  // namespace larkspur
