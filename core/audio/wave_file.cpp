/*
 * Finds the format and sample data of a RIFF/WAVE file, decodes its first channel to 16-bit
 * samples, and writes a channel back as 16-bit mono PCM. Reading goes from ReadWaveHeader through
 * BuiltInReaderTakes and TimeRecording to DecodeFrames, which fills a local block; the document
 * changes only in the closing InstallRecording call, so an earlier refusal leaves it as it was.
 * Writing checks rate and count in SamplesToWrite and builds the header in WaveHeaderBytes. The
 * result is either one vector of bytes or, on little-endian machines, two pieces handed to
 * StagedFiles without copying the samples.
 */
#include "audio/wave_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "audio/recording_channel.h"
#include "document/channels.h"
#include "document/larkspur_doc.h"
#include "document/sample_utils.h"
#include "document/staged_files.h"

namespace larkspur {

namespace {

// The fields up to bitsPerSample fill the 16 needed bytes. The last two hold extraSize, which a
// 16-byte "fmt " chunk lacks; it then reads as 0 because the buffer is cleared first.
constexpr std::size_t kFormatBytesKept = 18;
constexpr std::size_t kFormatBytesNeeded = 16;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::uint64_t kMaxRiffSize = std::numeric_limits<std::uint32_t>::max();

std::uint16_t Little16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Little32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before the shift: as a plain int, a top byte of 0x80 or
    // more shifted by 24 would run into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool TagIs(const std::uint8_t* bytes, const char* tag) {
    return std::memcmp(bytes, tag, 4) == 0;
}

bool TagAt(const ByteSource& file, std::uint64_t at, const char* tag) {
    std::array<std::uint8_t, 4> bytes{};
    // A tag cut off by the end of the file is a short read and counts as no match.
    return file.ReadAt(at, bytes) == bytes.size() && TagIs(bytes.data(), tag);
}

WaveFormat DecodeFormat(const std::array<std::uint8_t, kFormatBytesKept>& raw) {
    WaveFormat format;
    format.formatTag = Little16(&raw[0]);
    format.channels = Little16(&raw[2]);
    format.samplesPerSecond = Little32(&raw[4]);
    format.averageBytesPerSecond = Little32(&raw[8]);
    format.blockAlign = Little16(&raw[12]);
    format.bitsPerSample = Little16(&raw[14]);
    format.extraSize = Little16(&raw[16]);
    return format;
}

// Bytes per stored sample: µ-law and 8-bit PCM take one byte, 16-bit PCM two.
std::size_t StoredSampleBytes(const WaveFormat& format) {
    // Mu-law is tested before the bit depth, so its bitsPerSample field has no influence on the
    // frame size.
    if (format.formatTag == kWaveFormatMuLaw || format.bitsPerSample == 8) return 1;
    return 2;
}

// One sample of the frame that starts at `frame`; a 16-bit word is little-endian.
std::int16_t DecodeSample(const WaveFormat& format, const std::uint8_t* frame) {
    if (format.formatTag == kWaveFormatMuLaw) return MuLawToLinear(frame[0]);
    // 8-bit PCM is unsigned with its middle at 128: 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    if (format.bitsPerSample == 8) return static_cast<std::int16_t>((frame[0] - 128) * 256);
    // The cast brings back the sign: bytes FF FF form 65535, which becomes -1.
    return static_cast<std::int16_t>(frame[0] | (frame[1] << 8));
}

// Decodes the first channel of `count` frames from the first sample byte on, a block of frames
// at a time, so no more of the file is held than one block (of at most 256 KiB, or one frame
// of 65535 channels).
void DecodeFrames(const WaveHeader& header, const ByteSource& file, std::size_t frameBytes,
                  std::span<std::int16_t> out) {
    constexpr std::size_t kBlockBytes = 256 * 1024;
    // Whole frames per block, so no frame straddles two reads. 16-bit stereo, at 4 bytes a frame,
    // gets 65536 frames.
    const std::size_t framesPerBlock = std::max<std::size_t>(1, kBlockBytes / frameBytes);
    std::vector<std::uint8_t> block(framesPerBlock * frameBytes);
    for (std::size_t done = 0; done < out.size();) {
        const std::size_t frames = std::min(framesPerBlock, out.size() - done);
        const std::span<std::uint8_t> bytes(block.data(), frames * frameBytes);
        const std::size_t got = file.ReadAt(header.dataOffset + done * frameBytes, bytes);
        // The count was taken from the file's length: a file that shrinks meanwhile is cut.
        if (got < bytes.size()) std::fill(bytes.begin() + got, bytes.end(), std::uint8_t{0});
        for (std::size_t i = 0; i < frames; ++i) {
            // Stepping by frameBytes while decoding just the start of each frame is what skips the
            // other channels.
            out[done + i] = DecodeSample(header.format, block.data() + i * frameBytes);
        }
        done += frames;
    }
}

bool RateInRange(std::uint32_t rate) {
    return rate >= kMinimumWaveRate && rate <= kMaximumWaveRate;
}

std::string FormatTagText(std::uint16_t tag) {
    // Six characters and the terminator: a 16-bit tag has at most four hex digits.
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(tag));
    std::string text = std::string("format tag ") + hex;
    if (tag == kWaveFormatExtensible) text += " (WAVE_FORMAT_EXTENSIBLE)";
    if (tag == 3) text += " (IEEE float)";
    if (tag == 6) text += " (A-law)";
    return text;
}

}  // namespace

// False makes ReadRecording turn to libsndfile, as for 24-bit PCM or float. A nonzero rate passes
// here even when RateInRange would refuse it; UnreadableWaveReason reports that case.
bool BuiltInReaderTakes(const WaveFormat& format) {
    const bool muLaw = format.formatTag == kWaveFormatMuLaw;
    const bool pcm = format.formatTag == kWaveFormatPcm &&
                     (format.bitsPerSample == 8 || format.bitsPerSample == 16);
    if (!muLaw && !pcm) return false;
    return format.channels != 0 && format.samplesPerSecond != 0;
}

// Walks the chunks from byte 12, just past the RIFF header, remembering the latest "fmt " chunk
// and stopping at the first "data" chunk. Gives nullopt when the file is not RIFF/WAVE, when it
// has no "data" chunk, or when no complete format stands before that chunk.
std::optional<WaveHeader> CWave::ReadWaveHeader(const ByteSource& file) {
    if (!TagAt(file, 0, "RIFF") || !TagAt(file, 8, "WAVE")) return std::nullopt;

    std::array<std::uint8_t, kFormatBytesKept> raw{};
    bool haveFormat = false;
    const std::uint64_t length = file.Size();
    // 64-bit positions: a chunk size near 4 GiB cannot wrap the walk back to an earlier chunk.
    std::uint64_t position = 12;
    std::array<std::uint8_t, kChunkHeaderBytes> chunk{};
    // The first test protects the unsigned subtraction, which would wrap to a huge number once a
    // chunk's size has carried position past the end.
    while (position < length && length - position >= kChunkHeaderBytes) {
        if (file.ReadAt(position, chunk) < chunk.size()) break;
        const std::uint32_t size = Little32(chunk.data() + 4);
        const std::uint64_t body = position + kChunkHeaderBytes;
        if (TagIs(chunk.data(), "fmt ")) {
            // Clears what an earlier "fmt " chunk left, so that a shorter one cannot be mixed with
            // its fields.
            raw.fill(0);
            const std::size_t wanted = std::min<std::size_t>(size, kFormatBytesKept);
            const std::size_t count = file.ReadAt(body, std::span(raw.data(), wanted));
            // Assigned rather than just set to true: a later "fmt " chunk with fewer than 16 bytes
            // cancels an earlier complete one.
            haveFormat = count >= kFormatBytesNeeded;
        } else if (TagIs(chunk.data(), "data")) {
            if (!haveFormat) return std::nullopt;
            WaveHeader header;
            header.format = DecodeFormat(raw);
            header.announcedDataBytes = size;
            // Limited to what the file holds: a chunk announcing 1000 bytes with 600 left gives
            // 600 here, while announcedDataBytes stays 1000. The loop condition ensures that body
            // is not past length, so the subtraction cannot wrap.
            header.dataByteCount =
                static_cast<double>(std::min<std::uint64_t>(size, length - body));
            header.dataOffset = body;
            return header;
        }
        // Even a chunk of size 0 moves the walk on by its 8 header bytes, so the loop ends.
        position = body + size;
    }
    return std::nullopt;
}

std::optional<WaveHeader> CWave::ReadWaveHeader(std::span<const std::uint8_t> file) {
    return ReadWaveHeader(MemorySource(file));
}

namespace {

using WaveHeaderBlock = std::array<std::uint8_t, kWaveHeaderBytes>;

// Writes a little-endian field into the header at `at`.
void PutLittle(WaveHeaderBlock& header, std::size_t at, std::uint32_t value, int bytes) {
    // Low byte first: 44100, or 0xAC44, is stored as 44 AC. With bytes at 2 the upper half of
    // value is dropped.
    for (int i = 0; i < bytes; ++i) header[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutTagAt(WaveHeaderBlock& header, std::size_t at, const char* tag) {
    std::memcpy(header.data() + at, tag, 4);
}

// The 44-byte header of a 16-bit mono PCM file of `count` samples at sampleRate. Throws
// WaveFileError when the data are too long for the file's 32-bit sizes or the rate cannot be
// stored.
WaveHeaderBlock WaveHeaderBytes(std::size_t count, std::uint32_t sampleRate) {
    // The RIFF size counts everything after its own first 8 bytes, that is 36 header bytes plus
    // the data, and must fit in 32 bits. That allows 2147483629 samples. Checking first also keeps
    // the narrowing of count * 2 below from losing bits.
    if (count > (kMaxRiffSize - (kWaveHeaderBytes - 8)) / 2) {
        throw WaveFileError("too many samples for a WAVE file (" + std::to_string(count) + ")");
    }
    // Half the 32-bit range is the limit because the header also stores the byte rate, sampleRate
    // * 2.
    if (sampleRate == 0 || sampleRate > kMaxRiffSize / 2) {
        throw WaveFileError("sample rate " + std::to_string(sampleRate) +
                            " Hz cannot be written to a WAVE file");
    }
    const auto dataBytes = static_cast<std::uint32_t>(count * 2);
    WaveHeaderBlock header{};
    PutTagAt(header, 0, "RIFF");
    // For 1000 samples dataBytes is 2000 and this field 2036.
    PutLittle(header, 4, 36 + dataBytes, 4);
    PutTagAt(header, 8, "WAVE");
    PutTagAt(header, 12, "fmt ");
    // The length of the "fmt " body, without extraSize; ReadWaveHeader accepts such a chunk as
    // complete.
    PutLittle(header, 16, 16, 4);
    PutLittle(header, 20, kWaveFormatPcm, 2);
    PutLittle(header, 22, 1, 2);  // mono
    PutLittle(header, 24, sampleRate, 4);
    PutLittle(header, 28, sampleRate * 2, 4);
    PutLittle(header, 32, 2, 2);   // block align
    PutLittle(header, 34, 16, 2);  // bits
    PutTagAt(header, 36, "data");
    PutLittle(header, 40, dataBytes, 4);
    return header;
}

// On a little-endian machine the samples in memory already are the file's data bytes.
constexpr bool kSamplesAreFileBytes = std::endian::native == std::endian::little;

// A view, not a copy: it is valid as long as the samples are, and matches the file's byte order
// only where kSamplesAreFileBytes is true.
std::string_view SampleBytes(std::span<const std::int16_t> samples) {
    return {reinterpret_cast<const char*>(samples.data()), samples.size_bytes()};
}

}  // namespace

std::vector<std::uint8_t> CWave::WriteWave(std::span<const std::int16_t> samples,
                                           std::uint32_t sampleRate) {
    // Built before the allocation, so a count or rate the file cannot store is refused without
    // reserving memory.
    const WaveHeaderBlock header = WaveHeaderBytes(samples.size(), sampleRate);
    std::vector<std::uint8_t> out;
    try {
        out.resize(kWaveHeaderBytes + samples.size_bytes());
    } catch (const std::bad_alloc&) {
        throw WaveFileError("not enough memory to write " + std::to_string(samples.size()) +
                            " samples");
    }
    std::memcpy(out.data(), header.data(), header.size());
    std::uint8_t* data = out.data() + kWaveHeaderBytes;
    if constexpr (kSamplesAreFileBytes) {
        // An empty span may have a null pointer, which memcpy must not be given even for 0 bytes.
        if (!samples.empty()) std::memcpy(data, samples.data(), samples.size_bytes());
    } else {
        for (std::int16_t sample : samples) {
            *data++ = static_cast<std::uint8_t>(sample & 0xFF);
            *data++ = static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8);
        }
    }
    return out;
}

// Turns a channel's fractional count into whole samples, at most those in the buffer. With a
// buffer of 10, a count of 2.9 gives 2 and a count of 1e300 gives 10.
std::size_t WaveSamplesToWrite(double sampleCount, std::size_t bufferSamples) {
    // Written as a negation so that NaN also ends here and gives 0.
    if (!(sampleCount > 0)) return 0;
    std::size_t count = bufferSamples;
    // Compared as doubles before the cast, because converting a value too large for size_t is
    // undefined.
    if (sampleCount < static_cast<double>(bufferSamples)) {
        count = static_cast<std::size_t>(sampleCount);
    }
    if (count > (kMaxRiffSize - (kWaveHeaderBytes - 8)) / 2) {
        throw WaveFileError("too many samples for a WAVE file (" + std::to_string(count) + ")");
    }
    return count;
}

std::string UnsupportedRateText(long long rate) {
    return "unsupported sample rate " + std::to_string(rate) + " Hz (a recording may have " +
           std::to_string(kMinimumWaveRate) + " Hz to " + std::to_string(kMaximumWaveRate) + " Hz)";
}

std::optional<std::string> UnreadableWaveReason(std::span<const std::uint8_t> file) {
    return UnreadableWaveReason(MemorySource(file));
}

// Returns the first reason found, in the order structure, encoding, channels, rate. A nullopt has
// two meanings: the file is not RIFF/WAVE at all, or none of these checks objects to it.
std::optional<std::string> UnreadableWaveReason(const ByteSource& file) {
    if (!TagAt(file, 0, "RIFF") || !TagAt(file, 8, "WAVE")) return std::nullopt;
    const std::optional<WaveHeader> header = CWave::ReadWaveHeader(file);
    if (!header) {
        return std::string(
            "not a readable WAVE file: no \"data\" chunk after a complete \"fmt \" "
            "chunk");
    }
    const WaveFormat& format = header->format;
    if (format.formatTag != kWaveFormatPcm && format.formatTag != kWaveFormatMuLaw) {
        return "unsupported WAVE encoding: " + FormatTagText(format.formatTag) + ", " +
               std::to_string(format.channels) + " channels, " +
               std::to_string(format.bitsPerSample) +
               " bits (this program reads 8- and 16-bit PCM and u-law)";
    }
    if (format.channels == 0) return std::string("unsupported WAVE encoding: 0 channels");
    if (!RateInRange(format.samplesPerSecond)) {
        return UnsupportedRateText(format.samplesPerSecond);
    }
    return std::nullopt;
}

// False means that this reader does not take the file and another may try. Once the format is
// accepted, failures are exceptions instead: TimeRecording refuses a length no table can hold, and
// a failed allocation becomes a WaveFileError.
bool ReadAudioFile(CLarkspurDoc& doc, const ByteSource& file) {
    const std::optional<WaveHeader> header = CWave::ReadWaveHeader(file);
    if (!header || !BuiltInReaderTakes(header->format)) return false;
    const WaveFormat& format = header->format;

    const std::size_t frameBytes = StoredSampleBytes(format) * format.channels;
    // May hold a fraction: 1001 bytes of 16-bit mono give 500.5. The timing is computed from that
    // value, while total below keeps the 500 whole frames that are decoded.
    const double count = header->dataByteCount / static_cast<double>(frameBytes);
    // Judged from the header alone, before anything is allocated.
    const RecordingTiming timing =
        TimeRecording(count, static_cast<double>(format.samplesPerSecond));

    const auto total = static_cast<std::size_t>(count);
    SampleBlock samples;
    try {
        // The size is in bytes, two for each decoded sample, whatever the width stored in the
        // file.
        ReplaceGlobalBlock(samples, total * 2);
    } catch (const std::bad_alloc&) {
        throw WaveFileError("not enough memory for the recording's " + std::to_string(total) +
                            " samples");
    }
    DecodeFrames(*header, file, frameBytes, std::span(samples.data(), total));
    InstallRecording(doc, std::move(samples), timing);
    return true;
}

bool ReadAudioFile(CLarkspurDoc& doc, std::span<const std::uint8_t> file) {
    return ReadAudioFile(doc, MemorySource(file));
}

std::string CutFileNotice(std::int64_t held, std::int64_t announced) {
    return "The file ends after " + std::to_string(held) + " of the " + std::to_string(announced) +
           " samples its header announces; the samples it holds are "
           "read.";
}

bool TryReadWaveFile(CLarkspurDoc& doc, const std::string& path) {
    return ReadAudioFile(doc, FileSource(path));
}

namespace {

// The samples of the channel a WAVE file holds. Throws WaveFileError when its rate cannot be
// written or they do not fit the file's sizes.
std::span<const std::int16_t> SamplesToWrite(const CChannels& channel) {
    const double rate = channel.sampleRate;
    // The negated range also refuses NaN. The lower bound of 1 matters because callers truncate
    // the rate to an integer, and 0.5 would become 0; the upper bound matches the one in
    // WaveHeaderBytes.
    if (!(rate >= 1 && rate <= static_cast<double>(kMaxRiffSize / 2))) {
        throw WaveFileError("sample rate " + std::to_string(rate) +
                            " Hz cannot be written to a WAVE file");
    }
    // Capped at the block's capacity, so a sampleCount larger than the block cannot make the span
    // run past its end.
    const std::size_t count =
        WaveSamplesToWrite(channel.sampleCount, channel.samples.SampleCapacity());
    // Points into the channel's own block, so the channel must stay alive and unresized while the
    // span is in use.
    return {channel.samples.data(), count};
}

}  // namespace

// Builds the whole file in memory, so the samples exist twice for a while. A fractional rate is
// truncated: 22050.7 is written as 22050.
std::vector<std::uint8_t> WaveFileBytes(const CChannels& channel) {
    return CWave::WriteWave(SamplesToWrite(channel),
                            static_cast<std::uint32_t>(channel.sampleRate));
}

std::size_t StageWave(const CChannels& channel, const std::string& path, StagedFiles& files) {
    // Where memory order differs from file order the samples must be rearranged byte by byte,
    // which WriteWave does in a full copy.
    if constexpr (!kSamplesAreFileBytes) {
        const std::vector<std::uint8_t> bytes = WaveFileBytes(channel);
        return files.Stage(path, bytes.data(), bytes.size());
    }
    // The header and the channel's samples, as they lie in memory, are written one after the
    // other: no copy of the samples is made.
    const std::span<const std::int16_t> samples = SamplesToWrite(channel);
    // SamplesToWrite has already run, so the rate is known to fit the integer type here.
    const WaveHeaderBlock header =
        WaveHeaderBytes(samples.size(), static_cast<std::uint32_t>(channel.sampleRate));
    // The order of the pieces is the order in the file. Both are views, so header and the channel
    // have to outlive the Stage call.
    const std::string_view pieces[] = {
        {reinterpret_cast<const char*>(header.data()), header.size()}, SampleBytes(samples)};
    return files.Stage(path, pieces);
}

void WriteWave(const CChannels& channel, const std::string& path) {
    StagedFiles files;
    // An exception here skips Commit. Callers with several files to write can call StageWave on a
    // StagedFiles of their own and commit them together.
    StageWave(channel, path, files);
    files.Commit();
}

void SaveAsAudio(const CLarkspurDoc& doc, const std::string& path) {
    WriteWave(doc.currentChannel, path);
}

}  // namespace larkspur
