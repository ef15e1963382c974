/*
 * Works out a recording's timing and puts the samples and that timing into a document.
 * TimeRecording does the refusing, by exception, and has no document to alter, so it belongs
 * before InstallRecording, which checks nothing itself.
 */
#include "audio/recording_channel.h"

#include <limits>
#include <string>
#include <utility>

#include "audio/wave_file.h"
#include "document/larkspur_doc.h"

namespace larkspur {

RecordingTiming TimeRecording(double sampleCount, double sampleRate) {
    // The analyses size their frames by the rate: a damaged or hostile header must not make
    // them allocate without bound, whichever reader decoded the file.
    if (!(sampleRate >= kMinimumWaveRate && sampleRate <= kMaximumWaveRate)) {
        throw WaveFileError(UnsupportedRateText(static_cast<long long>(sampleRate)));
    }
    RecordingTiming timing;
    timing.sampleRate = sampleRate;
    timing.sampleCount = sampleCount;
    timing.durationMs = 1000.0 * sampleCount / sampleRate;
    // The table covers whole 10 ms columns of the recording.
    timing.tableMs = static_cast<std::int64_t>(timing.durationMs) / 10 * 10;
    // For 12345.6 ms tableMs is 12340, which makes 1234 columns; a recording under 10 ms has none.
    // The limit is checked in 64 bits, before the count is narrowed to 32.
    const std::int64_t columns = timing.tableMs / 10;
    if (columns > kMaxTableColumns) {
        throw WaveFileError("the recording is too long for a table of 10 ms columns (" +
                            std::to_string(columns) + " columns; a table has at most " +
                            std::to_string(kMaxTableColumns) + ")");
    }
    timing.columnCount = static_cast<std::int32_t>(columns);
    return timing;
}

void InstallRecording(CLarkspurDoc& doc, SampleBlock samples, const RecordingTiming& timing) {
    CChannels& recording = doc.recordingChannel;
    recording.samples = std::move(samples);
    recording.fileLengthMs = timing.durationMs;
    recording.sampleRate = timing.sampleRate;
    recording.sampleCount = timing.sampleCount;

    CChannels& current = doc.currentChannel;
    current.sampleRate = timing.sampleRate;
    // The table's length, not the recording's: 12340 ms where the recording keeps 12345.6, so that
    // it equals columnCount x intervalMs.
    current.fileLengthMs = static_cast<double>(timing.tableMs);
    current.intervalMs = 10;
    current.columnCount = timing.columnCount;
    current.rowCount = CountShown(current.parameters);
    current.sampleCount = timing.sampleCount;

    doc.audioLoaded = true;
    doc.modified = true;
}

}  // namespace larkspur
