/*
 * Brackets the bulk write of the traced tracks with undo snapshots, so that it can be undone like
 * a mouse stroke.
 */
#include "graphical/traced_entry.h"

#include "editing/undo.h"
#include "graphical/track_entry.h"

namespace larkspur {

EnterAllDataOutcome EnterTracedTracks(CLarkspurDoc& doc, const TracingAnalysis& analysis,
                                      TrackSlots& slots) {
    if (!analysis.showFormants) return EnterAllData(doc, analysis, slots);
    BeginStroke(doc);
    const EnterAllDataOutcome outcome = EnterAllData(doc, analysis, slots);
    // Any other outcome leaves the list as BeginStroke left it.
    if (outcome == EnterAllDataOutcome::Written) RecordSnapshot(doc);
    return outcome;
}

}  // namespace larkspur
