#pragma once
// Putting a decoded recording into a document: its audio channel takes the samples, and the
// table is fitted to the recording (its rate, whole 10 ms columns of its length).
//
// Threads: works on the one document it is given, which no other thread may use meanwhile. Throws:
// as stated for each call (WaveFileError for a rate or length no table can have); std::bad_alloc
// besides.

#include <cstdint>

#include "document/channels.h"

namespace larkspur {

class CLarkspurDoc;

struct RecordingTiming {
    double sampleRate = 0;
    double sampleCount = 0;  // may hold a fraction (a WAVE "data" size that is no whole frame)
    double durationMs = 0;
    std::int64_t tableMs = 0;  // the duration truncated to whole ms, then down to 10 ms steps
    std::int32_t columnCount = 0;
};

// The timing of a recording of sampleCount samples at sampleRate (> 0) Hz. Throws
// WaveFileError when the table of 10 ms columns would be too long to hold.
RecordingTiming TimeRecording(double sampleCount, double sampleRate);

// Replaces the audio channel's samples, rate, count and length; sets the current channel's
// rate, length, 10 ms interval, columns, row count and sample count (not its samples); sets
// audioLoaded and marks the document modified.
void InstallRecording(CLarkspurDoc& doc, SampleBlock samples, const RecordingTiming& timing);

}  // namespace larkspur
