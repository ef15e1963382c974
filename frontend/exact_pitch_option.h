#pragma once
// "--exact-pitch" of the commands that synthesize (synth, continuum, check): the run keeps each
// glottal period's fractional length, whatever the configuration file says.

#include "frontend/args.h"

namespace larkspur {
struct Settings;
}

namespace larkspur::frontend {

// Removes the flag from args and says whether it was there.
bool TakeExactPitchOption(Args& args);

// Turns exact pitch periods on in the settings when the flag was given.
void ApplyExactPitch(bool exactPitch, Settings& settings);

}  // namespace larkspur::frontend
