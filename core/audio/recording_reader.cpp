/*
 * Tries the built-in WAVE reader first and hands to the sound-file library what that reader
 * declines. Both paths end in InstallRecording, followed by a notice if there is more than one
 * channel. Exceptions pass through to the caller. DescribeRecording makes the same choice between
 * readers without changing a document, so a listing shows the format as seen by the reader that
 * would be used.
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

void NoticeChannels(CLarkspurDoc& doc, int channels) {
    if (channels > 1) doc.ui().Notice(FirstChannelNotice(channels));
}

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
    const double frameBytes = (format.bits == 8 ? 1.0 : 2.0) * wave.channels;
    // Cutting the quotient to a whole number gives the count of samples ReadAudioFile stores: 1001
    // bytes of 16-bit stereo are 250.25 frames, so 250.
    format.frames = static_cast<std::int64_t>(header.dataByteCount / frameBytes);
    return format;
}

}  // namespace

std::string FirstChannelNotice(int channels) {
    return "The recording has " + std::to_string(channels) +
           " channels; only the first one is used.";
}

bool ReadRecording(CLarkspurDoc& doc, std::span<const std::uint8_t> file, std::size_t maxSamples) {
    if (ReadAudioFile(doc, file)) {
        // ReadAudioFile returned true, so the header parses and the optional holds a value.
        NoticeChannels(doc, CWave::ReadWaveHeader(file)->format.channels);
        return true;
    }
    std::optional<DecodedSound> sound = DecodeSoundFile(file, maxSamples);
    if (!sound) return false;
    // TimeRecording can throw, so it runs before the document is changed.
    const RecordingTiming timing = TimeRecording(static_cast<double>(sound->format.frames),
                                                 static_cast<double>(sound->format.sampleRate));
    InstallRecording(doc, std::move(sound->samples), timing);
    NoticeChannels(doc, sound->format.channels);
    return true;
}

bool TryReadRecordingFile(CLarkspurDoc& doc, const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    return ReadRecording(doc, FileBytes(bytes));
}

std::optional<SoundFileFormat> DescribeRecording(std::span<const std::uint8_t> file) {
    const std::optional<WaveHeader> header = CWave::ReadWaveHeader(file);
    if (header && BuiltInReaderTakes(header->format)) return DescribeWave(*header);
    return ProbeSoundFile(file);
}

}  // namespace larkspur
