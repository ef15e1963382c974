#pragma once
// The sample rate a sound file's header states, read by the program itself, so that a file the
// sound-file library refuses can be refused in words that say what is wrong with it.
//
// Threads: pure functions over the bytes given; any thread, any number at once. Throws: nothing but
// what reading the source throws (FileError).

#include <optional>

#include "audio/byte_source.h"

namespace larkspur {

// The rate in Hz that the header of a WAVE (RIFF, RIFX, RF64, BW64), AU, AIFF/AIFC or CAF file
// states; nullopt for other files and headers too short to state one.
std::optional<double> HeaderSampleRate(const ByteSource& file);

}  // namespace larkspur
