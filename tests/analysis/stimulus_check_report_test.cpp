// The texts of a stimulus check that the batch tool prints and the desktop program shows, and
// the progress the check reports while it measures.
#include "analysis/stimulus_check_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/stimulus_check.h"
#include "document/larkspur_doc.h"
#include "document/progress.h"
#include "document/synthesis_run.h"
#include "synthesis/klatt_engine.h"
#include "synthesis/parameter_set.h"

namespace larkspur {
namespace {

CheckedColumn Column(int column, double timeMs, bool voiced, std::array<double, 4> asked,
                     std::array<double, 4> measured) {
    return CheckedColumn{column, timeMs, voiced, asked, measured, {}};
}

// Asked values print with as few digits as they need (12.5, 124.8, 730), while measurements have
// exactly one decimal, so a measured zero is "0.0". The unvoiced column still gets a full row.
TEST(StimulusCheckTable, FieldsAreTheShortestExactAskedValuesAndOneDecimalMeasurements) {
    StimulusCheck check;
    // The second column covers the rounding: 690.04 becomes 690.0 and 1083.96 becomes 1084.0. Its
    // measured f0 is negative zero, which has to lose its sign and print as "0.0".
    check.columns = {
        Column(0, 0, false, {125, 730, 1090, 2440}, {0, 0, 0, 0}),
        Column(1, 12.5, true, {124.8, 730, 1090, 2440}, {-0.0, 690.04, 1083.96, 2446})};
    EXPECT_EQ(CheckTableTsv(check),
              "column\ttime_ms\tvoiced\tf0_table\tf0_measured\tf1_table\tf1_measured\t"
              "f2_table\tf2_measured\tf3_table\tf3_measured\n"
              "0\t0\t0\t125\t0.0\t730\t0.0\t1090\t0.0\t2440\t0.0\n"
              "1\t12.5\t1\t124.8\t0.0\t730\t690.0\t1090\t1084.0\t2440\t2446.0\n");
    const std::vector<std::string> header = CheckTableHeader();
    // Eleven is column, time and voiced plus four pairs of asked and measured values. It is an
    // ASSERT because the next line indexes the vector.
    ASSERT_EQ(header.size(), 11u);
    EXPECT_EQ(header[kCheckVoicedField], "voiced");
    EXPECT_EQ(CheckColumnFields(check.columns[1])[kCheckVoicedField], "1");

    StimulusCheck none;
    // Without columns the first line break is also the last character, so the text is the header
    // line alone.
    EXPECT_EQ(CheckTableTsv(none).find('\n'), CheckTableTsv(none).size() - 1);
}

// The count after "over 10 %:" and the list in brackets are separate: the list disappears at zero
// and is cut after twenty entries, but the count stays exact.
TEST(StimulusCheckSummary, ListsAtMostTwentyColumnsOverTenPercent) {
    TrackErrorSummary summary;
    summary.compared = 48;
    summary.medianErrorHz = 12.34;
    summary.medianErrorPercent = 1.55;
    EXPECT_EQ(CheckSummaryLine(1, summary),
              "f1: median error 12.3 Hz (1.6 %) over 48 voiced columns; over 10 %: 0");
    summary.columnsOverTenPercent = {3, 7};
    EXPECT_EQ(
        CheckSummaryLine(2, summary),
        "f2: median error 12.3 Hz (1.6 %) over 48 voiced columns; over 10 %: 2 (columns 3, 7)");
    summary.columnsOverTenPercent.clear();
    // Exactly twenty entries is the boundary at which the list is still complete and has no
    // ellipsis.
    for (int c = 0; c < 20; ++c) summary.columnsOverTenPercent.push_back(c);
    const std::string twenty = CheckSummaryLine(0, summary);
    EXPECT_TRUE(
        twenty.ends_with("over 10 %: 20 (columns 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, "
                         "12, 13, 14, 15, 16, 17, 18, 19)"))
        << twenty;
    // One entry more: the count rises to 21, the list still ends at 19 and ", ..." stands for the
    // rest.
    summary.columnsOverTenPercent.push_back(20);
    const std::string cut = CheckSummaryLine(0, summary);
    EXPECT_TRUE(
        cut.ends_with("over 10 %: 21 (columns 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "
                      "13, 14, 15, 16, 17, 18, 19, ...)"))
        << cut;

    // A default summary gets a sentence of its own instead of medians of zero over no columns.
    EXPECT_EQ(CheckSummaryLine(3, TrackErrorSummary{}),
              "f3: nothing measured in the voiced columns");
}

// The median error and its percentage of the asked value, over voiced columns with both
// values only; a column over 10 % is listed.
TEST(StimulusCheckSummary, MediansArePercentagesOfTheAskedValue) {
    StimulusCheck check;
    check.columns = {Column(0, 0, true, {100, 500, 1000, 2000}, {110, 500, 1100, 2000}),
                     Column(1, 10, true, {100, 500, 1000, 2000}, {104, 520, 1000, 0}),
                     Column(2, 20, true, {200, 500, 1000, 2000}, {202, 525, 1010, 2100}),
                     Column(3, 30, false, {100, 500, 1000, 2000}, {300, 900, 2000, 4000})};
    SummarizeCheck(check);
    EXPECT_EQ(check.tracks[0].compared, 3);
    EXPECT_DOUBLE_EQ(check.tracks[0].medianErrorHz, 4);       // errors 10, 4, 2
    EXPECT_DOUBLE_EQ(check.tracks[0].medianErrorPercent, 4);  // 10 %, 4 %, 1 %
    EXPECT_EQ(check.tracks[0].columnsOverTenPercent, std::vector<int>{});
    EXPECT_DOUBLE_EQ(check.tracks[1].medianErrorPercent, 4);  // 0 %, 4 %, 5 %
    EXPECT_DOUBLE_EQ(check.tracks[2].medianErrorPercent, 1);  // 10 %, 0 %, 1 %
    EXPECT_EQ(check.tracks[3].compared, 2);                   // nothing measured in column 1
    EXPECT_DOUBLE_EQ(check.tracks[3].medianErrorPercent, 5);  // 0 %, 5 %: the upper middle
    check.columns[0].measured[0] = 111;
    SummarizeCheck(check);
    EXPECT_EQ(check.tracks[0].columnsOverTenPercent, std::vector<int>{0});
}

// A column is voiced when its av is above 10, so av 10 itself is unvoiced.
TEST(StimulusCheckColumns, VoicingStartsAboveAnAvOfTen) {
    CLarkspurDoc doc;
    doc.table.Rebuild(3, doc.currentChannel.parameters, true);
    doc.table.SetCellValue(0, kAv, 10);
    doc.table.SetCellValue(1, kAv, 11);
    doc.table.SetCellValue(2, kAv, 9);
    doc.table.SetCellValue(1, kF0, 1235);
    const std::vector<CheckedColumn> columns = AskedColumns(doc);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_FALSE(columns[0].voiced);
    EXPECT_TRUE(columns[1].voiced);
    EXPECT_FALSE(columns[2].voiced);
    EXPECT_DOUBLE_EQ(columns[1].asked[0], 123.5);  // f0 in hertz
    EXPECT_DOUBLE_EQ(columns[1].timeMs, doc.currentChannel.intervalMs);
}

// The voice-quality rows a table sets away from their defaults are reported beside the
// measured tracks: a TSV column each and a line of what the voiced columns ask.
TEST(StimulusCheckVoiceQuality, RowsSetAwayFromTheirDefaultsAreReported) {
    CLarkspurDoc doc;
    doc.table.Rebuild(4, doc.currentChannel.parameters, true);
    for (int c = 0; c < 4; ++c) doc.table.SetCellValue(c, kAv, 60);
    doc.table.SetCellValue(3, kAv, 0);
    EXPECT_TRUE(VoiceQualityRowsInUse(doc).empty());
    const double di[] = {10, 20, 30, 90};  // the last column is unvoiced
    for (int c = 0; c < 4; ++c) doc.table.SetCellValue(c, kDi, di[c]);
    for (int c = 0; c < 4; ++c) doc.table.SetCellValue(c, kFl, 5);
    doc.table.SetCellValue(1, kFtp, 1000);  // any column counts
    const std::vector<int> rows = VoiceQualityRowsInUse(doc);
    ASSERT_EQ(rows, (std::vector<int>{kFl, kDi, kFtp}));

    StimulusCheck check;
    check.voiceQualityRows = rows;
    check.columns = AskedColumns(doc, rows);
    ASSERT_EQ(check.columns[1].voiceQuality, (std::vector<double>{5, 20, 1000}));
    const std::string tsv = CheckTableTsv(check);
    const std::string header = tsv.substr(0, tsv.find('\n'));
    EXPECT_TRUE(header.ends_with("\tf3_measured\tfl_table\tdi_table\tftp_table")) << header;
    EXPECT_EQ(CheckTableHeader(check).size(), 14u);
    EXPECT_TRUE(CheckColumnFields(check.columns[2]).back() == "2150");
    EXPECT_EQ(CheckVoiceQualityLine(0, check),
              "fl: 5 in the table in 3 voiced columns; not measured");
    EXPECT_EQ(CheckVoiceQualityLine(1, check),
              "di: 20 in the table (median of 3 voiced columns; 10 to 30); not measured");
    EXPECT_EQ(CheckVoiceQualityLine(2, check),
              "ftp: 2150 in the table (median of 3 voiced columns; 1000 to 2150); not measured");
}

std::vector<CheckedColumn> AskedF0(std::vector<double> hz, bool voiced = true) {
    std::vector<CheckedColumn> columns;
    for (const double f0 : hz)
        columns.push_back(Column(static_cast<int>(columns.size()), 0, voiced, {f0, 500, 1500, 2500},
                                 {0, 0, 0, 0}));
    return columns;
}

// The check's pitch range follows the F0 the voiced columns ask for, whatever the settings'
// range: the floor and the ceiling half as far again below and above it (so that neither a
// creaky 66 Hz nor a child's 400 Hz lies outside, and neither the half nor the double of the
// asked F0 lies inside), the ceiling at a whole number of tenths of a sample's lag, and the
// window holding three periods of the lowest asked F0, within the longest transform.
TEST(StimulusCheckPitchRange, FollowsTheTablesOwnF0) {
    const double rate = 11025;
    PitchOptions settings;
    settings.rangeLowHz = 75;
    settings.rangeHighHz = 500;
    settings.windowMs = 35;
    struct Case {
        std::vector<double> f0;
        double windowMs;  // the window expected, 0: at least the settings' window
    };
    const Case cases[] = {
        {{66, 68, 70, 69}, 1000.0 * 3 / 66},
        {{100, 125, 120}, 0},
        {{400, 420}, 0},
        {{20, 22}, 1000.0 * 3 / 20},
        {{5}, 1000.0 * (kLargestPitchTransform - 1) / rate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f0.front());
        const PitchOptions fitted = CheckPitchOptions(settings, AskedF0(c.f0), rate);
        const auto [low, high] = std::minmax_element(c.f0.begin(), c.f0.end());
        // The floor stays where the longest transform holds a period of it.
        const double measurable = rate / kLargestPitchTransform * 2;
        EXPECT_LE(fitted.rangeLowHz, std::max(*low / kCheckPitchMargin, measurable + 1));
        EXPECT_GT(fitted.rangeLowHz, *low / 2);
        EXPECT_GE(fitted.rangeLowHz, measurable);
        EXPECT_GE(fitted.rangeHighHz, *high * kCheckPitchMargin);
        EXPECT_LT(fitted.rangeHighHz, *high * 2);
        EXPECT_EQ(fitted.rangeHighHz, std::ceil(*high * kCheckPitchMargin));
        if (c.windowMs > 0)
            EXPECT_NEAR(fitted.windowMs, c.windowMs, 1e-9);
        else
            EXPECT_EQ(fitted.windowMs, settings.windowMs);
        EXPECT_EQ(fitted.method, settings.method);
        EXPECT_EQ(fitted.deviationHz, settings.deviationHz);
    }
    // Without a voiced column asking for an F0 the settings stand.
    for (const auto& columns : {AskedF0({120, 130}, false), AskedF0({0, 0}), AskedF0({})}) {
        const PitchOptions kept = CheckPitchOptions(settings, columns, rate);
        EXPECT_EQ(kept.rangeLowHz, 75);
        EXPECT_EQ(kept.rangeHighHz, 500);
        EXPECT_EQ(kept.windowMs, 35);
    }
}

// Counts the calls and keeps the kinds in order of arrival, so a test can tell both which phases
// ran and in what sequence.
class RecordedProgress final : public ProgressSink {
  public:
    void Begin(ProgressKind kind) override { begun.push_back(kind); }
    void Step(int, int) override { ++steps; }
    void End() override { ++ended; }
    std::vector<ProgressKind> begun;
    int steps = 0;
    int ended = 0;
};

TEST(StimulusCheckProgress, ThePitchAndTheSpectrogramWorkAreShownInTurn) {
    CLarkspurDoc doc;
    // The table is built from the channel before the synthesis runs, and the check comes last
    // because it compares the table with the synthesized sound.
    doc.table.Rebuild(doc.currentChannel.columnCount, doc.currentChannel.parameters, true);
    CKlattEngine engine;
    RunSynthesis(doc, engine);
    RecordedProgress progress;
    const StimulusCheck shown = CheckStimulus(doc, 1, &progress);
    // Comparing the whole vector fixes the order and also rules out a repeated or third phase. The
    // two End calls below match the two Begin calls.
    EXPECT_EQ(progress.begun,
              (std::vector<ProgressKind>{ProgressKind::Pitch, ProgressKind::Spectrogram}));
    EXPECT_EQ(progress.ended, 2);
    // The number of steps is left open; it is enough that some were reported.
    EXPECT_GT(progress.steps, 0);
    EXPECT_EQ(CheckVoicedColumnsText(shown), std::to_string(shown.voicedColumns) +
                                                 " voiced columns of " +
                                                 std::to_string(doc.table.ColumnCount()));
    // The same numbers without a progress window.
    const StimulusCheck silent = CheckStimulus(doc, 1);
    EXPECT_EQ(CheckTableTsv(silent), CheckTableTsv(shown));
}

}  // namespace
}  // namespace larkspur
