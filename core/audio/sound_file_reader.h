#pragma once
// Reading sound files through libsndfile: WAVE of every sample width and float, extensible
// WAVE, RF64, AIFF/AIFC, FLAC, Ogg Vorbis/Opus, CAF and whatever else the library reads. The
// first channel is converted to the program's 16-bit samples at the file's own rate.
//
// Threads: each call opens a libsndfile handle of its own over the bytes given; different calls may
// run at once on different threads, on one document only one at a time. Throws: as stated for each
// call (SoundFileError, and FileError when reading the source fails); std::bad_alloc besides.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>

#include "audio/byte_source.h"
#include "audio/sound_file_format.h"
#include "audio/wave_file.h"
#include "document/channels.h"

namespace larkspur {

// A sound file that cannot be read. The text says what the file is and why, in the library's
// own words where it has them.
class SoundFileError : public WaveFileError {
  public:
    using WaveFileError::WaveFileError;
};

// The most samples a recording may hold (2 GiB of 16-bit samples, over 6 hours at 48 kHz).
inline constexpr std::size_t kMaxRecordingSamples = std::size_t{1} << 30;
// The sample rates a recording may have (those the WAVE reader takes).
inline constexpr int kLowestRecordingRate = static_cast<int>(kMinimumWaveRate);
inline constexpr int kHighestRecordingRate = static_cast<int>(kMaximumWaveRate);

// The frame count of a stream whose length the library cannot tell before decoding it.
inline constexpr std::int64_t kUnknownSoundLength = std::numeric_limits<std::int64_t>::max();

struct DecodedSound {
    SoundFileFormat format;
    SampleBlock samples;  // the first channel, exactly format.frames samples
};

// What the library takes the bytes to be, from the file's headers (no samples are decoded);
// nullopt when it cannot open them.
std::optional<SoundFileFormat> ProbeSoundFile(const ByteSource& file);
std::optional<SoundFileFormat> ProbeSoundFile(std::span<const std::uint8_t> file);

// What a sound file is, judged from its headers as DecodeSoundFile judges it, but of any length:
// nullopt when the bytes are no sound file; throws SoundFileError when the library refuses them
// or the rate or channels cannot be read.
std::optional<SoundFileFormat> DescribeSoundFile(const ByteSource& file);

// Called with the format of a file about to be decoded, before its samples are allocated; it
// throws to refuse the file.
using SoundFileJudge = std::function<void(const SoundFileFormat&)>;

// Decodes the first channel. Returns nullopt when the bytes are no sound file: the library
// cannot open them and they do not start like one. Throws SoundFileError for a sound file that
// cannot be read (the library refuses it, it ends before the samples its header announces, a
// rate outside 100 Hz to 768 kHz, more than maxSamples samples) or whose samples cannot be
// held; `judge` may refuse it too, before anything is decoded.
std::optional<DecodedSound> DecodeSoundFile(const ByteSource& file,
                                            std::size_t maxSamples = kMaxRecordingSamples,
                                            const SoundFileJudge& judge = {});
std::optional<DecodedSound> DecodeSoundFile(std::span<const std::uint8_t> file,
                                            std::size_t maxSamples = kMaxRecordingSamples);

}  // namespace larkspur
