#pragma once
// Names for the container and encoding codes of libsndfile.
//
// Threads: pure functions over constant tables; any thread, any number at once. Throws:
// std::bad_alloc at most.

#include <cstdint>
#include <span>

#include "audio/sound_file_format.h"

namespace larkspur {

// The format of a file the library opened: libraryFormat is its SF_INFO format field (major
// type and subtype); the file's first bytes tell AIFC from AIFF, which the library does not.
SoundFileFormat NameSoundFormat(int libraryFormat, int channels, int sampleRate,
                                std::int64_t frames, std::span<const std::uint8_t> file);

}  // namespace larkspur
