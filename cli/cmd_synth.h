#pragma once
// larkspur-cli synth: synthesize parameter files (or a new table) into WAVE files.

#include "commands.h"

namespace larkspur::cli {

int RunSynth(const Args& args);

}  // namespace larkspur::cli
