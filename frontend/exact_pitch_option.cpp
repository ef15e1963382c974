/*
 * Takes the flag off the command line and later switches exactPitchPeriods on; without the flag
 * the setting stays as it was.
 */
#include "frontend/exact_pitch_option.h"

#include "document/settings.h"
#include "frontend/arg_reader.h"

namespace larkspur::frontend {

bool TakeExactPitchOption(Args& args) {
    return TakeFlag(args, "--exact-pitch");
}

void ApplyExactPitch(bool exactPitch, Settings& settings) {
    if (exactPitch) settings.exactPitchPeriods = 1;
}

}  // namespace larkspur::frontend
