#pragma once
// WAVE files: walking the RIFF chunks of a file, reading a recording into a document's audio
// channel and writing a channel as a 16-bit mono PCM file.
//
// Threads: the WAVE functions work on the bytes, channel or document given: different ones at once
// on different threads, one document or channel only by one thread while it is written. Throws: as
// stated for each call (WaveFileError, FileOpenError, FileError); std::bad_alloc besides.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/byte_source.h"
#include "document/whole_file.h"

namespace larkspur {

class CLarkspurDoc;
struct CChannels;
class StagedFiles;

inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatMuLaw = 7;
inline constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;
inline constexpr std::size_t kWaveHeaderBytes = 44;
// The sample rates a recording may have: a header claiming more is damaged or hostile (the
// analyses size their frames by the rate), and below 100 Hz a 10 ms column of the table
// fitted to the recording would hold no sample (a few bytes would make a huge table).
inline constexpr std::uint32_t kMinimumWaveRate = 100;
inline constexpr std::uint32_t kMaximumWaveRate = 768000;

// A recording that cannot be read or a channel that cannot be written as WAVE (too large to
// hold in memory or in the file's 32-bit sizes, or a sample rate a file cannot carry).
class WaveFileError : public FileError {
  public:
    using FileError::FileError;
};

// The "fmt " chunk, little-endian on file in this order. Files carry 16 bytes or more; at most
// the first 18 are kept.
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t averageBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
};

struct WaveHeader {
    WaveFormat format;
    double dataByteCount = 0;              // the "data" size, limited to the bytes the file holds
    std::uint64_t dataOffset = 0;          // file offset of the first sample byte
    std::uint32_t announcedDataBytes = 0;  // the "data" size its header gives

    // The file ends before the samples its header announces.
    bool Cut() const { return dataByteCount < static_cast<double>(announcedDataBytes); }
};

class CWave {
  public:
    // Walks the chunks of a file, reading only chunk headers and the "fmt " chunk. Declines
    // (nullopt) a file whose first tag is not "RIFF" or whose form tag is not "WAVE" (RF64,
    // big-endian RIFX and the rest are the sound-file library's), one without a "data" chunk,
    // one whose "data" comes before any "fmt " chunk, and one whose latest "fmt " chunk holds
    // fewer than 16 bytes. Chunks follow each other without pad bytes after odd sizes.
    static std::optional<WaveHeader> ReadWaveHeader(const ByteSource& file);
    static std::optional<WaveHeader> ReadWaveHeader(std::span<const std::uint8_t> file);

    // The bytes of a complete 16-bit mono PCM file: the 44-byte header and the samples.
    // Throws WaveFileError when the data are too long for the file's 32-bit sizes or the rate
    // cannot be stored.
    static std::vector<std::uint8_t> WriteWave(std::span<const std::int16_t> samples,
                                               std::uint32_t sampleRate);
};

// The encodings ReadAudioFile reads: µ-law, and PCM of 8 or 16 bits, with at least one channel
// and a rate above 0. Wider or narrower PCM is left to the sound-file library, which knows how
// its samples are stored.
bool BuiltInReaderTakes(const WaveFormat& format);

// The number of samples of a channel that a WAVE file can hold: trunc(sampleCount), but no
// more than the channel's buffer holds. Throws WaveFileError when their bytes do not fit the
// file's 32-bit sizes.
std::size_t WaveSamplesToWrite(double sampleCount, std::size_t bufferSamples);

// Reads a file as a recording into doc.recordingChannel and fits the table of
// doc.currentChannel to it (rate, length at whole 10 ms, 10 ms columns); sets audioLoaded and
// marks the document modified. Returns false and leaves the document untouched when the bytes
// are not a WAVE file this reader takes (PCM 8 or 16 bits, µ-law; the first channel only);
// ReadRecording (audio/recording_reader.h) hands every other sound file to the sound-file
// library. A file that ends before the samples its "data" size announces gives the samples it
// holds. The header is judged before the samples are read or their memory allocated.
// Throws WaveFileError, also leaving the document untouched, when the recording cannot be a
// table (its rate or length) or its samples cannot be held.
bool ReadAudioFile(CLarkspurDoc& doc, const ByteSource& file);
bool ReadAudioFile(CLarkspurDoc& doc, std::span<const std::uint8_t> file);

// The notice given for a file cut short: "The file ends after 478 of the 978 samples its header
// announces; the samples it holds are read."
std::string CutFileNotice(std::int64_t held, std::int64_t announced);

// "unsupported sample rate 50 Hz (a recording may have 100 Hz to 768000 Hz)".
std::string UnsupportedRateText(long long rate);

// Why bytes that are a RIFF WAVE file (both tags in place) are not a recording ReadAudioFile
// reads: an unsupported encoding, a sample rate outside kMinimumWaveRate..kMaximumWaveRate, or a
// broken chunk layout. nullopt when the bytes are readable or are not a RIFF WAVE file at all.
std::optional<std::string> UnreadableWaveReason(const ByteSource& file);
std::optional<std::string> UnreadableWaveReason(std::span<const std::uint8_t> file);

// The bytes of a file held in a string (as ReadWholeFile returns them), for ReadAudioFile.
inline std::span<const std::uint8_t> FileBytes(std::string_view bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Reads the file at path as above. Throws FileOpenError when it cannot be opened, FileError
// when it cannot be read.
bool TryReadWaveFile(CLarkspurDoc& doc, const std::string& path);

// The bytes of the 16-bit mono WAVE file WriteWave writes for the channel. Throws WaveFileError.
std::vector<std::uint8_t> WaveFileBytes(const CChannels& channel);

// Writes the channel's samples as a 16-bit mono WAVE file at its rate truncated to an integer.
// The file is replaced only once all of it is written, so a failed save keeps the old file.
// Writes trunc(sampleCount) samples, or only those the buffer holds when it holds fewer.
// Throws WaveFileError, FileOpenError or FileError.
void WriteWave(const CChannels& channel, const std::string& path);

// The same file staged in the set (written when the set is committed); returns its number in
// the set. Throws WaveFileError, FileOpenError or FileError.
std::size_t StageWave(const CChannels& channel, const std::string& path, StagedFiles& files);

// "Save As Audio...": the current synthesis, as it was last synthesized.
void SaveAsAudio(const CLarkspurDoc& doc, const std::string& path);

}  // namespace larkspur
