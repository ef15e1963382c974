#include "audio/sound_file_reader.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/header_sample_rate.h"
#include "audio/pcm16_conversion.h"
#include "audio/sound_file_names.h"

namespace larkspur {

namespace {

// A file's bytes, seen by the library as a read-only seekable file; only what the library
// asks for is read.
struct LibraryFile {
    const ByteSource& source;
    // Stays between 0 and bytes.size(); Seek and Read keep it there.
    sf_count_t position = 0;
};

LibraryFile& Of(void* user) {
    return *static_cast<LibraryFile*>(user);
}

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(Of(user).source.Size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    LibraryFile& file = Of(user);
    const auto length = static_cast<sf_count_t>(file.source.Size());
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = file.position;
    if (whence == SEEK_END) base = length;
    // Offsets are clamped rather than wrapped: a hostile header cannot move outside the file.
    if (offset < -base) return -1;
    file.position = offset > length - base ? length : base + offset;
    return file.position;
}

sf_count_t Read(void* destination, sf_count_t count, void* user) {
    LibraryFile& file = Of(user);
    if (count <= 0) return 0;
    const std::span out(static_cast<std::uint8_t*>(destination), static_cast<std::size_t>(count));
    // A failing disk is a short read to the library, which then reports the file as damaged.
    std::size_t taken = 0;
    try {
        taken = file.source.ReadAt(static_cast<std::uint64_t>(file.position), out);
    } catch (const FileError&) {
        return 0;
    }
    file.position += static_cast<sf_count_t>(taken);
    return static_cast<sf_count_t>(taken);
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

std::uint32_t Little32At(const ByteSource& file, std::uint64_t at, bool& ok) {
    std::array<std::uint8_t, 4> bytes{};
    ok = file.ReadAt(at, bytes) == bytes.size();
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool TagAt(const ByteSource& file, std::uint64_t at, std::string_view tag) {
    std::array<std::uint8_t, 4> bytes{};
    return file.ReadAt(at, bytes) == bytes.size() &&
           std::equal(bytes.begin(), bytes.end(), tag.begin(), tag.end());
}

// The parts of a WAVE file's LIST chunk as the library walks them: a list type ("INFO",
// "adtl") on its own, any other tag followed by its size. The library takes a size of 2 GiB or
// more as negative and walks back to the same part forever, so such a file is refused here; the
// reason, or nothing for a file without one.
std::optional<std::string> RunawayListPart(const ByteSource& file) {
    if (!TagAt(file, 0, "RIFF") || !TagAt(file, 8, "WAVE")) return std::nullopt;
    const std::uint64_t length = file.Size();
    bool ok = true;
    for (std::uint64_t chunk = 12; chunk + 8 <= length;) {
        const std::uint64_t size = Little32At(file, chunk + 4, ok);
        if (!ok) break;
        const std::uint64_t end = std::min(length, chunk + 8 + size);
        for (std::uint64_t part = chunk + 8; TagAt(file, chunk, "LIST") && part + 4 <= end;) {
            if (TagAt(file, part, "INFO") || TagAt(file, part, "adtl")) {
                part += 4;
                continue;
            }
            const std::uint32_t partSize = Little32At(file, part + 4, ok);
            if (!ok) break;
            if (partSize >= 0x80000000U) {
                return "its LIST chunk has a part of " + std::to_string(partSize) +
                       " bytes, more than a file holds";
            }
            part += 8 + partSize + (partSize & 1);
        }
        chunk += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// Opens the bytes; file must outlive the handle. The handle is null when the library refuses
// them, with its reason in `reason`.
OpenedSound OpenSound(LibraryFile& file, std::string& reason) {
    SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
    OpenedSound opened;
    if (const std::optional<std::string> runaway = RunawayListPart(file.source)) {
        reason = *runaway;
        return opened;
    }
    opened.handle.reset(sf_open_virtual(&io, SFM_READ, &opened.info, &file));
    if (!opened.handle) reason = sf_strerror(nullptr);
    return opened;
}

// For a WAVE file the library refuses: what its "fmt " chunk says, as the program's own WAVE
// reader walks it (" (format tag 3, 24 bits per sample, 1 channel, 48000 Hz)"); empty when
// it finds none.
std::string WaveDetail(const ByteSource& file) {
    const std::optional<WaveHeader> header = CWave::ReadWaveHeader(file);
    if (!header) return {};
    const WaveFormat& format = header->format;
    return " (format tag " + std::to_string(format.formatTag) + ", " +
           std::to_string(format.bitsPerSample) + " bits per sample, " +
           std::to_string(format.channels) + (format.channels == 1 ? " channel, " : " channels, ") +
           std::to_string(format.samplesPerSecond) + " Hz)";
}

// The first bytes tell containers apart that the library names alike.
constexpr std::size_t kSignatureBytes = 16;

SoundFileFormat NameOf(const SF_INFO& info, const ByteSource& file) {
    return NameSoundFormat(info.format, info.channels, info.samplerate, info.frames,
                           LeadingBytes(file, kSignatureBytes));
}

[[noreturn]] void Refuse(const SoundFileFormat& format, const std::string& reason) {
    throw SoundFileError("cannot read this " + format.container + " file (" +
                         DescribeEncoding(format) + "): " + reason);
}

// The library's count for a stream whose length it cannot tell in advance.
constexpr std::int64_t kUnknownLength = SF_COUNT_MAX;
static_assert(kUnknownLength == kUnknownSoundLength);

void RefuseTooLong(const SoundFileFormat& format, std::int64_t frames, std::size_t maxSamples) {
    Refuse(format, "it holds " + std::to_string(frames) + " samples per channel, more than the " +
                       std::to_string(maxSamples) + " a recording may have");
}

// The library reads a rate of 0 in some containers as 1 Hz: the header says what it is.
void CheckHeaderRate(const ByteSource& file, SoundFileFormat format) {
    if (HeaderSampleRate(file) != 0.0) return;
    format.sampleRate = 0;
    Refuse(format, "its sample rate is 0 Hz");
}

void CheckPlayable(const SoundFileFormat& format, std::optional<std::size_t> maxSamples) {
    if (format.channels < 1) Refuse(format, "it has no channels");
    if (format.sampleRate < kLowestRecordingRate || format.sampleRate > kHighestRecordingRate) {
        Refuse(format, "its sample rate of " + std::to_string(format.sampleRate) +
                           " Hz is outside " + std::to_string(kLowestRecordingRate) + " Hz to " +
                           std::to_string(kHighestRecordingRate / 1000) + " kHz");
    }
    if (format.frames < 0) Refuse(format, "its header gives a negative length");
    if (maxSamples && format.frames != kUnknownLength &&
        static_cast<std::uint64_t>(format.frames) > *maxSamples) {
        RefuseTooLong(format, format.frames, *maxSamples);
    }
}

// A file cut short is told from its header alone by seeking to the last frame it announces
// and decoding that one frame: the file is not read through. Encodings the library cannot
// seek in are taken at their header's word.
void CheckLastFrame(SNDFILE* handle, const SF_INFO& info, const SoundFileFormat& format) {
    if (!info.seekable || format.frames == 0 || format.frames == kUnknownLength) return;
    std::vector<double> frame(static_cast<std::size_t>(format.channels));
    const sf_count_t last = format.frames - 1;
    if (sf_seek(handle, last, SEEK_SET) != last || sf_readf_double(handle, frame.data(), 1) != 1) {
        Refuse(format, "it ends before the " + std::to_string(format.frames) +
                           " samples its header announces");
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

// Opens a file the library may read; nullopt when the bytes are no sound file. Throws
// SoundFileError for a sound file the library refuses, in our words where the header says why.
std::optional<OpenedSound> OpenSoundFile(LibraryFile& library) {
    std::string reason;
    OpenedSound opened = OpenSound(library, reason);
    if (opened.handle) return opened;
    const std::vector<std::uint8_t> leading = LeadingBytes(library.source, kSignatureBytes);
    const std::optional<std::string> container = ContainerBySignature(leading);
    if (!container) return std::nullopt;
    // The library gives only "SF_INFO struct incomplete" for a rate of 0.
    if (HeaderSampleRate(library.source) == 0.0) reason = "its sample rate is 0 Hz";
    throw SoundFileError("cannot read this " + *container + " file" + WaveDetail(library.source) +
                         ": " + reason);
}

}  // namespace

std::optional<SoundFileFormat> ProbeSoundFile(const ByteSource& file) {
    LibraryFile library{file};
    std::string reason;
    OpenedSound opened = OpenSound(library, reason);
    if (!opened.handle) return std::nullopt;
    return NameOf(opened.info, file);
}

std::optional<SoundFileFormat> ProbeSoundFile(std::span<const std::uint8_t> file) {
    return ProbeSoundFile(MemorySource(file));
}

std::optional<SoundFileFormat> DescribeSoundFile(const ByteSource& file) {
    LibraryFile library{file};
    std::optional<OpenedSound> opened = OpenSoundFile(library);
    if (!opened) return std::nullopt;
    SoundFileFormat format = NameOf(opened->info, file);
    CheckHeaderRate(file, format);
    CheckPlayable(format, std::nullopt);
    CheckLastFrame(opened->handle.get(), opened->info, format);
    return format;
}

std::optional<DecodedSound> DecodeSoundFile(std::span<const std::uint8_t> file,
                                            std::size_t maxSamples) {
    return DecodeSoundFile(MemorySource(file), maxSamples);
}

std::optional<DecodedSound> DecodeSoundFile(const ByteSource& file, std::size_t maxSamples,
                                            const SoundFileJudge& judge) {
    LibraryFile library{file};
    std::optional<OpenedSound> opened = OpenSoundFile(library);
    if (!opened) return std::nullopt;
    DecodedSound sound;
    sound.format = NameOf(opened->info, file);
    CheckHeaderRate(file, sound.format);
    CheckPlayable(sound.format, maxSamples);
    if (judge) judge(sound.format);
    sf_command(opened->handle.get(), SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
    try {
        const bool lengthKnown = sound.format.frames != kUnknownLength;
        const std::size_t limit =
            lengthKnown ? static_cast<std::size_t>(sound.format.frames) : maxSamples + 1;
        sound.samples.Resize(0);
        const std::size_t decoded = DecodeFirstChannel(
            opened->handle.get(), static_cast<std::size_t>(sound.format.channels), limit,
            sound.samples);
        if (sf_error(opened->handle.get()) != SF_ERR_NO_ERROR) {
            Refuse(sound.format, sf_strerror(opened->handle.get()));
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
