/*
 * Wraps either entry command in undo steps, recording the table before it where needed and the
 * result after it.
 */
#include "graphical/traced_entry.h"

#include "editing/undo.h"
#include "graphical/graphical_input_tracks.h"

namespace larkspur {

EnterAllDataOutcome EnterTracedTracks(CLarkspurDoc& doc, const TracingAnalysis& analysis,
                                      TrackSlots& slots, TracedEntry entry) {
    const auto enter = [&] {
        return entry == TracedEntry::CopySynthesis ? CopySynthesis(doc, analysis, slots)
                                                   : EnterAllData(doc, analysis, slots);
    };
    // The command still runs, for its outcome and message, but no snapshot is added to the undo
    // list.
    if (!analysis.showFormants) return enter();
    BeginStroke(doc);
    const EnterAllDataOutcome outcome = enter();
    if (outcome == EnterAllDataOutcome::Written) RecordSnapshot(doc);
    return outcome;
}

}  // namespace larkspur
