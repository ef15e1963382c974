#pragma once
// What a sound file is: its container, how its samples are encoded, their bit depth, and its
// channels, rate and length.
//
// Threads: plain records and pure functions; any thread, any number at once. Throws: std::bad_alloc
// at most.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace larkspur {

struct SoundFileFormat {
    std::string container;  // "WAVE", "WAVE (extensible)", "RF64", "AIFF", "FLAC", "Ogg", ...
    std::string shortName;  // a lower-case name for listings: "wav", "aiff", "flac", "ogg", ...
    std::string encoding;   // "PCM", "float", "mu-law", "FLAC", "Vorbis", "Opus", ...
    int bits = 0;           // bits per stored sample; 0 for lossy codecs, which have none
    int channels = 0;
    int sampleRate = 0;
    std::int64_t frames = 0;  // samples per channel
    // Set when the file ends before the samples its header announces: how many it announces
    // (frames are those it holds).
    std::optional<std::int64_t> announcedFrames;
};

// The container that a file's first bytes announce ("WAVE", "RF64", "AIFF", "AIFC", "FLAC",
// "Ogg", "CAF", "Wave64", "AU", "MPEG", "WavPack"); nullopt when they announce no sound file.
std::optional<std::string> ContainerBySignature(std::span<const std::uint8_t> file);

// "24-bit PCM, 2 channels, 48000 Hz" (lossy codecs without a bit depth).
std::string DescribeEncoding(const SoundFileFormat& format);

}  // namespace larkspur
