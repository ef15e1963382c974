#pragma once
// The pitch track of a signal by the autocorrelation method: one frame per table interval,
// centred in its step, the path through all frames' candidates chosen after every frame is
// analysed.

#include "analysis/autocorrelation_pitch.h"
#include "analysis/pitch_track.h"

namespace larkspur {

// The autocorrelation settings that the pitch options give: the calculation range as floor
// and ceiling, and the threshold percentage as the silence threshold (the factory 2 % gives
// 0.03 of the signal's peak).
AutocorrelationSettings AutocorrelationSettingsFrom(const PitchOptions& options);

// Same frames, geometry and failures as the cepstral track of ComputePitchTrack under the same
// rules (out.window names the autocorrelation transform and the window actually used: the
// options' window lengthened to three periods of the range's floor when shorter, and cut to
// kMaxAutocorrelationWindow samples when longer; `reduced` says it differs). Frame i is
// centred in its step, at (i + 1/2) steps. The progress sink sees kind 3, one
// step per frame.
bool ComputeAutocorrelationPitchTrack(const SignalView& signal, int intervalMs,
                                      const PitchOptions& options, PitchRules rules,
                                      PitchTrack& out, ProgressSink* progress);

}  // namespace larkspur
