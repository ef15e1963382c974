// Feeds arbitrary bytes to the WAVE reader as the bytes of an opened file: the chunk walk, the
// format checks and the sample conversion into a document's audio channel.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "audio/wave_file.h"
#include "document/larkspur_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace larkspur;
    const std::span<const std::uint8_t> file(data, size);
    const auto header = CWave::ReadWaveHeader(file);
    if (header) {
        // The data offset lies past a whole chunk header inside the file; the count never
        // exceeds the file.
        if (header->dataOffset < 20 || header->dataOffset > size) std::abort();
        if (header->dataByteCount > static_cast<double>(size)) std::abort();
    }

    CLarkspurDoc doc;
    bool read = false;
    try {
        read = ReadAudioFile(doc, file);
    } catch (const WaveFileError&) {
        return 0;
    }
    if (read) {
        if (!header) std::abort();
        const CChannels& rec = doc.recordingChannel;
        // The buffer holds exactly the whole samples of the count, and the table covers whole
        // 10 ms columns within the recording.
        if (rec.samples.SampleCapacity() != static_cast<std::size_t>(rec.sampleCount)) std::abort();
        const CChannels& cur = doc.currentChannel;
        if (cur.columnCount < 0 || cur.columnCount * 10.0 != cur.fileLengthMs) std::abort();
        if (cur.fileLengthMs > rec.fileLengthMs) std::abort();
        if (doc.audioLoaded != 1 || !doc.modified) std::abort();
    } else if (doc.audioLoaded != 0 || doc.modified) {
        std::abort();
    }
    return 0;
}
