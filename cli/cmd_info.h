#pragma once
// larkspur-cli info: describe a parameter file, a recording or a TextGrid.

#include "commands.h"

namespace larkspur {
struct SoundFileFormat;
}

namespace larkspur::cli {

int RunInfo(const Args& args);

// Prints the key: value lines of a sound file, as its headers describe it.
void PrintRecordingInfo(const SoundFileFormat& format);

}  // namespace larkspur::cli
