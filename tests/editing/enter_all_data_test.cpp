#include <gtest/gtest.h>

#include "document/larkspur_doc.h"
#include "editing/traced_tracks.h"
#include "synthesis/parameter_set.h"

namespace larkspur {
namespace {

constexpr int kColumns = 20;  // the factory table: 200 ms at 10 ms
constexpr int kWidth = 40;    // two pixel columns per table column
constexpr int kRows = 100;    // 50 Hz per row up to 5000 Hz

int Row(const char* symbol) {
    return CellTable::FindParameterRow(symbol);
}

// An analysis whose formants and levels are known: F1 500 Hz (900 Hz around column 10),
// F2 1500, F3 2500, F4 3500 and F5 5200 Hz (above the formant top).
TracingAnalysis KnownAnalysis() {
    TracingAnalysis analysis;
    analysis.formantTopHz = 5000;
    analysis.dynamicRangeDb = 35;
    analysis.showFormants = true;
    Spectrogram& picture = analysis.spectrogram;
    picture.columns = kWidth;
    picture.rows = kRows;
    picture.levels.assign(kWidth * kRows, 0.0);
    picture.formants.assign(kWidth, FormantColumn{500, 1500, 2500, 3500, 5200});
    picture.formants[20][0] = 900;
    picture.formants[21][0] = 900;
    for (int j = 0; j < kWidth; ++j) {
        double* column = picture.levels.data() + j * kRows;
        column[10] = 20;  // 500 Hz: trunc(90 / 35 * 20) = 51
        column[30] = 10;  // 1500 Hz: 25
        column[50] = 30;  // 2500 Hz: 77
        column[70] = 5;   // 3500 Hz: 12
    }
    picture.ready = true;
    picture.formantsReady = true;
    analysis.pitch.ready = true;
    analysis.pitch.f0 = {0,   0,   120.7, 121, 0,   130, 130, 140, 0, 0,
                         150, 150, 150,   150, 150, 0,   0,   0,   0};
    return analysis;
}

class EnterAllDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        doc.SetUserInteraction(&ui);
        doc.table.Rebuild(kColumns, doc.currentChannel.parameters, true);
        for (int c = 0; c < kColumns; ++c) doc.table.SetCellValue(c, Row("av"), 33);
        slots.Reset(kColumns);
        LoadSlotsFromTable(doc.table, slots);
    }

    std::vector<double> RowValues(const char* symbol) const {
        std::vector<double> values;
        for (int c = 0; c < kColumns; ++c) values.push_back(doc.table.GetCellValue(c, Row(symbol)));
        return values;
    }

    SilentInteraction ui;
    CLarkspurDoc doc;
    TrackSlots slots;
};

TEST_F(EnterAllDataTest, WritesTracedTracksIntoTheTableWithinTheLimits) {
    ASSERT_EQ(EnterAllData(doc, KnownAnalysis(), slots), EnterAllDataOutcome::Written);

    // F0: unvoiced columns take the next voiced value to the right; the trailing unvoiced
    // columns (and column 19, past the track) are 0 and then raised to the f0 minimum.
    const std::vector<double> f0 = {1200, 1200, 1200, 1210, 1300, 1300, 1300, 1400, 1500, 1500,
                                    1500, 1500, 1500, 1500, 1500, 500,  500,  500,  500,  500};
    EXPECT_EQ(RowValues("f0"), f0);
    EXPECT_EQ(slots.marks[kSlotF0][0], 1);
    EXPECT_EQ(slots.marks[kSlotF0][2], 0);
    EXPECT_EQ(slots.marks[kSlotF0][15], 1);

    // The 900 Hz outlier and its two neighbours are removed and refilled from the right.
    EXPECT_EQ(RowValues("f1"), std::vector<double>(kColumns, 500));
    EXPECT_EQ(RowValues("f4"), std::vector<double>(kColumns, 3500));
    EXPECT_EQ(RowValues("f5"), std::vector<double>(kColumns, 4999));  // clamped

    // Amplitudes: the level at each formant's row, on 0 ... 90 dB.
    EXPECT_EQ(RowValues("a1f"), std::vector<double>(kColumns, 51));
    EXPECT_EQ(RowValues("a2f"), std::vector<double>(kColumns, 25));
    EXPECT_EQ(RowValues("a3f"), std::vector<double>(kColumns, 77));
    EXPECT_EQ(RowValues("a4f"), std::vector<double>(kColumns, 12));
    EXPECT_EQ(RowValues("a5f"), std::vector<double>(kColumns, 0));  // above the formant top

    EXPECT_EQ(RowValues("av"), std::vector<double>(kColumns, 33));  // never written
    EXPECT_TRUE(doc.currentChannel.tableChanged);
    EXPECT_TRUE(doc.modified);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(EnterAllDataTest, AmplitudesAreAveragedOverTenColumns) {
    TracingAnalysis analysis = KnownAnalysis();
    // Table columns 0 ... 9 see a level of 35 at F1 (90 dB, clamped to 87 when written), the
    // others 0.
    for (int j = 0; j < 20; ++j) analysis.spectrogram.levels[j * kRows + 10] = 35;
    for (int j = 20; j < kWidth; ++j) analysis.spectrogram.levels[j * kRows + 10] = 0;
    ASSERT_EQ(EnterAllData(doc, analysis, slots), EnterAllDataOutcome::Written);
    const std::vector<double> a1f = RowValues("a1f");
    // t = 5: mean of columns 0 ... 9 = 90 -> 87 when written; t = 6: columns 1 ... 10 hold
    // nine values of 90 -> 81; later targets average earlier averages and fall further. t = 14
    // is the last target, so column 15 keeps its 0.
    EXPECT_EQ(a1f[4], 87);
    EXPECT_EQ(a1f[5], 87);
    EXPECT_EQ(a1f[6], 81);
    EXPECT_LT(a1f[10], 81);
    EXPECT_EQ(a1f[15], 0);
    EXPECT_EQ(a1f[19], 0);
}

TEST_F(EnterAllDataTest, RefusesWithoutFormantTrackingAndChangesNothing) {
    TracingAnalysis analysis = KnownAnalysis();
    analysis.showFormants = false;
    const std::vector<double> before = RowValues("f1");
    EXPECT_EQ(EnterAllData(doc, analysis, slots), EnterAllDataOutcome::FormantTrackingOff);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], kFormantTrackingOffMessage);
    EXPECT_EQ(RowValues("f1"), before);
    EXPECT_FALSE(doc.currentChannel.tableChanged);
    EXPECT_FALSE(doc.modified);
}

TEST_F(EnterAllDataTest, WithoutASpectrogramTheAmplitudesKeepTheirTableValues) {
    TracingAnalysis analysis = KnownAnalysis();
    analysis.spectrogram = Spectrogram{};
    analysis.spectrogram.columns = kWidth;
    analysis.spectrogram.rows = kRows;
    analysis.spectrogram.formants.assign(kWidth, FormantColumn{});
    analysis.pitch = PitchTrack{};
    for (int c = 0; c < kColumns; ++c) doc.table.SetCellValue(c, Row("a2f"), c);
    LoadSlotsFromTable(doc.table, slots);
    ASSERT_EQ(EnterAllData(doc, analysis, slots), EnterAllDataOutcome::Written);
    for (int c = 0; c < kColumns; ++c) EXPECT_EQ(doc.table.GetCellValue(c, Row("a2f")), c);
    // No formants and no pitch: every track is 0, raised to each row's minimum.
    EXPECT_EQ(RowValues("f0"), std::vector<double>(kColumns, 500));
    EXPECT_EQ(RowValues("f1"), std::vector<double>(kColumns, 200));
}

}  // namespace
}  // namespace larkspur
