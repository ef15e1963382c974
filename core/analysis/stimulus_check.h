#pragma once
// The check of a synthesized stimulus against its table: the program's own pitch track and
// LPC formant tracks of the synthesis, one measurement per table column, beside the F0, F1,
// F2 and F3 the table asks for in its voiced columns.
//
// Threads: reads the document it is given, which must not change meanwhile; spreads its analyses
// over the threads asked for and reports progress on the calling thread only; different documents
// may be checked at once. Throws: std::bad_alloc at most.

#include <array>
#include <vector>

#include "analysis/pitch_track.h"

namespace larkspur {

class CLarkspurDoc;
class ProgressSink;
class WorkerPool;

// The four tracks compared, in this order.
inline constexpr std::array<const char*, 4> kCheckedTracks = {"f0", "f1", "f2", "f3"};
// A column counts as voiced when its av is above this.
inline constexpr double kCheckVoicedAv = 10.0;
// Columns whose error exceeds this share are listed in the summary.
inline constexpr double kCheckErrorListedPercent = 10.0;

// The pitch range the check measures in spans the voiced columns' asked F0 widened by this
// factor down and up (room for flutter and jitter, none for halving or doubling), and the
// window holds this many periods of the range's floor.
inline constexpr double kCheckPitchMargin = 1.5;
inline constexpr double kCheckPitchPeriods = 3.0;

struct CheckedColumn {
    int column = 0;
    double timeMs = 0;
    bool voiced = false;
    std::array<double, 4> asked{};     // Hz (f0 converted from tenths)
    std::array<double, 4> measured{};  // Hz, 0 where nothing was measured
    // The values of the check's voiceQualityRows in this column, in that order.
    std::vector<double> voiceQuality;
};

struct TrackErrorSummary {
    int compared = 0;  // voiced columns with a measurement
    double medianErrorHz = 0;
    double medianErrorPercent = 0;
    std::vector<int> columnsOverTenPercent;
};

struct StimulusCheck {
    std::vector<CheckedColumn> columns;
    std::array<TrackErrorSummary, 4> tracks{};
    int voicedColumns = 0;
    // The voice-quality rows (ss ... db1) that hold a value other than their default in some
    // column: reported with what the table asks of them (they shape the voice that was
    // measured, and are not measured themselves).
    std::vector<int> voiceQualityRows;
    bool pitchMeasured = false;     // the signal was long enough for a pitch track
    bool formantsMeasured = false;  // ... and for a spectrogram with formant tracking
};

// The voice-quality rows that hold a value other than their record's default in some column,
// in parameter order.
std::vector<int> VoiceQualityRowsInUse(const CLarkspurDoc& doc);

// The table's asked F0-F3 (F0 in hertz), voicing and the values of voiceQualityRows, one entry
// per column; nothing measured.
std::vector<CheckedColumn> AskedColumns(const CLarkspurDoc& doc,
                                        const std::vector<int>& voiceQualityRows = {});

// The pitch options the check measures with: options with the range fitted to the asked F0 of
// the voiced columns (see kCheckPitchMargin) and the window lengthened where it holds fewer
// than kCheckPitchPeriods periods of its floor; within what the track supports (a floor the
// longest transform holds a period of, a ceiling below half the rate). options unchanged when
// no voiced column asks for an F0.
PitchOptions CheckPitchOptions(const PitchOptions& options,
                               const std::vector<CheckedColumn>& columns, double sampleRate);

// Fills check.tracks from check.columns: for each track, the voiced columns with both an asked
// and a measured value, their median error in hertz and in percent of the asked value, and the
// columns whose error exceeds kCheckErrorListedPercent.
void SummarizeCheck(StimulusCheck& check);

// Measures the document's current synthesis (run it first) with its pitch settings and its
// spectrogram settings with formant tracking on, one spectrogram column per table column.
// threads: 0 = every core when the work is large enough. progress (null for none) is shown the
// pitch and the spectrogram work in turn. pool: the threads to run on (see ForEachIndex), or
// null for threads of the analyses' own.
StimulusCheck CheckStimulus(const CLarkspurDoc& doc, int threads = 0,
                            ProgressSink* progress = nullptr, WorkerPool* pool = nullptr);

}  // namespace larkspur
