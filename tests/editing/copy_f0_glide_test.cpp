// The copy's F0 follows a fast-moving voice: the periods the synthesizer starts in each column
// take the recording's F0 over their own span, so a creak-like F0 that moves by a tenth or more
// per 10 ms sounds at the recording's F0 in the copy, measured on both by the same track.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "analysis/copy_pitch.h"
#include "analysis/tracing.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "synthesis/klatt_engine.h"
#include "tests/editing/copy_test_support.h"

namespace larkspur {
namespace {

constexpr int kColumns = 80;

// The doc's table synthesized, as WAVE bytes.
std::vector<std::uint8_t> Synthesized(CLarkspurDoc& doc) {
    CKlattEngine engine;
    RunSynthesis(doc, engine);
    return CWave::WriteWave(
        std::span<const std::int16_t>(doc.currentChannel.samples.data(),
                                      static_cast<std::size_t>(doc.currentChannel.sampleCount)),
        11025);
}

// 800 ms of a vowel whose F0 swings between meanHz - swingHz and meanHz + swingHz every
// periodColumns columns.
std::vector<std::uint8_t> SwingingRecording(double meanHz, double swingHz, double periodColumns) {
    CLarkspurDoc doc;
    doc.currentChannel.fileLengthMs = 10.0 * kColumns;
    doc.currentChannel.columnCount = kColumns;
    doc.table.Rebuild(kColumns, doc.currentChannel.parameters, true);
    for (int c = 0; c < kColumns; ++c) {
        const double hz = meanHz + swingHz * std::sin(2 * std::numbers::pi * c / periodColumns);
        doc.table.SetCellValue(c, kF0, std::round(10 * hz));
        doc.table.SetCellValue(c, kAv, 60);
    }
    return Synthesized(doc);
}

// The autocorrelation track of a recording, as the tracing pane makes it.
std::vector<double> TrackOf(std::span<const std::uint8_t> wave) {
    CLarkspurDoc doc;
    doc.settings.pitchMethod = 1;
    EXPECT_TRUE(ReadAudioFile(doc, wave));
    doc.table.Rebuild(doc.currentChannel.columnCount, doc.currentChannel.parameters, true);
    TracingAnalysis analysis;
    EXPECT_TRUE(SetUpTracing(doc, 800, 500, analysis));
    return analysis.pitch.f0;
}

// The share of the steps (away from the ends) voiced in both tracks whose F0 agree within 5 %.
double AgreeingShare(const std::vector<double>& a, const std::vector<double>& b) {
    int both = 0, agree = 0;
    for (std::size_t i = 3; i + 3 < std::min(a.size(), b.size()); ++i) {
        if (a[i] <= 0 || b[i] <= 0) continue;
        ++both;
        if (std::abs(a[i] - b[i]) <= 0.05 * a[i]) ++agree;
    }
    return both > 0 ? static_cast<double>(agree) / both : 0.0;
}

struct Swing {
    double meanHz, swingHz, periodColumns;
};

// The share of agreeing steps of each swinging recording's copy, measured with the same track
// on both.
std::vector<double> CopiedShares(std::span<const Swing> swings) {
    std::vector<double> shares;
    for (const Swing& s : swings) {
        const std::vector<std::uint8_t> recording =
            SwingingRecording(s.meanHz, s.swingHz, s.periodColumns);
        CLarkspurDoc doc;
        EXPECT_TRUE(testing::CopyRecordingIntoTable(doc, recording));
        shares.push_back(AgreeingShare(TrackOf(recording), TrackOf(Synthesized(doc))));
    }
    return shares;
}

TEST(CopyF0, ACreakLikeLowVoiceIsCopiedCloserToItsF0) {
    // Low voices whose F0 swings by a sixth to a quarter within 30 to 60 ms, where a period
    // lasts most of a column: the track itself follows such a swing only roughly, and a copy
    // whose columns took the F0 of their middles agreed on 57 % of its steps.
    constexpr Swing kCreaks[] = {{95, 25, 6}, {100, 20, 12}, {90, 15, 8}};
    const std::vector<double> shares = CopiedShares(kCreaks);
    double mean = 0;
    for (double s : shares) mean += s / static_cast<double>(shares.size());
    EXPECT_GE(mean, 0.65) << shares[0] << " " << shares[1] << " " << shares[2];
}

TEST(CopyF0, HigherAndSlowerVoicesStayCopiedAtTheirF0) {
    constexpr Swing kVoices[] = {{180, 50, 7}, {200, 40, 10}, {120, 20, 40}};
    const std::vector<double> shares = CopiedShares(kVoices);
    for (std::size_t i = 0; i < shares.size(); ++i) {
        EXPECT_GE(shares[i], 0.97) << kVoices[i].meanHz << " +- " << kVoices[i].swingHz;
    }
}

TEST(CopyF0, PitchAtTimeReadsEachStepAtItsMiddle) {
    const std::vector<double> f0 = {100, 110, 0, 130, 140};
    const TimedPitchTrack track{f0, 0.01};
    EXPECT_DOUBLE_EQ(PitchAtTime(track, 0.005), 100);
    EXPECT_DOUBLE_EQ(PitchAtTime(track, 0.010), 105);  // between the first two middles
    EXPECT_DOUBLE_EQ(PitchAtTime(track, 0.002), 100);  // before the first middle
    EXPECT_DOUBLE_EQ(PitchAtTime(track, 0.020), 110);  // next to an unvoiced step
    EXPECT_DOUBLE_EQ(PitchAtTime(track, 0.030), 130);
    EXPECT_DOUBLE_EQ(PitchAtTime(track, 0.040), 135);
    EXPECT_DOUBLE_EQ(PitchAtTime(track, 0.0499), 140);
    EXPECT_DOUBLE_EQ(PitchAtTime(track, 0.060), 0);  // past the track
    EXPECT_DOUBLE_EQ(PitchAtTime(TimedPitchTrack{}, 0.01), 0);
}

TEST(CopyF0, ColumnsTakeTheF0OverThePeriodsTheyStart) {
    // A steady track gives every voiced column its value; unvoiced ones keep what they had.
    const std::vector<double> steady(20, 150.0);
    const std::vector<int> given(20, 140);
    std::vector<bool> voiced(20, true);
    voiced[5] = false;
    const std::vector<int> out =
        PeriodMatchedF0(TimedPitchTrack{steady, 0.01}, given, voiced, 0.01, 10000);
    for (std::size_t c = 0; c < out.size(); ++c) EXPECT_EQ(out[c], c == 5 ? 140 : 150) << c;

    // A 100 Hz voice whose period spans a whole column: each column's one period sounds mostly
    // in the next column, whose F0 it takes from a rising track.
    std::vector<double> rising(20);
    for (std::size_t i = 0; i < rising.size(); ++i) rising[i] = 100 + 2.0 * i;
    const std::vector<int> up =
        PeriodMatchedF0(TimedPitchTrack{rising, 0.01}, std::vector<int>(20, 100),
                        std::vector<bool>(20, true), 0.01, 10000);
    // The first period starts at 0 and has its middle at about 5 ms: the first step's F0.
    EXPECT_NEAR(up[0], 100, 1);
    for (std::size_t c = 1; c + 1 < up.size(); ++c) {
        EXPECT_GE(up[c], rising[c]) << c;
        EXPECT_LE(up[c], rising[c + 1] + 1) << c;
    }
}

}  // namespace
}  // namespace larkspur
