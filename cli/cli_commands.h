#pragma once
// The synthesis and file commands of the batch tool.

#include "commands.h"

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::cli {

int RunSynth(const Args& args);
int RunInfo(const Args& args);
int RunConvert(const Args& args);

// Prints the key: value lines of a WAVE file opened as a recording.
void PrintRecordingInfo(const std::string& path, const CLarkspurDoc& doc);

}  // namespace larkspur::cli
