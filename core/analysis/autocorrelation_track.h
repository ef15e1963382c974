#pragma once
// The pitch track of a signal by the autocorrelation method: one frame per table interval,
// centred in its step, the path through all frames' candidates chosen after every frame is
// analysed.
//
// Threads: reads the signal it is given, which must not change meanwhile; spreads the frames over
// options.threads threads and reports progress on the calling thread only; different tracks may be
// computed at once. Throws: std::bad_alloc at most; a track it cannot make is refused with its
// reason.

#include "analysis/autocorrelation_pitch.h"
#include "analysis/pitch_track.h"

namespace larkspur {

// The autocorrelation settings that the pitch options give: the calculation range as floor
// and ceiling, and the threshold percentage as the silence threshold (the factory 2 % gives
// 0.03 of the signal's peak).
AutocorrelationSettings AutocorrelationSettingsFrom(const PitchOptions& options);

// Same frames, geometry and failures as the cepstral track of ComputePitchTrack under the same
// rules (out.window names the autocorrelation transform and the window actually used: the
// options' window, cut to kMaxAutocorrelationWindow samples when longer, which `reduced` then
// says). Periods up to half the window are found, so the window must span two periods of the
// lowest F0 wanted (the factory 35 ms reach down to 57 Hz). Frame i is centred in its step, at
// (i + 1/2) steps; a pitch range that is empty is refused too. The progress sink sees kind 3, one
// step per frame.
Outcome ComputeAutocorrelationPitchTrack(const SignalView& signal, int intervalMs,
                                         const PitchOptions& options, PitchRules rules,
                                         PitchTrack& out, ProgressSink* progress);

}  // namespace larkspur
