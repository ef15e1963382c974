#pragma once
// "Enter All Data" and "Copy Synthesis" as editing commands of the graphical entry window.
//
// Threads: the commands change the one document given, which no other thread may use meanwhile.
// Throws: std::bad_alloc at most, and the undo list's std::length_error where a snapshot is taken.

#include "editing/traced_tracks.h"

namespace larkspur {

// Writes the traced tracks into the table (EnterAllData) and makes the result an undo step of
// its own, after making sure the table before it is one: Undo gives back the table as it was,
// Redo the traced tracks. Nothing changes when formant tracking is off.
enum class TracedEntry {
    EnterAllData,   // the traced formants, F0 and formant amplitudes
    CopySynthesis,  // those, and av, ah, af and F0 from the recording's voicing and level
};
EnterAllDataOutcome EnterTracedTracks(CLarkspurDoc& doc, const TracingAnalysis& analysis,
                                      TrackSlots& slots,
                                      TracedEntry entry = TracedEntry::EnterAllData);

}  // namespace larkspur
