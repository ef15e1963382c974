// Copy synthesis keeps the recording's timing: a level step at a known time in the recording
// lands in the same 10 ms column of the copy's table and of the copy's synthesized output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "analysis/copy_synthesis.h"
#include "analysis/pitch_track.h"
#include "analysis/signal_view.h"
#include "analysis/track_slots.h"
#include "audio/document_open.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "editing/traced_tracks.h"
#include "synthesis/klatt_engine.h"
#include "tests/editing/copy_test_support.h"

namespace larkspur {
namespace {

constexpr int kColumns = 120;
constexpr int kRate = 11025;
constexpr int kPerColumn = kRate / 100;
// The recording: silence, a loud vowel from kOnset, 14 dB quieter from kStep, silence from kEnd
// (columns; the steps fall exactly on column boundaries).
constexpr int kOnset = 30;
constexpr int kStep = 62;
constexpr int kEnd = 95;

// A steady vowel of our engine, cut and scaled sample by sample so that the level changes at
// exactly the boundaries above, whatever the glottal periods do.
std::vector<std::uint8_t> SteppedRecording(double f0) {
    CLarkspurDoc source;
    source.currentChannel.fileLengthMs = 10.0 * kColumns;
    source.currentChannel.columnCount = kColumns;
    source.table.Rebuild(kColumns, source.currentChannel.parameters, true);
    const int f0Row = CellTable::FindParameterRow("f0");
    for (int c = 0; c < kColumns; ++c) source.table.SetCellValue(c, f0Row, f0 * 10);
    CKlattEngine engine;
    RunSynthesis(source, engine);
    std::vector<std::int16_t> samples(
        source.currentChannel.samples.data(),
        source.currentChannel.samples.data() +
            static_cast<std::ptrdiff_t>(source.currentChannel.sampleCount));
    const double quieter = std::pow(10.0, -14.0 / 20);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto c = static_cast<int>(i / kPerColumn);
        const double gain = c < kOnset || c >= kEnd ? 0.0 : c < kStep ? 1.0 : quieter;
        samples[i] = static_cast<std::int16_t>(std::lround(samples[i] * gain));
    }
    return CWave::WriteWave(std::span<const std::int16_t>(samples), kRate);
}

// The column c (from + 1 ... to - 1) where values[c - 1] - values[c] is largest.
int LargestDrop(const std::vector<double>& values, int from, int to) {
    int best = from + 1;
    for (int c = from + 1; c < to; ++c) {
        if (values[c - 1] - values[c] > values[best - 1] - values[best]) best = c;
    }
    return best;
}

// The column c where values[c] - values[c - 1] is largest.
int LargestRise(const std::vector<double>& values, int from, int to) {
    int best = from + 1;
    for (int c = from + 1; c < to; ++c) {
        if (values[c] - values[c - 1] > values[best] - values[best - 1]) best = c;
    }
    return best;
}

std::vector<double> ColumnLevelsDb(const SignalView& signal, int perColumn) {
    std::vector<double> levels(kColumns, 0.0);
    std::vector<double> block(static_cast<std::size_t>(perColumn));
    for (int c = 0; c < kColumns; ++c) {
        signal.CopyFrom(static_cast<long long>(c) * perColumn, perColumn, block.data());
        levels[static_cast<std::size_t>(c)] = BlockLevelDb(block);
    }
    return levels;
}

class CopyAlignment : public ::testing::TestWithParam<double> {};

TEST_P(CopyAlignment, ALevelStepLandsInTheSameColumnOfTheTableAndOfTheCopy) {
    const std::vector<std::uint8_t> wave = SteppedRecording(GetParam());
    CLarkspurDoc doc;
    ASSERT_TRUE(testing::CopyRecordingIntoTable(doc, wave));
    ASSERT_EQ(doc.table.ColumnCount(), kColumns);

    // The table: the largest changes of its source amplitude (av, or ah / af where the pitch
    // track calls a column unvoiced) lie in the recording's columns.
    const int rows[] = {CellTable::FindParameterRow("av"), CellTable::FindParameterRow("ah"),
                        CellTable::FindParameterRow("af")};
    std::vector<double> source(kColumns, 0.0);
    for (int c = 0; c < kColumns; ++c) {
        for (int row : rows) {
            source[static_cast<std::size_t>(c)] =
                std::max(source[static_cast<std::size_t>(c)], doc.table.GetCellValue(c, row));
        }
    }
    EXPECT_EQ(LargestRise(source, 1, kStep), kOnset) << "onset in the table";
    EXPECT_EQ(LargestDrop(source, kOnset + 2, kEnd - 2), kStep) << "step in the table";
    EXPECT_EQ(LargestDrop(source, kStep + 2, kColumns), kEnd) << "end in the table";

    CKlattEngine engine;
    RunSynthesis(doc, engine);
    const SignalView copy = SignalView::Of(doc.currentChannel);
    const std::vector<double> level = ColumnLevelsDb(copy, kPerColumn);
    // The copy's output: each change starts in the recording's column. av takes effect at the
    // next glottal period and a period's excitation comes at its closure, so the last loud
    // period of a column may still sound into the next one: a fall is complete one column
    // later.
    const auto at = [&](int c) { return level[static_cast<std::size_t>(c)]; };
    const double loud = at(kOnset + 10);
    const double quiet = at(kStep + 10);
    EXPECT_LT(at(kOnset - 1), loud - 30) << "before the onset";
    EXPECT_GT(at(kOnset), loud - 3) << "the onset's column";
    EXPECT_GT(at(kStep - 1), loud - 1.5) << "before the step";
    EXPECT_LT(at(kStep), loud - 3) << "the step's column";
    EXPECT_LT(at(kStep + 1), quiet + 2) << "after the step";
    // The pitch track may leave the last voiced column unvoiced; its aspiration then holds the
    // level to within a few dB.
    EXPECT_GT(at(kEnd - 1), quiet - 4) << "before the end";
    EXPECT_LT(at(kEnd), quiet - 3) << "the end's column";
    EXPECT_LT(at(kEnd + 1), quiet - 15) << "after the end";
}

// A low voice (one period per 10 ms column) and a high one (several per column).
INSTANTIATE_TEST_SUITE_P(Voices, CopyAlignment, ::testing::Values(100.0, 210.0));

// A voice whose F0 glides fast (2 % per 10 ms, as a croak's jitter moves) keeps its F0 in the
// copy: the synthesizer takes a column's F0 at the first period that starts in it, and the copy
// gives each column the F0 of its middle, so the copy's pitch track follows the recording's
// instead of lagging it.
TEST(CopyAlignment, AGlidingF0IsNotLateInTheCopy) {
    CLarkspurDoc source;
    source.currentChannel.fileLengthMs = 10.0 * kColumns;
    source.currentChannel.columnCount = kColumns;
    source.table.Rebuild(kColumns, source.currentChannel.parameters, true);
    const int f0Row = CellTable::FindParameterRow("f0");
    for (int c = 0; c < kColumns; ++c) {
        source.table.SetCellValue(c, f0Row, 10 * 100 * std::pow(1.02, std::min(c, 50)));
    }
    CKlattEngine engine;
    RunSynthesis(source, engine);
    const std::vector<std::uint8_t> wave = CWave::WriteWave(
        std::span<const std::int16_t>(source.currentChannel.samples.data(),
                                      static_cast<std::size_t>(source.currentChannel.sampleCount)),
        kRate);
    CLarkspurDoc doc;
    ASSERT_TRUE(testing::CopyRecordingIntoTable(doc, wave));
    CKlattEngine copyEngine;
    RunSynthesis(doc, copyEngine);
    PitchOptions options;
    options.method = PitchMethod::Autocorrelation;
    PitchTrack ofRecording, ofCopy;
    ASSERT_TRUE(ComputePitchTrack(SignalView::Of(doc.recordingChannel), 10, options,
                                  PitchRules::Tracing, ofRecording, nullptr));
    ASSERT_TRUE(ComputePitchTrack(SignalView::Of(doc.currentChannel), 10, options,
                                  PitchRules::Tracing, ofCopy, nullptr));
    std::vector<double> lag;
    for (std::size_t c = 10; c < 45; ++c) {
        if (ofRecording.f0[c] > 0 && ofCopy.f0[c] > 0) {
            lag.push_back((ofRecording.f0[c] - ofCopy.f0[c]) / ofRecording.f0[c]);
        }
    }
    ASSERT_GT(lag.size(), 30u);
    std::nth_element(lag.begin(), lag.begin() + lag.size() / 2, lag.end());
    EXPECT_LT(std::fabs(lag[lag.size() / 2]), 0.005) << "the copy's F0 behind the recording's";
}

}  // namespace
}  // namespace larkspur
