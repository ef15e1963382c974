/*
 * Offers a file first to ReadAudioFile, which installs what it takes, and hands the rest to
 * libsndfile, whose decoded samples go into the document through InstallRecording. Notices come
 * last, after the document holds the recording, so a refused file produces none. The describing
 * functions make the same choice with BuiltInReaderTakes but touch no document.
 */
#include "audio/recording_reader.h"

#include <utility>

#include "audio/recording_channel.h"
#include "audio/sound_file_reader.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/whole_file.h"

namespace larkspur {

namespace {

void GiveNotices(CLarkspurDoc& doc, const SoundFileFormat& format) {
    for (const std::string& notice : RecordingNotices(format)) doc.ui().Notice(notice);
}

// Needs a header that BuiltInReaderTakes accepts: with 0 channels the frame size below would be 0.
SoundFileFormat DescribeWave(const WaveHeader& header) {
    const WaveFormat& wave = header.format;
    const bool muLaw = wave.formatTag == kWaveFormatMuLaw;
    SoundFileFormat format;
    format.container = "WAVE";
    format.shortName = "wav";
    format.encoding = muLaw ? "mu-law" : "PCM";
    format.bits = muLaw ? 8 : wave.bitsPerSample;
    format.channels = wave.channels;
    format.sampleRate = static_cast<int>(wave.samplesPerSecond);
    // Follows format.bits, so mu-law counts one byte whatever its header says. 16-bit stereo has 4
    // bytes a frame: 1002 data bytes give 250 frames, the half frame being dropped.
    const double frameBytes = (format.bits == 8 ? 1.0 : 2.0) * wave.channels;
    format.frames = static_cast<std::int64_t>(header.dataByteCount / frameBytes);
    if (header.Cut()) {
        format.announcedFrames =
            static_cast<std::int64_t>(static_cast<double>(header.announcedDataBytes) / frameBytes);
    }
    return format;
}

}  // namespace

std::string FirstChannelNotice(int channels) {
    return "The recording has " + std::to_string(channels) +
           " channels; only the first one is used.";
}

std::vector<std::string> RecordingNotices(const SoundFileFormat& format) {
    std::vector<std::string> notices;
    if (format.announcedFrames) {
        notices.push_back(CutFileNotice(format.frames, *format.announcedFrames));
    }
    if (format.channels > 1) notices.push_back(FirstChannelNotice(format.channels));
    return notices;
}

bool ReadRecording(CLarkspurDoc& doc, const ByteSource& file, std::size_t maxSamples) {
    if (ReadAudioFile(doc, file)) {
        // ReadAudioFile returns just a bool, so the header is read again for the notices.
        GiveNotices(doc, DescribeWave(*CWave::ReadWaveHeader(file)));
        return true;
    }
    // A length the library knows is judged before its samples are decoded.
    const auto judge = [](const SoundFileFormat& format) {
        // TimeRecording is called for its exception alone; an unknown length has to wait until
        // decoding has counted the frames.
        if (format.frames == kUnknownSoundLength) return;
        TimeRecording(static_cast<double>(format.frames), static_cast<double>(format.sampleRate));
    };
    std::optional<DecodedSound> sound = DecodeSoundFile(file, maxSamples, judge);
    if (!sound) return false;
    // Timed afresh from the decoded sound, since a stream of unknown length has its real frame
    // count only now.
    const RecordingTiming timing = TimeRecording(static_cast<double>(sound->format.frames),
                                                 static_cast<double>(sound->format.sampleRate));
    InstallRecording(doc, std::move(sound->samples), timing);
    GiveNotices(doc, sound->format);
    return true;
}

bool ReadRecording(CLarkspurDoc& doc, std::span<const std::uint8_t> file, std::size_t maxSamples) {
    return ReadRecording(doc, MemorySource(file), maxSamples);
}

bool TryReadRecordingFile(CLarkspurDoc& doc, const std::string& path) {
    return ReadRecording(doc, FileSource(path));
}

std::optional<SoundFileFormat> DescribeRecording(std::span<const std::uint8_t> file) {
    const std::optional<WaveHeader> header = CWave::ReadWaveHeader(file);
    if (header && BuiltInReaderTakes(header->format)) return DescribeWave(*header);
    return ProbeSoundFile(file);
}

std::optional<SoundFileFormat> DescribeSoundFileHeaders(const ByteSource& file) {
    const std::optional<WaveHeader> header = CWave::ReadWaveHeader(file);
    if (header && BuiltInReaderTakes(header->format)) {
        // BuiltInReaderTakes rejects a rate of 0 but no other, so a rate out of range is caught
        // here.
        if (const std::optional<std::string> reason = UnreadableWaveReason(file)) {
            throw WaveFileError(*reason);
        }
        return DescribeWave(*header);
    }
    return DescribeSoundFile(file);
}

}  // namespace larkspur
