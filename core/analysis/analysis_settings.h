#pragma once
// The analysis options as a document's settings give them.
//
// Threads: pure conversions of the settings given; any thread, any number at once. Throws: nothing.

#include "analysis/fft_lpc_comparison.h"
#include "analysis/pitch_track.h"
#include "analysis/spectrogram.h"

namespace larkspur {

struct Settings;

SpectrogramOptions SpectrogramOptionsFrom(const Settings& settings);
PitchOptions PitchOptionsFrom(const Settings& settings);
// The same with the copy synthesis's method (copyPitchMethod) in place of pitchMethod.
PitchOptions CopyPitchOptionsFrom(const Settings& settings);
ComparisonOptions ComparisonOptionsFrom(const Settings& settings);

}  // namespace larkspur
