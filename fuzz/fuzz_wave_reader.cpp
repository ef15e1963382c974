// Feeds arbitrary bytes to the recording readers as the bytes of an opened file: the WAVE
// reader's chunk walk, format checks and sample conversion, and the sound-file library's path
// for every other format, each into a document's audio channel.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "audio/recording_reader.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"

namespace {

// Decoded recordings are kept short so that a tiny compressed input cannot take all memory.
constexpr std::size_t kFuzzSampleLimit = 1 << 22;

// What every reading leaves in the document: the buffer holds exactly the whole samples of
// the count, and the table covers whole 10 ms columns within the recording.
void CheckRead(const larkspur::CLarkspurDoc& doc) {
    const larkspur::CChannels& rec = doc.recordingChannel;
    if (rec.samples.SampleCapacity() != static_cast<std::size_t>(rec.sampleCount)) std::abort();
    const larkspur::CChannels& cur = doc.currentChannel;
    if (cur.columnCount < 0 || cur.columnCount * 10.0 != cur.fileLengthMs) std::abort();
    if (cur.fileLengthMs > rec.fileLengthMs) std::abort();
    if (!(rec.sampleRate >= 1) || cur.sampleRate != rec.sampleRate) std::abort();
    if (!doc.audioLoaded || !doc.modified) std::abort();
}

void CheckUntouched(const larkspur::CLarkspurDoc& doc) {
    if (doc.audioLoaded || doc.modified || doc.recordingChannel.sampleCount != 0) {
        std::abort();
    }
}

// The built-in reader: true when it read the file.
bool FuzzWaveReader(std::span<const std::uint8_t> file) {
    using namespace larkspur;
    const auto header = CWave::ReadWaveHeader(file);
    if (header) {
        // The data offset lies past a whole chunk header inside the file; the count never
        // exceeds the bytes the file holds after it.
        if (header->dataOffset < 20 || header->dataOffset > file.size()) std::abort();
        if (header->dataByteCount > static_cast<double>(file.size() - header->dataOffset)) {
            std::abort();
        }
    }

    CLarkspurDoc doc;
    bool read = false;
    try {
        read = ReadAudioFile(doc, file);
    } catch (const WaveFileError&) {
        return false;
    }
    if (read) {
        if (!header) std::abort();
        CheckRead(doc);
    } else {
        CheckUntouched(doc);
    }
    return read;
}

// Every reader together: whatever the built-in reader takes it reads the same way; anything
// else is read by the library, declined or refused with the document left alone.
void FuzzRecordingReader(std::span<const std::uint8_t> file, bool builtInRead) {
    using namespace larkspur;
    CLarkspurDoc doc;
    bool read = false;
    try {
        read = ReadRecording(doc, file, kFuzzSampleLimit);
    } catch (const WaveFileError&) {
        if (builtInRead) std::abort();
        CheckUntouched(doc);
        return;
    }
    if (builtInRead && !read) std::abort();
    if (read) {
        CheckRead(doc);
        if (!DescribeRecording(file)) std::abort();
    } else {
        CheckUntouched(doc);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    FuzzRecordingReader(file, FuzzWaveReader(file));
    return 0;
}
