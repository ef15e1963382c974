/*
 * Checks how RunSynthesis turns a document's table into the samples of its current channel. The
 * expected signal mostly comes from SynthesizeFresh, which gets the same cells as frames, so the
 * tests show what the run adds around the engine: the choice of rate and model, the size of the
 * sample block and the previous result kept in previousChannel. The shown parameters, not the rate
 * field, decide the rate. A table that cannot be synthesized must be refused with the document
 * left as it was. The last tests cover CopySignalFrom, the copy of a signal between channels.
 */
#include "document/synthesis_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "document/larkspur_doc.h"
#include "tests/synthesis/klatt_test_support.h"

namespace larkspur::testing {
namespace {

// The table's columns as frames, taken straight from the cells.
std::vector<Frame> FramesOf(const CLarkspurDoc& doc) {
    std::vector<Frame> frames;
    for (int c = 0; c < doc.table.ColumnCount(); ++c) {
        Frame frame{};
        for (int r = 0; r < kParameterCount; ++r) {
            // The cast drops the fraction toward zero, as the run must do, so that both sides feed
            // the engine the same whole numbers.
            frame[r] = static_cast<std::int32_t>(doc.table.GetCellValue(c, r));
        }
        frames.push_back(frame);
    }
    return frames;
}

// Widened to 32 bits, the element type of the expected signal, so that the two vectors compare
// directly.
std::vector<std::int32_t> BlockSamples(const CChannels& channel) {
    return {channel.samples.samples().begin(), channel.samples.samples().end()};
}

std::vector<std::int32_t> Head(const std::vector<std::int32_t>& samples, std::size_t count) {
    return {samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(count)};
}

// from may equal the size: the range is then empty and the answer is true, as for the block of a 0
// ms table.
bool AllZero(const std::vector<std::int32_t>& samples, std::size_t from) {
    return std::all_of(samples.begin() + static_cast<std::ptrdiff_t>(from), samples.end(),
                       [](std::int32_t v) { return v == 0; });
}

// Uses a new engine for every call, so no state of an earlier run gets into the result. A failed
// ASSERT leaves only this helper, and the calling test goes on.
void Synthesize(CLarkspurDoc& doc) {
    CKlattEngine engine;
    ASSERT_NO_THROW(RunSynthesis(doc, engine));
}

TEST(SynthesisRun, FactoryTableAtTheLowRate) {
    CLarkspurDoc doc;
    doc.currentChannel.tableChanged = true;
    doc.currentChannel.sampleRate = 44100;  // whatever was set before, the run picks the rate
    Synthesize(doc);
    const CChannels& current = doc.currentChannel;
    EXPECT_EQ(current.sampleRate, 11025.0);
    EXPECT_FALSE(current.highRate);
    // 11025 x 200 / 1000 = 2205 samples of 2 bytes each, which gives the 4410 bytes below.
    EXPECT_DOUBLE_EQ(current.sampleCount, 2205.0);
    EXPECT_EQ(current.samples.ByteSize(), 4410u);
    EXPECT_FALSE(current.tableChanged);
    // 20 columns of 110 samples, exactly what the engine makes of the columns; the last 5
    // samples of the block are not written.
    const std::vector<std::int32_t> samples = BlockSamples(current);
    ASSERT_EQ(samples.size(), 2205u);
    EXPECT_EQ(Head(samples, 2200), SynthesizeFresh({}, FramesOf(doc)));
    EXPECT_TRUE(AllZero(samples, 2200));
}

TEST(SynthesisRun, AShownHighBandParameterSwitchesToTheHighRate) {
    CLarkspurDoc doc;
    // One shown high-band row is enough. At 22050 Hz the 200 ms hold 4410 samples, and 20 columns
    // of 220 (220.5 cut) fill 4400 of them.
    doc.currentChannel.parameters[kB8].shown = true;
    Synthesize(doc);
    const CChannels& current = doc.currentChannel;
    EXPECT_EQ(current.sampleRate, 22050.0);
    EXPECT_TRUE(current.highRate);
    EXPECT_EQ(current.samples.ByteSize(), 8820u);
    const std::vector<std::int32_t> samples = BlockSamples(current);
    EXPECT_EQ(Head(samples, 4400), SynthesizeFresh(HighRateConfig(), FramesOf(doc)));
    EXPECT_TRUE(AllZero(samples, 4400));
}

TEST(SynthesisRun, ParallelOnlyTablesUseTheParallelModel) {
    CLarkspurDoc doc;
    doc.currentChannel.cascadeParallel = false;
    for (int c = 0; c < doc.table.ColumnCount(); ++c) doc.table.SetCellValue(c, kApv, 60);
    Synthesize(doc);
    // The rate and the 110 samples per column are those of a low-rate run at 10 ms, so the model
    // is what sets this case apart.
    const EngineConfig parallel{11025, 5, 110, kParallelOnlyModel};
    EXPECT_EQ(Head(BlockSamples(doc.currentChannel), 2200),
              SynthesizeFresh(parallel, FramesOf(doc)));
}

TEST(SynthesisRun, BlockSizeTruncatesTheSampleCount) {
    // bytes follows from the exact length, written from whole columns of whole samples. For 205
    // ms, 2 x 2260.125 = 4520.25 gives 4520 bytes, while 20 columns of 110 samples fill 2200. An
    // interval of 1000 ms leaves no whole column, yet the block keeps its 4410 bytes, all zero.
    const struct {
        double lengthMs;
        int intervalMs;
        std::size_t bytes;
        std::size_t written;
    } cases[] = {
        {205, 10, 4520, 2200},                           // 2 x 2260.125 samples
        {200, 10, 4410, 2200}, {200, 7, 4410, 28 * 77},  // 28 columns of trunc(77.175) samples
        {200, 1000, 4410, 0},                            // no whole column
        {0, 10, 0, 0},
    };
    for (const auto& c : cases) {
        CLarkspurDoc doc;
        CChannels& current = doc.currentChannel;
        current.fileLengthMs = c.lengthMs;
        current.intervalMs = c.intervalMs;
        current.columnCount = CLarkspurDoc::ColumnsFor(c.lengthMs, c.intervalMs);
        doc.table.Rebuild(current.columnCount, current.parameters, true);
        Synthesize(doc);
        EXPECT_EQ(current.samples.ByteSize(), c.bytes) << c.lengthMs << " " << c.intervalMs;
        const std::vector<std::int32_t> samples = BlockSamples(current);
        // Integer division cuts the samples per column: 11025 x 7 / 1000 = 77.
        const EngineConfig config{11025, 5, 11025 * c.intervalMs / 1000, kCascadeParallelModel};
        EXPECT_EQ(Head(samples, c.written), SynthesizeFresh(config, FramesOf(doc)));
        EXPECT_TRUE(AllZero(samples, c.written));
    }
}

TEST(SynthesisRun, CellValuesAreTruncatedTowardZero) {
    CLarkspurDoc truncated;
    CLarkspurDoc whole;
    for (int c = 0; c < truncated.table.ColumnCount(); ++c) {
        truncated.table.SetCellValue(c, kAv, 59.9);
        whole.table.SetCellValue(c, kAv, 59);
        // The other table keeps its factory ah, so -0.5 has to end up as 0; rounding down would
        // give -1.
        truncated.table.SetCellValue(c, kAh, -0.5);
        truncated.table.SetCellValue(c, kF1, 700.99);
        whole.table.SetCellValue(c, kF1, 700);
    }
    Synthesize(truncated);
    Synthesize(whole);
    EXPECT_EQ(BlockSamples(truncated.currentChannel), BlockSamples(whole.currentChannel));
    // And the values do matter: the factory av 60 sounds different.
    CLarkspurDoc factory;
    Synthesize(factory);
    EXPECT_NE(BlockSamples(factory.currentChannel), BlockSamples(whole.currentChannel));
}

TEST(SynthesisRun, PreviousChannelKeepsTheRunBefore) {
    CLarkspurDoc doc;
    CKlattEngine engine;
    ASSERT_NO_THROW(RunSynthesis(doc, engine));
    // The first run of a document leaves both channels equal.
    EXPECT_EQ(BlockSamples(doc.previousChannel), BlockSamples(doc.currentChannel));
    EXPECT_EQ(doc.previousChannel.sampleRate, 11025.0);
    EXPECT_EQ(doc.previousChannel.sampleCount, 2205.0);
    const std::vector<std::int32_t> first = BlockSamples(doc.currentChannel);

    // A second run at the high rate: the previous channel holds the first run with its own
    // rate and length.
    doc.currentChannel.parameters[kF6].shown = true;
    ASSERT_NO_THROW(RunSynthesis(doc, engine));
    EXPECT_EQ(doc.currentChannel.sampleRate, 22050.0);
    EXPECT_EQ(BlockSamples(doc.previousChannel), first);
    EXPECT_EQ(doc.previousChannel.sampleRate, 11025.0);
    EXPECT_EQ(doc.previousChannel.sampleCount, 2205.0);
    EXPECT_EQ(doc.previousChannel.samples.ByteSize(), 4410u);
    EXPECT_NE(BlockSamples(doc.currentChannel), first);
}

TEST(SynthesisRun, PreviousChannelKeepsItsRateWhenTheOptionsChangedTheRateField) {
    // The File options may set 22050 Hz on a low-band table; the samples were still made at
    // 11025 Hz, and the next run picks 11025 Hz again from the shown parameters.
    CLarkspurDoc doc;
    CKlattEngine engine;
    ASSERT_NO_THROW(RunSynthesis(doc, engine));
    doc.currentChannel.sampleRate = 22050;
    ASSERT_NO_THROW(RunSynthesis(doc, engine));
    // The run has to remember the rate it really used. Copying the edited field would label
    // samples made at 11025 Hz as 22050 Hz, and they would play twice as fast.
    EXPECT_EQ(doc.previousChannel.sampleRate, 11025.0);
    EXPECT_EQ(doc.currentChannel.sampleRate, 11025.0);
}

TEST(SynthesisRun, OneEngineCarriesItsMemoriesFromRunToRun) {
    CLarkspurDoc doc;
    for (int c = 0; c < doc.table.ColumnCount(); ++c) doc.table.SetCellValue(c, kAh, 50);
    CKlattEngine engine;
    ASSERT_NO_THROW(RunSynthesis(doc, engine));
    const std::vector<std::int32_t> first = BlockSamples(doc.currentChannel);
    ASSERT_NO_THROW(RunSynthesis(doc, engine));
    EXPECT_NE(BlockSamples(doc.currentChannel), first);
    // RunSynthesis does not reset the engine it is given, so the first result comes back only with
    // a new one.
    CKlattEngine fresh;
    ASSERT_NO_THROW(RunSynthesis(doc, fresh));
    EXPECT_EQ(BlockSamples(doc.currentChannel), first);
}

// Keeps what a run reports so that the tests can check it afterwards. Begin and End are counted
// apart, which shows a Begin left without its End.
class RecordingProgress final : public ProgressSink {
  public:
    void Begin(ProgressKind k) override {
        kind = k;
        ++begun;
    }
    void Step(int total, int current) override { steps.emplace_back(total, current); }
    void End() override { ++ended; }

    ProgressKind kind = ProgressKind::None;
    int begun = 0;
    int ended = 0;
    std::vector<std::pair<int, int>> steps;
};

TEST(SynthesisRun, ShowsItsProgressColumnByColumn) {
    CLarkspurDoc doc;
    RecordingProgress progress;
    doc.SetProgressSink(&progress);
    Synthesize(doc);
    EXPECT_EQ(progress.kind, ProgressKind::Synthesizing);
    EXPECT_EQ(progress.begun, 1);
    EXPECT_EQ(progress.ended, 1);
    // One step per column, numbered from 0, so the last is 19 of 20. The size is asserted first
    // because front and back need an element to read.
    ASSERT_EQ(progress.steps.size(), 20u);
    EXPECT_EQ(progress.steps.front(), std::make_pair(20, 0));
    EXPECT_EQ(progress.steps.back(), std::make_pair(20, 19));
}

TEST(SynthesisRun, RefusesTablesItCannotSynthesizeAndLeavesTheDocumentAlone) {
    // NaN makes ordered comparisons false, so a plain test for a negative length would let it
    // through. The finite 1e12 ms would need about 1.1e13 samples even at the low rate.
    const struct {
        double lengthMs;
        int intervalMs;
        const char* reason;
    } cases[] = {
        {200, 0, "frame interval is 0 ms"},
        {200, -10, "frame interval is -10 ms"},
        {200, std::numeric_limits<int>::max(), "is too long"},
        {-200, 10, "not a valid length"},
        {std::numeric_limits<double>::quiet_NaN(), 10, "not a valid length"},
        {1e12, 10, "too long to hold its samples"},
        {std::numeric_limits<double>::infinity(), 10, "too long to hold its samples"},
    };
    for (const auto& c : cases) {
        CLarkspurDoc doc;
        RecordingProgress progress;
        doc.SetProgressSink(&progress);
        Synthesize(doc);  // a first result to keep
        const std::vector<std::int32_t> before = BlockSamples(doc.currentChannel);
        // A run that went ahead would switch to the high rate. The checks for 11025 Hz and a false
        // highRate below show that a refusal leaves no trace of that choice.
        doc.currentChannel.parameters[kF7].shown = true;
        doc.currentChannel.fileLengthMs = c.lengthMs;
        doc.currentChannel.intervalMs = c.intervalMs;
        doc.currentChannel.tableChanged = true;
        CKlattEngine engine;
        try {
            RunSynthesis(doc, engine);
            ADD_FAILURE() << "no refusal for " << c.lengthMs << " ms / " << c.intervalMs << " ms";
        } catch (const SynthesisError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_EQ(BlockSamples(doc.currentChannel), before);
        EXPECT_EQ(BlockSamples(doc.previousChannel), before);
        EXPECT_EQ(doc.currentChannel.sampleRate, 11025.0);
        EXPECT_FALSE(doc.currentChannel.highRate);
        EXPECT_EQ(doc.currentChannel.sampleCount, 2205.0);
        EXPECT_TRUE(doc.currentChannel.tableChanged);
        // Holds whether a refusal comes before Begin or after it: progress that was begun must
        // also be ended.
        EXPECT_EQ(progress.begun, progress.ended);
    }
}

TEST(SynthesisRun, MoreColumnsThanTheLengthHoldsWriteOnlyWhatFits) {
    CLarkspurDoc doc;
    doc.currentChannel.columnCount = 25;  // 2750 samples for a block of 2205
    doc.table.Rebuild(25, doc.currentChannel.parameters, true);
    Synthesize(doc);
    const std::vector<std::int32_t> samples = BlockSamples(doc.currentChannel);
    ASSERT_EQ(samples.size(), 2205u);
    // 20 columns fill 2200 samples; the 21st gives its first 5 and everything after that is
    // dropped.
    EXPECT_EQ(samples, Head(SynthesizeFresh({}, FramesOf(doc)), 2205));
}

TEST(ChannelCopy, CopiesTheSignalAndItsShapeOnly) {
    CChannels source;
    source.samples.Resize(7);  // an odd byte size holds 3 whole samples
    source.samples.data()[0] = -5;
    source.samples.data()[2] = 32767;
    source.fileLengthMs = 123.5;
    source.sampleRate = 22050;
    source.sampleCount = 2.5;
    source.intervalMs = 7;
    source.columnCount = 3;
    source.parameters[kF0].shown = false;

    CChannels target;
    target.CopySignalFrom(source);
    EXPECT_EQ(target.samples.ByteSize(), 7u);
    EXPECT_EQ(target.samples.samples(), source.samples.samples());
    EXPECT_EQ(target.fileLengthMs, 123.5);
    EXPECT_EQ(target.sampleRate, 22050);
    EXPECT_EQ(target.sampleCount, 2.5);
    // The table fields and parameter records stay.
    EXPECT_EQ(target.intervalMs, 10);
    EXPECT_EQ(target.columnCount, 20);
    EXPECT_TRUE(target.parameters[kF0].shown);
    // The copy is a block of its own.
    source.samples.data()[0] = 99;
    EXPECT_EQ(target.samples.data()[0], -5);

    // Copying a channel onto itself has to keep the signal; a copy that emptied its target first
    // would lose it.
    target.CopySignalFrom(target);
    EXPECT_EQ(target.samples.ByteSize(), 7u);
    EXPECT_EQ(target.samples.data()[2], 32767);
}

// Copying a signal into a channel that already holds one: the copy is exact whatever the sizes;
// a block of about the right size is reused (a synthesis keeps the previous result this way on
// every run), and a far larger one is not kept holding its memory.
TEST(ChannelCopy, ReusesABlockOfAboutTheSameSizeOnly) {
    struct Case {
        std::size_t targetBytes, sourceBytes;
        bool reused;
    };
    // A block may stay while it is at most twice as large as needed. 20000 bytes are kept for
    // 12000, but for 9000 they exceed the 18000 allowed and a smaller block is made. 2000 bytes
    // cannot hold 20000.
    const Case cases[] = {
        {20000, 20000, true}, {20000, 12000, true}, {20000, 9000, false},
        {2000, 20000, false}, {20001, 20001, true}, {10, 0, false},
    };
    for (const Case& c : cases) {
        CChannels source;
        source.samples.Resize(c.sourceBytes);
        for (std::size_t i = 0; i < source.samples.SampleCapacity(); ++i) {
            // i is unsigned, so for small i the subtraction wraps and the cast to 16 bits brings
            // back the negative value: i = 0 gives -3000. Large i wraps as well, which does not
            // matter for a pattern that only has to vary.
            source.samples.data()[i] = static_cast<std::int16_t>(i * 7 - 3000);
        }
        CChannels target;
        target.samples.Resize(c.targetBytes);
        const std::int16_t* before = target.samples.data();
        target.CopySignalFrom(source);
        EXPECT_EQ(target.samples.ByteSize(), c.sourceBytes)
            << c.targetBytes << " " << c.sourceBytes;
        EXPECT_EQ(target.samples.samples(), source.samples.samples());
        EXPECT_EQ(target.samples.data() == before, c.reused)
            << c.targetBytes << " " << c.sourceBytes;
        // Capacity counts samples, not bytes. The lower bound of 1 leaves room for the empty
        // source, where twice the need would be 0.
        EXPECT_LE(target.samples.samples().capacity(),
                  std::max<std::size_t>(1, 2 * source.samples.SampleCapacity()));
    }
}

}  // namespace
}  // namespace larkspur::testing
