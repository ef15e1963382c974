#pragma once
// "Enter All Data" and copy synthesis on a document: the traced tracks go into the document's
// cells, and the message that formant tracking is off goes to the document's user.
//
// Threads: writes the traced tracks into the one document given, which no other thread may use
// meanwhile. Throws: as stated for each call.

#include "analysis/copy_synthesis.h"
#include "analysis/enter_all_data.h"

namespace larkspur {

class CLarkspurDoc;

// Runs EnterAllData on the document's table. Written: every cell is forced into its limits,
// tableChanged is set and the document marked modified; no undo snapshot is taken.
// FormantTrackingOff: kFormantTrackingOffMessage was shown through doc.ui() and nothing
// changed. Throws nothing beyond std::bad_alloc.
EnterAllDataOutcome EnterAllData(CLarkspurDoc& doc, const TracingAnalysis& analysis,
                                 TrackSlots& slots);

// Runs CopySynthesis on the document's table and recording, with the outcomes as above. The
// copy's F0 and voicing come from the pitch track of the copy's own method (copyPitchMethod,
// autocorrelation unless the cepstral one is chosen): when the pane's track was made by the
// other method, the recording's track is made again by the copy's.
EnterAllDataOutcome CopySynthesis(CLarkspurDoc& doc, const TracingAnalysis& analysis,
                                  TrackSlots& slots);

}  // namespace larkspur
