// A steady vowel synthesized from a known table is analysed back to the table's F0 and first
// formants, through the spectrogram window's analyses and through tracing with Enter All Data.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "analysis/analysis_settings.h"
#include "analysis/pitch_track.h"
#include "analysis/spectrogram.h"
#include "analysis/tracing.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "editing/traced_tracks.h"
#include "synthesis/klatt_engine.h"

namespace larkspur {
namespace {

// In Hz. The table holds F0 in tenths, so its row is written as 1200 and divided by 10 when read
// back; the formants are stored as they are.
constexpr double kF0 = 120;
constexpr double kF1 = 700;
constexpr double kF2 = 1200;
constexpr double kF3 = 2600;
constexpr int kColumns = 80;  // 800 ms at 10 ms

// Taken by value because it sorts. An even count gives the upper middle, so four values give the
// third. An empty list gives 0, which then fails the tolerance checks instead of passing
// unnoticed.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void SetRow(CLarkspurDoc& doc, const char* symbol, double value) {
    const int row = CellTable::FindParameterRow(symbol);
    for (int c = 0; c < doc.table.ColumnCount(); ++c) doc.table.SetCellValue(c, row, value);
}

// The factory table made 800 ms long, holding a steady vowel.
void SynthesizeVowel(CLarkspurDoc& doc) {
    // Length and column count are set before the rebuild so that both agree with the table on the
    // same 800 ms.
    doc.currentChannel.fileLengthMs = 10.0 * kColumns;
    doc.currentChannel.columnCount = kColumns;
    doc.table.Rebuild(kColumns, doc.currentChannel.parameters, true);
    SetRow(doc, "f0", kF0 * 10);
    SetRow(doc, "av", 60);
    SetRow(doc, "f1", kF1);
    SetRow(doc, "f2", kF2);
    SetRow(doc, "f3", kF3);
    CKlattEngine engine;
    RunSynthesis(doc, engine);
    // 800 ms at 11025 samples a second, the rate the wave is written with below, is 8820 samples.
    ASSERT_GT(doc.currentChannel.sampleCount, 8000);
}

// The candidates of each column that lie nearest the expected formant.
std::vector<double> CandidatesNear(const Spectrogram& picture, double target) {
    std::vector<double> found;
    // The first and last tenth of the picture are left out; of 400 columns, 40 to 359 remain.
    for (int c = picture.columns / 10; c < picture.columns * 9 / 10; ++c) {
        // Starting from 0 also sets a limit: for a target of 700 a candidate of 1500 is 800 away
        // but 0 only 700, so the column yields 0. Columns without a usable candidate thus pull the
        // median down rather than drop out of it.
        double best = 0;
        for (std::int16_t f : picture.formants[static_cast<std::size_t>(c)]) {
            if (f > 0 && std::fabs(f - target) < std::fabs(best - target)) best = f;
        }
        found.push_back(best);
    }
    return found;
}

TEST(VowelRoundTrip, SpectrogramAndPitchTrackFindTheTable) {
    CLarkspurDoc doc;
    SynthesizeVowel(doc);
    const SignalView signal = SignalView::Of(doc.currentChannel);

    PitchTrack track;
    ASSERT_TRUE(ComputePitchTrack(signal, doc.currentChannel.intervalMs,
                                  PitchOptionsFrom(doc.settings), PitchRules::SpectrogramPane,
                                  track, nullptr));
    // Frames without a pitch hold 0 and would drag the median down, so they are dropped; the next
    // check requires three quarters of the frames to remain.
    std::vector<double> voiced;
    for (double f : track.f0) {
        if (f > 0) voiced.push_back(f);
    }
    ASSERT_GE(voiced.size(), track.f0.size() * 3 / 4);
    EXPECT_NEAR(Median(voiced), kF0, 0.03 * kF0);

    Spectrogram picture;
    ASSERT_TRUE(ComputeSpectrogram(signal, SpectrogramOptionsFrom(doc.settings), 400,
                                   SpectrogramRows(700), picture, nullptr));
    ASSERT_TRUE(picture.formantsReady);
    EXPECT_NEAR(Median(CandidatesNear(picture, kF1)), kF1, 0.05 * kF1);
    EXPECT_NEAR(Median(CandidatesNear(picture, kF2)), kF2, 0.05 * kF2);
    EXPECT_NEAR(Median(CandidatesNear(picture, kF3)), kF3, 0.05 * kF3);
}

TEST(VowelRoundTrip, TracingWritesTheVowelBackIntoANewTable) {
    CLarkspurDoc source;
    SynthesizeVowel(source);
    // The sound passes through wave bytes, so the second document receives the samples and nothing
    // of the source table.
    const std::vector<std::uint8_t> wave = CWave::WriteWave(
        std::span<const std::int16_t>(source.currentChannel.samples.data(),
                                      static_cast<std::size_t>(source.currentChannel.sampleCount)),
        11025);

    CLarkspurDoc doc;
    ASSERT_TRUE(ReadAudioFile(doc, std::span<const std::uint8_t>(wave)));
    doc.table.Rebuild(doc.currentChannel.columnCount, doc.currentChannel.parameters, true);
    ASSERT_EQ(doc.table.ColumnCount(), kColumns);
    TracingAnalysis analysis;
    ASSERT_TRUE(SetUpTracing(doc, 800, 500, analysis));
    TrackSlots slots;
    slots.Reset(doc.table.ColumnCount());
    LoadSlotsFromTable(doc.table, slots);
    ASSERT_EQ(EnterAllData(doc, analysis, slots), EnterAllDataOutcome::Written);

    std::vector<double> f0, f1, f2;
    // Columns 5 to 69 are used, which keeps the start and the end of the sound out of the medians.
    for (int c = 5; c < kColumns - 10; ++c) {
        f0.push_back(doc.table.GetCellValue(c, CellTable::FindParameterRow("f0")) / 10);
        f1.push_back(doc.table.GetCellValue(c, CellTable::FindParameterRow("f1")));
        f2.push_back(doc.table.GetCellValue(c, CellTable::FindParameterRow("f2")));
    }
    EXPECT_NEAR(Median(f0), kF0, 0.03 * kF0);
    EXPECT_NEAR(Median(f1), kF1, 0.06 * kF1);
    EXPECT_NEAR(Median(f2), kF2, 0.06 * kF2);
    EXPECT_GT(doc.table.GetCellValue(kColumns / 2, CellTable::FindParameterRow("a1f")), 40);
}

}  // namespace
}  // namespace larkspur
