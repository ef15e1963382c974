/*
 * Lets libsndfile decode a file already in memory and keeps its first channel as 16-bit samples.
 * OpenSound passes the callbacks below to the library, which reads through a MemoryFile as if from
 * disk. Probing stops once the header has been named. Decoding goes on to check the header's
 * figures, reads blocks of doubles, converts each one with FirstChannelToPcm16 and finally
 * compares the count with what was announced. Bytes that neither open nor carry a known signature
 * give nullopt; the other failures handled here become a SoundFileError.
 */
#include "audio/sound_file_reader.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "audio/pcm16_conversion.h"
#include "audio/sound_file_names.h"

namespace larkspur {

namespace {

// The bytes of a whole file, seen by the library as a read-only seekable file.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    // Stays between 0 and bytes.size(); Seek and Read keep it there.
    sf_count_t position = 0;
};

MemoryFile& Of(void* user) {
    return *static_cast<MemoryFile*>(user);
}

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(Of(user).bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    MemoryFile& file = Of(user);
    const auto length = static_cast<sf_count_t>(file.bytes.size());
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = file.position;
    if (whence == SEEK_END) base = length;
    // Offsets are clamped rather than wrapped: a hostile header cannot move outside the file.
    if (offset < -base) return -1;
    // In a 100-byte file, seeking 50 past position 80 stops at 100, and the returned position
    // tells the library so. An offset before the start was refused above with the position
    // unchanged.
    file.position = std::min(base + offset, length);
    return file.position;
}

sf_count_t Read(void* destination, sf_count_t count, void* user) {
    MemoryFile& file = Of(user);
    const auto length = static_cast<sf_count_t>(file.bytes.size());
    const sf_count_t available = std::max<sf_count_t>(0, length - file.position);
    // A request past the end is cut to what is left, and a short or zero count is how the library
    // learns of the end.
    const sf_count_t taken = std::clamp<sf_count_t>(count, 0, available);
    std::copy_n(file.bytes.data() + file.position, taken, static_cast<std::uint8_t*>(destination));
    file.position += taken;
    return taken;
}

// Files are opened with SFM_READ, so this only fills the callback slot and reports nothing
// written.
sf_count_t Write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t Tell(void* user) {
    return Of(user).position;
}

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

struct OpenedSound {
    SndfileHandle handle;
    SF_INFO info{};
};

// Opens the bytes; file must outlive the handle. The handle is null when the library refuses
// them, with its reason in `reason`.
OpenedSound OpenSound(MemoryFile& file, std::string& reason) {
    SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
    OpenedSound opened;
    opened.handle.reset(sf_open_virtual(&io, SFM_READ, &opened.info, &file));
    // With no handle to ask, sf_strerror(nullptr) gives the reason of the latest failed open, so
    // it must be read before another open.
    if (!opened.handle) reason = sf_strerror(nullptr);
    return opened;
}

// For a WAVE file the library refuses: what its "fmt " chunk says, as the program's own WAVE
// reader walks it (" (format tag 3, 24 bits per sample, 1 channel, 48000 Hz)"); empty when
// it finds none.
std::string WaveDetail(std::span<const std::uint8_t> file) {
    const std::optional<WaveHeader> header = CWave::ReadWaveHeader(file);
    if (!header) return {};
    const WaveFormat& format = header->format;
    return " (format tag " + std::to_string(format.formatTag) + ", " +
           std::to_string(format.bitsPerSample) + " bits per sample, " +
           std::to_string(format.channels) + (format.channels == 1 ? " channel, " : " channels, ") +
           std::to_string(format.samplesPerSecond) + " Hz)";
}

SoundFileFormat NameOf(const SF_INFO& info, std::span<const std::uint8_t> file) {
    return NameSoundFormat(info.format, info.channels, info.samplerate, info.frames, file);
}

[[noreturn]] void Refuse(const SoundFileFormat& format, const std::string& reason) {
    throw SoundFileError("cannot read this " + format.container + " file (" +
                         DescribeEncoding(format) + "): " + reason);
}

// The library's count for a stream whose length it cannot tell in advance.
constexpr std::int64_t kUnknownLength = SF_COUNT_MAX;

void RefuseTooLong(const SoundFileFormat& format, std::int64_t frames, std::size_t maxSamples) {
    Refuse(format, "it holds " + std::to_string(frames) + " samples per channel, more than the " +
                       std::to_string(maxSamples) + " a recording may have");
}

// Runs before decoding because the channel count sizes the read buffer and divides the sample
// count. An unknown length passes here and is checked against maxSamples after decoding.
void CheckPlayable(const SoundFileFormat& format, std::size_t maxSamples) {
    if (format.channels < 1) Refuse(format, "it has no channels");
    if (format.sampleRate < kLowestRecordingRate || format.sampleRate > kHighestRecordingRate) {
        Refuse(format, "its sample rate of " + std::to_string(format.sampleRate) +
                           " Hz is outside 1 Hz to 768 kHz");
    }
    if (format.frames < 0) Refuse(format, "its header gives a negative length");
    if (format.frames != kUnknownLength && static_cast<std::uint64_t>(format.frames) > maxSamples) {
        RefuseTooLong(format, format.frames, maxSamples);
    }
}

// Reads up to `limit` frames, keeping the first channel; returns the number read.
std::size_t DecodeFirstChannel(SNDFILE* handle, std::size_t channels, std::size_t limit,
                               SampleBlock& samples) {
    constexpr std::size_t kFramesPerRead = 4096;
    std::vector<double> block(kFramesPerRead * channels);
    std::size_t decoded = 0;
    // 10000 frames take reads of 4096, 4096 and 1808, and the block grows to 8192, 16384 and 20000
    // bytes, two per sample.
    while (decoded < limit) {
        const std::size_t wanted = std::min(kFramesPerRead, limit - decoded);
        const sf_count_t got =
            sf_readf_double(handle, block.data(), static_cast<sf_count_t>(wanted));
        // Zero or less means the end or an error; DecodeSoundFile asks sf_error which.
        if (got <= 0) break;
        const auto frames = static_cast<std::size_t>(got);
        // The block grows with what was decoded, not with what the header claims.
        samples.Resize((decoded + frames) * 2);
        FirstChannelToPcm16(std::span(block.data(), frames * channels), channels,
                            std::span(samples.data() + decoded, frames));
        decoded += frames;
    }
    return decoded;
}

}  // namespace

std::optional<SoundFileFormat> ProbeSoundFile(std::span<const std::uint8_t> file) {
    // Declared before the handle so that it is destroyed after it: closing may still use the
    // callbacks.
    MemoryFile memory{file};
    std::string reason;
    OpenedSound opened = OpenSound(memory, reason);
    if (!opened.handle) return std::nullopt;
    return NameOf(opened.info, file);
}

std::optional<DecodedSound> DecodeSoundFile(std::span<const std::uint8_t> file,
                                            std::size_t maxSamples) {
    MemoryFile memory{file};
    std::string reason;
    OpenedSound opened = OpenSound(memory, reason);
    if (!opened.handle) {
        // A signature makes this a damaged or unsupported sound file, worth an error; without one
        // the bytes may be something else, and the caller can try that.
        const std::optional<std::string> container = ContainerBySignature(file);
        if (!container) return std::nullopt;
        throw SoundFileError("cannot read this " + *container + " file" + WaveDetail(file) + ": " +
                             reason);
    }

    DecodedSound sound;
    sound.format = NameOf(opened.info, file);
    CheckPlayable(sound.format, maxSamples);
    // ToPcm16 expects a full scale of 1.0, so integer samples must arrive scaled to that range.
    sf_command(opened.handle.get(), SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
    try {
        const bool lengthKnown = sound.format.frames != kUnknownLength;
        // With the length unknown, one frame beyond the limit is asked for: if maxSamples is 1000,
        // decoding 1001 proves the stream too long, while 1000 is accepted.
        const std::size_t limit =
            lengthKnown ? static_cast<std::size_t>(sound.format.frames) : maxSamples + 1;
        sound.samples.Resize(0);
        const std::size_t decoded =
            DecodeFirstChannel(opened.handle.get(), static_cast<std::size_t>(sound.format.channels),
                               limit, sound.samples);
        // Asked before the count is judged, so that a decoding error is told in the library's
        // words and not as an early end.
        if (sf_error(opened.handle.get()) != SF_ERR_NO_ERROR) {
            Refuse(sound.format, sf_strerror(opened.handle.get()));
        }
        if (!lengthKnown) {
            if (decoded > maxSamples) {
                RefuseTooLong(sound.format, static_cast<std::int64_t>(decoded), maxSamples);
            }
            sound.format.frames = static_cast<std::int64_t>(decoded);
        } else if (decoded < static_cast<std::size_t>(sound.format.frames)) {
            Refuse(sound.format, "it ends after " + std::to_string(decoded) + " of the " +
                                     std::to_string(sound.format.frames) +
                                     " samples its header announces");
        }
    } catch (const std::bad_alloc&) {
        Refuse(sound.format,
               "not enough memory for its " + std::to_string(sound.format.frames) + " samples");
    }
    return sound;
}

}  // namespace larkspur
