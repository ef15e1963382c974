#pragma once
// A recording's copy synthesis as the desktop program's "Copy Synthesis" makes it: the WAVE
// bytes opened as a document, its table built, an 800 x 500 tracing pane set up with the
// autocorrelation track, and the copy entered into the table.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "analysis/tracing.h"
#include "analysis/track_slots.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "editing/traced_tracks.h"

namespace larkspur::testing {

inline ::testing::AssertionResult CopyRecordingIntoTable(CLarkspurDoc& doc,
                                                         std::span<const std::uint8_t> wave) {
    doc.settings.pitchMethod = 1;  // the tracing pane's track: autocorrelation
    if (!ReadAudioFile(doc, wave)) return ::testing::AssertionFailure() << "not a recording";
    doc.table.Rebuild(doc.currentChannel.columnCount, doc.currentChannel.parameters, true);
    TracingAnalysis analysis;
    if (!SetUpTracing(doc, 800, 500, analysis)) {
        return ::testing::AssertionFailure() << "no tracing pane";
    }
    TrackSlots slots;
    slots.Reset(doc.table.ColumnCount());
    LoadSlotsFromTable(doc.table, slots);
    if (CopySynthesis(doc, analysis, slots) != EnterAllDataOutcome::Written) {
        return ::testing::AssertionFailure() << "the copy was not written";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace larkspur::testing
