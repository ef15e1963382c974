// The copy synthesis takes its F0 and voicing from the autocorrelation track unless the
// cepstral one is chosen for it, whatever method the tracing pane's own track uses; the
// pane's track and its setting stay as they were.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "analysis/track_slots.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "editing/traced_tracks.h"
#include "synthesis/klatt_engine.h"

namespace larkspur {
namespace {

// 600 ms of a vowel whose F0 glides from 110 to 160 Hz, through values that are not whole
// hertz, where the two methods' tracks differ.
std::vector<std::uint8_t> GlidingRecording() {
    constexpr int kColumns = 60;
    CLarkspurDoc doc;
    doc.currentChannel.fileLengthMs = 10.0 * kColumns;
    doc.currentChannel.columnCount = kColumns;
    doc.table.Rebuild(kColumns, doc.currentChannel.parameters, true);
    for (int c = 0; c < kColumns; ++c) {
        doc.table.SetCellValue(c, kF0, 1100 + 500.0 * c / (kColumns - 1));
        doc.table.SetCellValue(c, kAv, 60);
    }
    CKlattEngine engine;
    RunSynthesis(doc, engine);
    return CWave::WriteWave(
        std::span<const std::int16_t>(doc.currentChannel.samples.data(),
                                      static_cast<std::size_t>(doc.currentChannel.sampleCount)),
        11025);
}

struct CopyResult {
    std::vector<double> f0;  // the copy's f0 row
    PitchMethod paneMethod = PitchMethod::Cepstral;
    std::vector<double> paneTrack;   // the pane's track after the copy
    std::vector<double> paneBefore;  // ... and before it
    int pitchMethodAfter = -1;       // the settings' pitchMethod after the copy
};

CopyResult CopyWith(int pitchMethod, int copyPitchMethod) {
    const std::vector<std::uint8_t> wave = GlidingRecording();
    CLarkspurDoc doc;
    doc.settings.pitchMethod = pitchMethod;
    doc.settings.copyPitchMethod = copyPitchMethod;
    EXPECT_TRUE(ReadAudioFile(doc, std::span<const std::uint8_t>(wave)));
    doc.table.Rebuild(doc.currentChannel.columnCount, doc.currentChannel.parameters, true);
    TracingAnalysis analysis;
    EXPECT_TRUE(SetUpTracing(doc, 800, 500, analysis));
    CopyResult result;
    result.paneMethod = analysis.pitchMethod;
    result.paneBefore = analysis.pitch.f0;
    TrackSlots slots;
    slots.Reset(doc.table.ColumnCount());
    LoadSlotsFromTable(doc.table, slots);
    EXPECT_EQ(CopySynthesis(doc, analysis, slots), EnterAllDataOutcome::Written);
    for (int c = 0; c < doc.table.ColumnCount(); ++c) {
        result.f0.push_back(doc.table.GetCellValue(c, kF0));
    }
    result.paneTrack = analysis.pitch.f0;
    result.pitchMethodAfter = doc.settings.pitchMethod;
    return result;
}

TEST(CopyPitchMethod, TheCopyUsesTheAutocorrelationTrackUnlessTheCepstralOneIsChosen) {
    // Where pane and copy share the method, the pane's own track is the copy's.
    const std::vector<double> byAutocorrelation = CopyWith(1, 0).f0;
    const std::vector<double> byCepstrum = CopyWith(0, 1).f0;
    ASSERT_NE(byAutocorrelation, byCepstrum) << "the two tracks must differ for this test";

    const struct {
        int pitchMethod, copyPitchMethod;
        PitchMethod pane;
        bool autocorrelationCopy;
    } cases[] = {
        {0, 0, PitchMethod::Cepstral, true},          // the factory settings
        {1, 1, PitchMethod::Autocorrelation, false},  // the cepstral copy chosen
        {0, 7, PitchMethod::Cepstral, true},          // anything but 1 is autocorrelation
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pitchMethod " << c.pitchMethod << ", copyPitchMethod "
                                          << c.copyPitchMethod);
        const CopyResult copy = CopyWith(c.pitchMethod, c.copyPitchMethod);
        EXPECT_EQ(copy.f0, c.autocorrelationCopy ? byAutocorrelation : byCepstrum);
        EXPECT_EQ(copy.paneMethod, c.pane);
        EXPECT_EQ(copy.paneTrack, copy.paneBefore);
        EXPECT_EQ(copy.pitchMethodAfter, c.pitchMethod);
    }
}

}  // namespace
}  // namespace larkspur
