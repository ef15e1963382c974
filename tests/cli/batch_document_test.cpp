// The batch tool's documents do only the work a batch job uses: no undo snapshot unless the job
// may undo, and no copy of the previous synthesis, which no batch job plays.
#include "frontend/batch_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "audio/wave_file.h"
#include "cli_runner.h"
#include "document/synthesis_run.h"
#include "editing/undo.h"
#include "synthesis/klatt_engine.h"

namespace larkspur::testing {
namespace {

const std::string kExamples = LARKSPUR_EXAMPLES;

struct OpenCase {
    const char* name;
    UndoSnapshot snapshot;
    std::size_t snapshots;  // in the undo list once the document is open
};

class BatchDocumentOpen : public ::testing::TestWithParam<OpenCase> {};

// A parameter file, a recording and a new table: each is opened with one snapshot when the job
// may undo and with none when it never does.
TEST_P(BatchDocumentOpen, RecordsTheFirstSnapshotOnlyWhenAskedFor) {
    const OpenCase& c = GetParam();
    TempFolder dir;
    const std::string wave = dir.File("vowel.wav");
    {
        frontend::BatchDocument source =
            frontend::OpenDocument(kExamples + "/vowel_a.kpf", std::nullopt);
        frontend::SynthesizeTable(*source.doc, "vowel");
        WriteWave(source.doc->currentChannel, wave);
    }
    frontend::BatchDocument table =
        frontend::OpenDocument(kExamples + "/vowel_a.kpf", std::nullopt, c.snapshot);
    frontend::BatchDocument recording = frontend::OpenDocument(wave, std::nullopt, c.snapshot);
    frontend::BatchDocument fresh = frontend::NewDocument(std::nullopt, c.snapshot);
    for (const frontend::BatchDocument* batch : {&table, &recording, &fresh}) {
        EXPECT_EQ(batch->doc->undoSnapshots.size(), c.snapshots);
        EXPECT_FALSE(CanUndo(*batch->doc));
    }
}

INSTANTIATE_TEST_SUITE_P(Snapshots, BatchDocumentOpen,
                         ::testing::Values(OpenCase{"skipped", UndoSnapshot::Skipped, 0},
                                           OpenCase{"recorded", UndoSnapshot::Recorded, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BatchDocument, OpensWithoutASnapshotByDefault) {
    frontend::BatchDocument batch =
        frontend::OpenDocument(kExamples + "/vowel_a.kpf", std::nullopt);
    EXPECT_TRUE(batch.doc->undoSnapshots.empty());
}

// Two runs in a row, as the Python module synthesizes one table again after an edit: the
// current samples are those a run keeping the previous result makes, and nothing is copied
// into the previous channel.
TEST(BatchDocument, SynthesisKeepsNoPreviousResult) {
    frontend::BatchDocument batch =
        frontend::OpenDocument(kExamples + "/diphthong_ai.kpf", std::nullopt);
    frontend::BatchDocument kept =
        frontend::OpenDocument(kExamples + "/diphthong_ai.kpf", std::nullopt);
    const std::size_t untouched = batch.doc->previousChannel.samples.ByteSize();
    for (int run = 0; run < 2; ++run) {
        frontend::SynthesizeTable(*batch.doc, "ai");
        CKlattEngine engine;  // a new one per run, as SynthesizeTable's
        RunSynthesis(*kept.doc, engine, PreviousResult::Kept);
        const SampleBlock& ours = batch.doc->currentChannel.samples;
        const SampleBlock& theirs = kept.doc->currentChannel.samples;
        EXPECT_EQ(batch.doc->previousChannel.samples.ByteSize(), untouched) << "run " << run;
        EXPECT_EQ(kept.doc->previousChannel.samples.ByteSize(), theirs.ByteSize()) << "run " << run;
        ASSERT_EQ(ours.ByteSize(), theirs.ByteSize());
        EXPECT_TRUE(std::equal(ours.data(), ours.data() + ours.SampleCapacity(), theirs.data()));
        EXPECT_EQ(batch.doc->currentChannel.sampleRate, kept.doc->currentChannel.sampleRate);
        EXPECT_EQ(batch.doc->currentChannel.sampleCount, kept.doc->currentChannel.sampleCount);
    }
}

}  // namespace
}  // namespace larkspur::testing
