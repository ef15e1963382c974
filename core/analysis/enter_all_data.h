#pragma once
// "Enter All Data" of the tracing pane: writes the traced formant, F0 and formant-amplitude
// tracks into the table, after cleaning the formant tracks.
//
// Threads: writes the one table given, which no other thread may use meanwhile. Throws:
// std::bad_alloc at most.

#include <vector>

#include "analysis/tracing.h"
#include "analysis/track_slots.h"
#include "analysis/track_table.h"

namespace larkspur {

inline constexpr const char* kFormantTrackingOffMessage =
    "Please turn on the formant tracking in Option->Spectrogram first , then retry this "
    "operation";

enum class EnterAllDataOutcome {
    Written,
    FormantTrackingOff,  // formant tracking is off: nothing changed (the caller says so)
};

// Runs every step on the table with the pane's analyses and slots (the slots hold what the
// last repaint read from the table), forcing every cell into its limits after each group of
// tracks, then calls MarkChanged. Writes nothing and returns FormantTrackingOff when the
// analysis shows no formants.
// Throws nothing beyond std::bad_alloc.
EnterAllDataOutcome EnterAllData(TrackTable& table, const TracingAnalysis& analysis,
                                 TrackSlots& slots);

// The cleaning stages over the first n entries of a slot, exposed for testing.

// Entries 1 ... n-2 become 0 unless both neighbours (values before this stage) are closer than
// the threshold.
void RemoveOutliers(std::vector<int>& track, int n, int threshold);
// Every 0 entry takes the next non-zero value to its right (0 when none follows); when marks
// is given, the entries that were 0 are marked with 1.
void FillGapsFromRight(std::vector<int>& track, int n, std::vector<int>* marks = nullptr);
// For j = 4 ... n-5 in place: the sum of the non-zero entries from j-2 on, over a window of
// four entries that grows by half an entry for every zero met, divided by 4. Only for n >= 9.
void MovingAverageFour(std::vector<int>& track, int n);
// For t = 5 ... n-6 in place: the mean of entries t-5 ... t+4, truncated.
void MovingAverageTen(std::vector<int>& track, int n);

// The formant-track threshold of formant k (1 ... 5): 50 Hz per formant number.
inline int OutlierThreshold(int formant) {
    return 50 * formant;
}

}  // namespace larkspur
