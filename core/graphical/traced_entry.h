#pragma once
// "Enter All Data" as an editing command of the graphical entry window.

#include "editing/traced_tracks.h"

namespace larkspur {

// Writes the traced tracks into the table (EnterAllData) and makes the result an undo step of
// its own, after making sure the table before it is one: Undo gives back the table as it was,
// Redo the traced tracks. Nothing changes when formant tracking is off.
EnterAllDataOutcome EnterTracedTracks(CLarkspurDoc& doc, const TracingAnalysis& analysis,
                                      TrackSlots& slots);

}  // namespace larkspur
