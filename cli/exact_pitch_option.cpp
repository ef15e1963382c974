/*
 * Takes the --exact-pitch flag out of the arguments and turns exactPitchPeriods on; without it the
 * setting keeps its value.
 */
#include "exact_pitch_option.h"

#include "arg_reader.h"
#include "document/settings.h"

namespace larkspur::cli {

bool TakeExactPitchOption(Args& args) {
    return TakeFlag(args, "--exact-pitch");
}

void ApplyExactPitch(bool exactPitch, Settings& settings) {
    if (exactPitch) settings.exactPitchPeriods = 1;
}

}  // namespace larkspur::cli
