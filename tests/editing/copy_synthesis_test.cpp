// Copy synthesis: the source amplitudes and F0 it writes, from the level kernels up to a
// recording made by our own engine with known voiced and silent stretches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "analysis/copy_formants.h"
#include "analysis/copy_levels.h"
#include "analysis/track_slots.h"
#include "audio/document_open.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "editing/traced_tracks.h"
#include "synthesis/klatt_engine.h"
#include "tests/analysis/test_signals.h"
#include "tests/editing/copy_test_support.h"

namespace larkspur {
namespace {

std::vector<double> SineBlock(double rate, std::size_t n, double frequency, double amplitude) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate);
    }
    return x;
}

TEST(CopySynthesisLevels, BlockAndHighBandLevelsFollowTheSignalsPower) {
    // A sine of amplitude A has a mean square of A^2 / 2.
    const auto low = SineBlock(11025, 1100, 500, 1000);
    EXPECT_NEAR(BlockLevelDb(low), 20 * std::log10(1000 / std::sqrt(2.0)), 0.01);
    EXPECT_LT(HighBandLevelDb(low, 11025, 2500), BlockLevelDb(low) - 30);
    const auto high = SineBlock(11025, 1100, 4000, 1000);
    EXPECT_NEAR(HighBandLevelDb(high, 11025, 2500), BlockLevelDb(high), 0.5);
    EXPECT_EQ(BlockLevelDb(std::vector<double>(100, 0.0)), 0.0);
    EXPECT_EQ(BlockLevelDb({}), 0.0);
    EXPECT_EQ(HighBandLevelDb({}, 11025, 2500), 0.0);
}

TEST(CopySynthesisAmplitudes, VoicedSilentFricativeAndAspiratedColumns) {
    const std::vector<ColumnSource> columns = {
        {true, 80, 40},   // the loudest, voiced: the default av
        {true, 70, 30},   // 10 dB quieter: 10 below the default
        {false, 30, 25},  // 50 dB below the loudest: silence
        {false, 65, 63},  // unvoiced, energy high up: frication
        {false, 65, 40},  // unvoiced, energy low down: aspiration
        {true, 0, 0},     // no level at all: silence whatever the voicing
        {true, 79.6, 0},  // rounded to the nearest dB
    };
    const SourceAmplitudes a = ComputeSourceAmplitudes(columns, 60, 0, 87);
    EXPECT_EQ(a.av, (std::vector<int>{60, 50, 0, 0, 0, 0, 60}));
    EXPECT_EQ(a.af, (std::vector<int>{0, 0, 0, 45, 0, 0, 0}));
    EXPECT_EQ(a.ah, (std::vector<int>{0, 0, 0, 0, 45, 0, 0}));
    // Clamped to the limits.
    const SourceAmplitudes tight = ComputeSourceAmplitudes(columns, 60, 55, 58);
    EXPECT_EQ(tight.av[0], 58);
    EXPECT_EQ(tight.av[1], 55);
    EXPECT_EQ(tight.av[2], 55);
}

// A whispered vowel keeps 40 % of its power above 2.5 kHz (4 dB below its whole level): it is
// aspiration, which the cascade shapes with its formants; a fricative with 60 % up there is
// frication.
TEST(CopySynthesisAmplitudes, AWhisperedVowelIsAspirationAndAFricativeFrication) {
    const std::vector<ColumnSource> columns = {
        {true, 80, 40},   // the loudest, voiced
        {false, 70, 66},  // whispered vowel
        {false, 70, 68},  // fricative
    };
    const SourceAmplitudes a = ComputeSourceAmplitudes(columns, 60, 0, 87);
    EXPECT_EQ(a.ah, (std::vector<int>{0, 50, 0}));
    EXPECT_EQ(a.af, (std::vector<int>{0, 0, 50}));
}

// Voiced stretches of one or two columns are the pitch track's stray decisions; three and
// more are voice.
TEST(CopySynthesisF0, VoicedStretchesShorterThanThreeColumnsAreDropped) {
    const std::vector<bool> before = {true, false, true,  true,  false, true,
                                      true, true,  false, false, true};
    const std::vector<bool> after = {false, false, false, false, false, true,
                                     true,  true,  false, false, false};
    std::vector<ColumnSource> columns(before.size());
    for (std::size_t i = 0; i < before.size(); ++i) columns[i] = {before[i], 60, 0};
    DropShortVoicedStretches(columns);
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(columns[i].voiced, after[i]) << "column " << i;
        EXPECT_EQ(columns[i].levelDb, 60) << "column " << i;
    }
}

// The last glottal period's ringing after a voiced stretch falls by more than kRingingFallDb
// a column; those columns are silenced, a quieter voiced column or a new rise is not.
TEST(CopySynthesisLevels, RingingTailsAfterVoiceAreSilencedAndNothingElse) {
    std::vector<ColumnSource> columns = {
        {true, 70, 0},   // voice
        {true, 52, 0},   // 18 dB down: ringing, though the pitch track calls it voiced
        {false, 35, 0},  // 17 dB down again: still ringing
        {false, 30, 0},  // 5 dB down: a sound of its own
        {true, 60, 0},   // voice again
        {true, 50, 0},   // 10 dB down: a quieter voiced column
        {false, 20, 0},  // 30 dB down: ringing
        {false, 40, 0},  // a rise: kept
    };
    SilenceRingingTails(columns);
    const std::vector<double> level = {70, 0, 0, 30, 60, 50, 0, 40};
    const std::vector<bool> voiced = {true, false, false, false, true, true, false, false};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].levelDb, level[i]) << "column " << i;
        EXPECT_EQ(columns[i].voiced, voiced[i]) << "column " << i;
    }
}

TEST(CopySynthesisF0, UnvoicedColumnsHoldTheNextVoicedValueAndTheEndHoldsTheLast) {
    std::vector<int> f0 = {0, 0, 120, 0, 0, 130, 0, 0};
    const std::vector<bool> voiced = {false, false, true, false, false, true, false, false};
    HoldF0AcrossUnvoiced(f0, voiced);
    EXPECT_EQ(f0, (std::vector<int>{120, 120, 120, 130, 130, 130, 130, 130}));
    std::vector<int> none = {0, 5, 0};
    HoldF0AcrossUnvoiced(none, {false, false, false});
    EXPECT_EQ(none, (std::vector<int>{0, 5, 0}));
}

// 100 columns of 10 ms: silence, a vowel at 120 Hz, silence, a vowel at 150 Hz, silence.
struct Stretch {
    int from, to;  // columns [from, to)
    double f0;     // Hz, 0 = silent
};
constexpr Stretch kStretches[] = {
    {0, 20, 0}, {20, 50, 120}, {50, 65, 0}, {65, 90, 150}, {90, 100, 0}};
constexpr int kColumns = 100;

std::vector<std::uint8_t> SynthesizedRecording() {
    CLarkspurDoc doc;
    doc.currentChannel.fileLengthMs = 10.0 * kColumns;
    doc.currentChannel.columnCount = kColumns;
    doc.table.Rebuild(kColumns, doc.currentChannel.parameters, true);
    const int f0Row = CellTable::FindParameterRow("f0");
    const int avRow = CellTable::FindParameterRow("av");
    for (const Stretch& s : kStretches) {
        for (int c = s.from; c < s.to; ++c) {
            doc.table.SetCellValue(c, f0Row, s.f0 > 0 ? s.f0 * 10 : 1000);
            doc.table.SetCellValue(c, avRow, s.f0 > 0 ? 60 : 0);
        }
    }
    CKlattEngine engine;
    RunSynthesis(doc, engine);
    return CWave::WriteWave(
        std::span<const std::int16_t>(doc.currentChannel.samples.data(),
                                      static_cast<std::size_t>(doc.currentChannel.sampleCount)),
        11025);
}

TEST(CopySynthesis, TheCopyIsSilentWhereTheRecordingIsAndVoicedAtItsF0) {
    const std::vector<std::uint8_t> wave = SynthesizedRecording();
    CLarkspurDoc doc;
    doc.settings.pitchMethod = 1;  // autocorrelation
    ASSERT_TRUE(ReadAudioFile(doc, std::span<const std::uint8_t>(wave)));
    doc.table.Rebuild(doc.currentChannel.columnCount, doc.currentChannel.parameters, true);
    ASSERT_EQ(doc.table.ColumnCount(), kColumns);
    TracingAnalysis analysis;
    ASSERT_TRUE(SetUpTracing(doc, 800, 500, analysis));
    TrackSlots slots;
    slots.Reset(doc.table.ColumnCount());
    LoadSlotsFromTable(doc.table, slots);
    doc.currentChannel.tableChanged = false;
    ASSERT_EQ(CopySynthesis(doc, analysis, slots), EnterAllDataOutcome::Written);
    EXPECT_TRUE(doc.currentChannel.tableChanged);
    EXPECT_TRUE(doc.modified);

    const int f0Row = CellTable::FindParameterRow("f0");
    const int avRow = CellTable::FindParameterRow("av");
    // Columns within two of a change hold frames that straddle it; the rest must be exact.
    constexpr int kMargin = 2;
    for (const Stretch& s : kStretches) {
        for (int c = s.from + kMargin; c < s.to - kMargin; ++c) {
            const double av = doc.table.GetCellValue(c, avRow);
            if (s.f0 == 0) {
                EXPECT_EQ(av, 0) << "column " << c;
            } else {
                EXPECT_GT(av, 40) << "column " << c;
                EXPECT_NEAR(doc.table.GetCellValue(c, f0Row) / 10, s.f0, 0.05 * s.f0)
                    << "column " << c;
            }
        }
    }
    // Plain Enter All Data leaves av where the table had it.
    CLarkspurDoc plain;
    ASSERT_TRUE(ReadAudioFile(plain, std::span<const std::uint8_t>(wave)));
    plain.table.Rebuild(plain.currentChannel.columnCount, plain.currentChannel.parameters, true);
    TracingAnalysis plainAnalysis;
    ASSERT_TRUE(SetUpTracing(plain, 800, 500, plainAnalysis));
    TrackSlots plainSlots;
    plainSlots.Reset(plain.table.ColumnCount());
    LoadSlotsFromTable(plain.table, plainSlots);
    ASSERT_EQ(EnterAllData(plain, plainAnalysis, plainSlots), EnterAllDataOutcome::Written);
    EXPECT_EQ(plain.table.GetCellValue(5, avRow), 60);
}

TEST(CopySynthesisLevels, VoicedAvFollowsTheRecordedLevelWithinItsLimits) {
    // Synthesized minus recorded: 5, 5, 15 (10 too loud), -5 (10 too quiet); median 5.
    std::vector<int> av = {50, 50, 50, 50, 50, 0};
    const std::vector<double> synthesized = {65, 65, 75, 55, 99, 0};
    const std::vector<double> recorded = {60, 60, 60, 60, 60, 0};
    const std::vector<bool> voiced = {true, true, true, true, false, false};
    CorrectVoicedAv(av, synthesized, recorded, voiced, 20, 87);
    EXPECT_EQ(av, (std::vector<int>{50, 50, 43, 57, 50, 0}));
    std::vector<int> clamped = {25, 25, 25, 85};
    CorrectVoicedAv(clamped, std::vector<double>{60, 60, 90, 30},
                    std::vector<double>{60, 60, 60, 60}, {true, true, true, true}, 20, 87);
    EXPECT_EQ(clamped, (std::vector<int>{25, 25, 20, 87}));
}

// Fricative and aspiration columns follow the recording against the vowels' typical excess;
// without vowels they take the recording's own level.
TEST(CopySynthesisLevels, NoiseAmplitudesFollowTheRecordedLevel) {
    struct Case {
        const char* what;
        std::vector<int> av, ah, af;
        std::vector<double> synthesized, recorded;
        std::vector<int> ah_after, af_after;
    };
    const Case cases[] = {
        // Vowels 5 dB too loud set the scale: af 10 dB too loud on it, ah 10 dB too quiet,
        // a silent column untouched.
        {"with vowels",
         {50, 50, 0, 0, 0},
         {0, 0, 0, 40, 0},
         {0, 0, 40, 0, 0},
         {65, 65, 75, 55, 0},
         {60, 60, 60, 60, 0},
         {0, 0, 0, 47, 0},
         {0, 0, 33, 0, 0}},
        // A whisper: 30 dB below the recording, each moves up by 0.7 x 30, within the limits.
        {"without vowels",
         {0, 0, 0},
         {50, 0, 80},
         {0, 40, 0},
         {30, 30, 30},
         {60, 60, 60},
         {71, 0, 87},
         {0, 61, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int> ah = c.ah, af = c.af;
        std::vector<bool> voiced(c.av.size());
        for (std::size_t i = 0; i < voiced.size(); ++i) voiced[i] = c.av[i] > 0;
        CorrectNoiseAmplitudes(ah, af, c.synthesized, c.recorded, voiced, 20, 87);
        EXPECT_EQ(ah, c.ah_after) << c.what;
        EXPECT_EQ(af, c.af_after) << c.what;
    }
}

// Two vowels of our engine with known formants and a 10 dB step in av between them: the copy
// has their F1 ... F3 in the voiced columns, and its synthesis keeps the step in level.
TEST(CopySynthesis, TheCopyHasTheRecordingsFormantsAndLevels) {
    struct Vowel {
        int from, to;
        double f0, av;
        double formants[3];
    };
    const Vowel vowels[] = {{10, 45, 110, 60, {700, 1200, 2600}},
                            {55, 90, 120, 50, {420, 2200, 2900}}};
    CLarkspurDoc source;
    source.currentChannel.fileLengthMs = 10.0 * kColumns;
    source.currentChannel.columnCount = kColumns;
    source.table.Rebuild(kColumns, source.currentChannel.parameters, true);
    const int avRow = CellTable::FindParameterRow("av");
    const int f0Row = CellTable::FindParameterRow("f0");
    const int rows[] = {CellTable::FindParameterRow("f1"), CellTable::FindParameterRow("f2"),
                        CellTable::FindParameterRow("f3")};
    for (int c = 0; c < kColumns; ++c) source.table.SetCellValue(c, avRow, 0);
    for (const Vowel& v : vowels) {
        for (int c = v.from; c < v.to; ++c) {
            source.table.SetCellValue(c, avRow, v.av);
            source.table.SetCellValue(c, f0Row, v.f0 * 10);
            for (int k = 0; k < 3; ++k) source.table.SetCellValue(c, rows[k], v.formants[k]);
        }
    }
    CKlattEngine engine;
    RunSynthesis(source, engine);
    const std::vector<std::uint8_t> wave = CWave::WriteWave(
        std::span<const std::int16_t>(source.currentChannel.samples.data(),
                                      static_cast<std::size_t>(source.currentChannel.sampleCount)),
        11025);

    CLarkspurDoc doc;
    ASSERT_TRUE(testing::CopyRecordingIntoTable(doc, wave));

    constexpr int kMargin = 6;  // the mean smoothing reaches four columns into a transition
    double level[2] = {0, 0};
    CKlattEngine copyEngine;
    RunSynthesis(doc, copyEngine);
    const SignalView copy = SignalView::Of(doc.currentChannel);
    for (int v = 0; v < 2; ++v) {
        const Vowel& vowel = vowels[v];
        std::vector<double> samples;
        for (int c = vowel.from + kMargin; c < vowel.to - kMargin; ++c) {
            EXPECT_GT(doc.table.GetCellValue(c, avRow), 0) << c;
            for (int k = 0; k < 3; ++k) {
                const double tolerance = (k == 0 ? 0.12 : 0.06) * vowel.formants[k];
                EXPECT_NEAR(doc.table.GetCellValue(c, rows[k]), vowel.formants[k], tolerance)
                    << "column " << c << " F" << k + 1;
            }
            for (int i = 0; i < 110; ++i) samples.push_back(copy.At(c * 110LL + i));
        }
        level[v] = BlockLevelDb(samples);
    }
    // The recording's stretches differ by the 10 dB of av and by what their formants give; the
    // copy has the same formants, so it must keep the recording's difference. Correcting the
    // formants moves the levels by about a dB and a half; the copy matches them again
    // afterwards, so the difference holds to within one (without the second matching: 1.5 dB).
    const SignalView original = SignalView::Of(doc.recordingChannel);
    double recorded[2] = {0, 0};
    for (int v = 0; v < 2; ++v) {
        std::vector<double> samples;
        for (int c = vowels[v].from + kMargin; c < vowels[v].to - kMargin; ++c) {
            for (int i = 0; i < 110; ++i) samples.push_back(original.At(c * 110LL + i));
        }
        recorded[v] = BlockLevelDb(samples);
    }
    EXPECT_NEAR(level[0] - level[1], recorded[0] - recorded[1], 1.0);

    // Analysed alike, the copy reads as the recording: its median F1 ... F3 over each vowel's
    // inner columns lie within 2 % of the recording's.
    const std::vector<bool> all(kColumns, true);
    const FormantQuad highest = {1300, 3000, 4999, 4999};
    const auto ofRecording = CopyFormantTracks(original, kColumns, 10, all, highest);
    const auto ofCopy = CopyFormantTracks(copy, kColumns, 10, all, highest);
    for (const Vowel& vowel : vowels) {
        for (std::size_t k = 0; k < 3; ++k) {
            std::vector<double> a, b;
            for (int c = vowel.from + kMargin; c < vowel.to - kMargin; ++c) {
                a.push_back(ofRecording[static_cast<std::size_t>(c)][k]);
                b.push_back(ofCopy[static_cast<std::size_t>(c)][k]);
            }
            std::nth_element(a.begin(), a.begin() + a.size() / 2, a.end());
            std::nth_element(b.begin(), b.begin() + b.size() / 2, b.end());
            EXPECT_NEAR(b[b.size() / 2], a[a.size() / 2], 0.02 * a[a.size() / 2])
                << "vowel from " << vowel.from << " F" << k + 1;
        }
    }
}

// The copy takes the recording's formant bandwidths, within the limits that keep its voicing
// periodic: a vowel with wide F1 and F2 gets wide b2 and b1 at least the lowest limit, one with
// narrow resonances bandwidths near the lowest limit (not the table's narrower defaults).
TEST(CopySynthesis, TheCopyTakesTheRecordingsBandwidthsWithinLimits) {
    struct Case {
        double b1, b2;                 // the recording's
        double lowest[2], highest[2];  // what the copy's median b1, b2 must lie within
    };
    // The analysis reads F1's bandwidth low (about 75 Hz for 140), F2's close to the truth.
    const Case cases[] = {{140, 140, {80, 120}, {100, 150}}, {40, 40, {80, 80}, {80, 100}}};
    for (const Case& k : cases) {
        CLarkspurDoc source;
        source.currentChannel.fileLengthMs = 10.0 * kColumns;
        source.currentChannel.columnCount = kColumns;
        source.table.Rebuild(kColumns, source.currentChannel.parameters, true);
        const int b1 = CellTable::FindParameterRow("b1");
        const int b2 = CellTable::FindParameterRow("b2");
        for (int c = 0; c < kColumns; ++c) {
            source.table.SetCellValue(c, CellTable::FindParameterRow("f0"), 1100);
            source.table.SetCellValue(c, b1, k.b1);
            source.table.SetCellValue(c, b2, k.b2);
        }
        CKlattEngine engine;
        RunSynthesis(source, engine);
        const std::vector<std::uint8_t> wave =
            CWave::WriteWave(std::span<const std::int16_t>(
                                 source.currentChannel.samples.data(),
                                 static_cast<std::size_t>(source.currentChannel.sampleCount)),
                             11025);
        CLarkspurDoc doc;
        ASSERT_TRUE(testing::CopyRecordingIntoTable(doc, wave));
        const int rows[] = {b1, b2};
        for (int r = 0; r < 2; ++r) {
            std::vector<double> values;
            for (int c = 10; c < kColumns - 10; ++c) {
                values.push_back(doc.table.GetCellValue(c, rows[r]));
            }
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            const double median = values[values.size() / 2];
            EXPECT_GE(median, k.lowest[r]) << "b" << r + 1 << " of a recording's " << k.b1;
            EXPECT_LE(median, k.highest[r]) << "b" << r + 1 << " of a recording's " << k.b1;
        }
    }
}

}  // namespace
}  // namespace larkspur
