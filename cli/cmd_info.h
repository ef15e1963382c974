#pragma once
// larkspur-cli info: describe a parameter file or a WAVE file.

#include "commands.h"

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::cli {

int RunInfo(const Args& args);

// Prints the key: value lines of a WAVE file opened as a recording.
void PrintRecordingInfo(const std::string& path, const CLarkspurDoc& doc);

}  // namespace larkspur::cli
