// The analyses a window or a command runs one after another run on the pool of threads it
// keeps, and give the same results as on threads of their own: the spectrogram pane, the
// stimulus check, the tracing pane and the copy synthesis's own pitch track.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "analysis/analysis_panes.h"
#include "analysis/stimulus_check.h"
#include "analysis/tracing.h"
#include "analysis/track_slots.h"
#include "analysis/worker_pool.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "editing/traced_tracks.h"

namespace larkspur {
namespace {

// Four seconds of a vowel whose F0 glides from 110 to 160 Hz: long enough for every analysis
// to spread over threads.
void SynthesizeGlide(CLarkspurDoc& doc) {
    constexpr int kColumns = 400;
    doc.currentChannel.fileLengthMs = 10.0 * kColumns;
    doc.currentChannel.columnCount = kColumns;
    doc.table.Rebuild(kColumns, doc.currentChannel.parameters, true);
    for (int c = 0; c < kColumns; ++c) {
        doc.table.SetCellValue(c, kF0, 1100 + 500.0 * c / (kColumns - 1));
        doc.table.SetCellValue(c, kAv, 60);
    }
    RunSynthesis(doc);
}

// The glide as a recording opened in a document of its own, its table built.
void OpenGlideRecording(CLarkspurDoc& doc) {
    CLarkspurDoc source;
    SynthesizeGlide(source);
    const std::vector<std::uint8_t> wave = WaveFileBytes(source.currentChannel);
    ASSERT_TRUE(ReadAudioFile(doc, std::span<const std::uint8_t>(wave)));
    doc.table.Rebuild(doc.currentChannel.columnCount, doc.currentChannel.parameters, true);
}

constexpr int kPoolThreads = 6;

TEST(AnalysisPool, TheSpectrogramPaneRunsOnThePoolGiven) {
    CLarkspurDoc doc;
    SynthesizeGlide(doc);
    WorkerPool pool(kPoolThreads);
    const SpectrogramPaneAnalysis pooled =
        AnalyseSpectrogramPane(doc.currentChannel, doc.settings, 800, 500, nullptr, 0, &pool);
    EXPECT_GT(pool.StartedThreads(), 0);
    const SpectrogramPaneAnalysis own =
        AnalyseSpectrogramPane(doc.currentChannel, doc.settings, 800, 500, nullptr);
    ASSERT_TRUE(own.spectrogram.ready && own.pitch.ready);
    EXPECT_EQ(pooled.spectrogram.levels, own.spectrogram.levels);
    EXPECT_EQ(pooled.pitch.f0, own.pitch.f0);
}

TEST(AnalysisPool, TheStimulusCheckRunsOnThePoolGiven) {
    CLarkspurDoc doc;
    SynthesizeGlide(doc);
    WorkerPool pool(kPoolThreads);
    const StimulusCheck pooled = CheckStimulus(doc, 0, nullptr, &pool);
    EXPECT_GT(pool.StartedThreads(), 0);
    const StimulusCheck own = CheckStimulus(doc);
    ASSERT_TRUE(own.pitchMeasured && own.formantsMeasured);
    ASSERT_EQ(pooled.columns.size(), own.columns.size());
    for (std::size_t i = 0; i < own.columns.size(); ++i) {
        EXPECT_EQ(pooled.columns[i].measured, own.columns[i].measured) << "column " << i;
    }
}

// The tracing set-up runs on the pool; asked for one thread it leaves the pool alone, and the
// copy's own pitch track (of the other method) then asks for every core and starts the pool's.
TEST(AnalysisPool, TheTracingPaneAndTheCopysPitchTrackRunOnThePoolGiven) {
    {
        CLarkspurDoc doc;
        OpenGlideRecording(doc);
        WorkerPool pool(kPoolThreads);
        TracingAnalysis analysis;
        ASSERT_TRUE(SetUpTracing(doc, 800, 500, analysis, 0, &pool));
        EXPECT_GT(pool.StartedThreads(), 0);
    }
    CLarkspurDoc doc;
    OpenGlideRecording(doc);
    doc.settings.pitchMethod = 0;
    doc.settings.copyPitchMethod = 0;  // autocorrelation, where the pane shows the cepstral track
    WorkerPool pool(kPoolThreads);
    TracingAnalysis analysis;
    ASSERT_TRUE(SetUpTracing(doc, 800, 500, analysis, 1, &pool));
    EXPECT_EQ(pool.StartedThreads(), 0);
    TrackSlots slots;
    slots.Reset(doc.table.ColumnCount());
    LoadSlotsFromTable(doc.table, slots);
    ASSERT_EQ(CopySynthesis(doc, analysis, slots), EnterAllDataOutcome::Written);
    EXPECT_GT(pool.StartedThreads(), 0);

    CLarkspurDoc alone;
    OpenGlideRecording(alone);
    alone.settings.pitchMethod = 0;
    alone.settings.copyPitchMethod = 0;  // autocorrelation, where the pane shows the cepstral track
    TracingAnalysis own;
    ASSERT_TRUE(SetUpTracing(alone, 800, 500, own));
    EXPECT_EQ(analysis.spectrogram.levels, own.spectrogram.levels);
    EXPECT_EQ(analysis.pitch.f0, own.pitch.f0);
    TrackSlots ownSlots;
    ownSlots.Reset(alone.table.ColumnCount());
    LoadSlotsFromTable(alone.table, ownSlots);
    ASSERT_EQ(CopySynthesis(alone, own, ownSlots), EnterAllDataOutcome::Written);
    for (int c = 0; c < doc.table.ColumnCount(); ++c) {
        for (int r = 0; r < kParameterCount; ++r) {
            ASSERT_EQ(doc.table.GetCellValue(c, r), alone.table.GetCellValue(c, r))
                << c << " " << r;
        }
    }
}

}  // namespace
}  // namespace larkspur
