/*
 * Feeds synthetic tones, silence and resonant pulse trains to ComputeSpectrogram and checks that
 * the picture puts energy at the expected column and row. Levels are stored column by column, with
 * row 0 at the lowest frequency, and the strongest cell ends up equal to the dynamic range.
 * Smaller tests pin the pane split, the window scaling with sample rate, the rounding of formant
 * candidates and the lookup of a pixel's value. ViewOf only points at the samples, so each vector
 * must live at least as long as the call that reads it.
 */
#include "analysis/spectrogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "analysis/formants.h"
#include "analysis/spectrogram_frame.h"
#include "test_signals.h"

namespace larkspur {
namespace {

using testing::ResonantPulses;
using testing::Sine;
using testing::ViewOf;

SpectrogramOptions NoFormants() {
    SpectrogramOptions options;
    options.showFormants = false;
    return options;
}

TEST(SpectrogramGeometry, PitchBandTakesTwoSeventhsOfThePane) {
    // 700 / 7 = 100, so the pitch band takes 200 rows and the spectrogram the other 500; the two
    // heights add up to the pane.
    EXPECT_EQ(SpectrogramRows(700), 500);
    EXPECT_EQ(PitchBandHeight(700), 200);
    EXPECT_EQ(SpectrogramRows(300), 216);  // 2 * trunc(300 / 7) = 84
}

TEST(SpectrogramNormalisation, StrongestCellHoldsTheRangeAndTheFloorIsZero) {
    // The maximum 80 moves to 35, a shift of -45 for every cell: 79 becomes 34 and 45 lands
    // exactly on 0, while 44.5 and 10 would go negative and are held at 0.
    std::vector<double> levels = {80, 45, 44.5, 10, 79};
    NormaliseLevels(levels, 35);
    EXPECT_EQ(levels, (std::vector<double>{35, 0, 0, 0, 34}));
}

// The limit is tested from both sides with one picture: the refused call leaves ready false, and
// the accepted one then sets it.
TEST(Spectrogram, FewerThanOneHundredSamplesGiveNoPicture) {
    const std::vector<std::int16_t> short99 = Sine(11025, 99, 500);
    const std::vector<std::int16_t> enough = Sine(11025, 100, 500);
    Spectrogram picture;
    EXPECT_FALSE(
        ComputeSpectrogram(ViewOf(short99, 11025), NoFormants(), 20, 10, picture, nullptr));
    EXPECT_FALSE(picture.ready);
    EXPECT_TRUE(ComputeSpectrogram(ViewOf(enough, 11025), NoFormants(), 20, 10, picture, nullptr));
    EXPECT_TRUE(picture.ready);
}

TEST(Spectrogram, SilenceHoldsTheDynamicRangeInEveryCell) {
    const std::vector<std::int16_t> silence(2000, 0);
    Spectrogram picture;
    ASSERT_TRUE(
        ComputeSpectrogram(ViewOf(silence, 11025), SpectrogramOptions{}, 40, 30, picture, nullptr));
    // In pure silence all cells tie for the maximum, so each one is raised to 35 rather than
    // dropped to 0. Zero means far below the strongest cell, not silent.
    for (double level : picture.levels) ASSERT_EQ(level, 35.0);
    for (const FormantColumn& column : picture.formants) EXPECT_EQ(column, FormantColumn{});
}

TEST(Spectrogram, ColumnFramesStartAtTheColumnSpacingAndReadOnePastTheFrame) {
    // 10000 samples over 500 columns: column i starts at sample 20 i and its 64-point frame
    // with pre-emphasis reads samples 20 i ... 20 i + 64. A burst from sample 1064 on is first
    // seen by column 50 (which reads sample 1064 as its x[N]), not by column 49.
    std::vector<std::int16_t> samples(10000, 0);
    const std::vector<std::int16_t> tone = Sine(11025, 10000, 1500);
    // Copying to the same index keeps the sine's phase. Sample 1064 is then close to -10000, so
    // the single sample that column 50 sees of the burst is a strong one.
    std::copy(tone.begin() + 1064, tone.end(), samples.begin() + 1064);
    SpectrogramOptions options = NoFormants();
    options.dynamicRangeDb = 120;  // keep the faint edge of the burst above the floor
    Spectrogram picture;
    ASSERT_TRUE(ComputeSpectrogram(ViewOf(samples, 11025), options, 500, 100, picture, nullptr));
    // Silent frames sit at the 0 dB level of a zero spectrum, as column 0 does.
    const double silent = picture.ColumnMaximum(0);
    // Column 49 reads samples 980 to 1044, all zero like those of column 0, so exact equality
    // holds.
    EXPECT_EQ(picture.ColumnMaximum(49), silent);
    EXPECT_GT(picture.ColumnMaximum(50), silent + 10);
    EXPECT_GT(picture.ColumnMaximum(400), silent + 50);
}

TEST(Spectrogram, ASineLandsOnTheRowOfItsFrequency) {
    // 500 rows up to 5000 Hz: 10 Hz per row, so 1200 Hz is row 120.
    const std::vector<std::int16_t> tone = Sine(11025, 11025, 1200);
    SpectrogramOptions options = NoFormants();
    // 256 points put the transform's bins about 43 Hz apart, some 4 rows, against 172 Hz for 64
    // points. The bin nearest 1200 Hz is number 28 at about 1206 Hz, within the two rows allowed.
    options.windowPoints = 256;
    Spectrogram picture;
    ASSERT_TRUE(ComputeSpectrogram(ViewOf(tone, 11025), options, 50, 500, picture, nullptr));
    double strongest = 0;
    // Columns start 220.5 samples apart, so the last one starts near 10804 and its 256-point frame
    // runs past the 11025 samples; it is left out.
    for (int c = 0; c < picture.columns - 1; ++c) {
        const double* column = picture.Column(c);
        const int peak = static_cast<int>(std::max_element(column, column + picture.rows) - column);
        EXPECT_NEAR(peak, 120, 2) << "column " << c;
        strongest = std::max(strongest, picture.ColumnMaximum(c));
    }
    // Only the strongest cell of the whole picture must reach 35; single columns may peak lower.
    EXPECT_EQ(strongest, 35.0);
}

// The window's points count at 11025 Hz; at other rates the frame spans the same time and the
// pre-emphasis keeps its time constant.
TEST(SpectrogramFrame, SpansTheSameTimeAtEveryRate) {
    // The window is points * rate / 11025 to the nearest sample, and the transform the next power
    // of two that holds it: 64 * 48000 / 11025 = 278.6 gives 279 and 512, while 256 stays 256.
    const struct {
        int points;
        double rate;
        int window, transform;
        double preEmphasis;
    } cases[] = {{64, 11025, 64, 64, 0.98},
                 {64, 44100, 256, 256, std::pow(0.98, 0.25)},
                 {64, 48000, 279, 512, std::pow(0.98, 11025.0 / 48000)},
                 {64, 8000, 46, 64, std::pow(0.98, 11025.0 / 8000)},
                 {512, 192000, 8916, 16384, std::pow(0.98, 11025.0 / 192000)},
                 {32, 4000, 12, 16, std::pow(0.98, 11025.0 / 4000)}};
    for (const auto& c : cases) {
        const std::optional<SpectrogramFrame> frame = SpectrogramFrameAt(c.points, 0.98, c.rate);
        ASSERT_TRUE(frame.has_value()) << c.points << " at " << c.rate;
        EXPECT_EQ(frame->windowSamples, c.window) << c.rate;
        EXPECT_EQ(frame->transformPoints, c.transform) << c.rate;
        EXPECT_DOUBLE_EQ(frame->preEmphasis, c.preEmphasis) << c.rate;
        // Pre-emphasis that is switched off must stay off at every rate.
        EXPECT_EQ(SpectrogramFrameAt(c.points, 0, c.rate)->preEmphasis, 0) << c.rate;
    }
    // Not a power of two, or beyond the largest transform at that rate.
    for (const auto& [points, rate] : {std::pair{100, 48000.0}, std::pair{8192, 192000.0},
                                       std::pair{64, 0.0}, std::pair{64, -1.0}}) {
        // 8192 points at 192000 Hz would span about 142663 samples. A rate of zero or below gives
        // no frame either.
        EXPECT_FALSE(SpectrogramFrameAt(points, 0.98, rate).has_value()) << points << " " << rate;
    }
}

// At 192000 Hz the 512-point window takes 8916 samples and a transform of 16384 points: a
// tone still lands on its row.
TEST(Spectrogram, ALongWindowAtAHighRateFindsTheTone) {
    const std::vector<std::int16_t> tone = Sine(192000, 192000, 1200);
    SpectrogramOptions options = NoFormants();
    options.windowPoints = 512;
    Spectrogram picture;
    ASSERT_TRUE(ComputeSpectrogram(ViewOf(tone, 192000), options, 20, 500, picture, nullptr));
    // Columns start 9600 samples apart; the last one checked, 17, starts at 163200 and its window
    // ends near 172116, well inside the tone.
    for (int c = 0; c < picture.columns - 2; ++c) {
        const double* column = picture.Column(c);
        const int peak = static_cast<int>(std::max_element(column, column + picture.rows) - column);
        EXPECT_NEAR(peak, 120, 2) << "column " << c;
    }
}

TEST(Spectrogram, FormantsOfAResonantSignalAreFoundInEveryColumn) {
    const std::vector<std::int16_t> vowel =
        ResonantPulses(11025, 0.5, 120, {700, 1200, 2600}, {60, 80, 120});
    Spectrogram picture;
    ASSERT_TRUE(
        ComputeSpectrogram(ViewOf(vowel, 11025), SpectrogramOptions{}, 60, 100, picture, nullptr));
    ASSERT_TRUE(picture.formantsReady);
    int near700 = 0;
    int near1200 = 0;
    for (const FormantColumn& column : picture.formants) {
        // A resonance may sit in any slot of a column, so all are searched; empty slots hold 0 and
        // match neither range.
        for (std::int16_t f : column) {
            near700 += (f > 650 && f < 750) ? 1 : 0;
            near1200 += (f > 1130 && f < 1270) ? 1 : 0;
        }
    }
    EXPECT_GE(near700, 50);
    EXPECT_GE(near1200, 50);
}

TEST(Spectrogram, OneThreadAndManyThreadsGiveTheSamePicture) {
    const std::vector<std::int16_t> vowel =
        ResonantPulses(11025, 1.0, 110, {500, 1500, 2500}, {80, 100, 150});
    SpectrogramOptions one;
    one.threads = 1;
    SpectrogramOptions many;
    many.threads = 5;
    Spectrogram a, b;
    ASSERT_TRUE(ComputeSpectrogram(ViewOf(vowel, 11025), one, 301, 120, a, nullptr));
    ASSERT_TRUE(ComputeSpectrogram(ViewOf(vowel, 11025), many, 301, 120, b, nullptr));
    // The levels are compared as exact doubles, so sharing out the columns must not change any
    // arithmetic. 301 columns do not divide evenly among 5 threads.
    EXPECT_EQ(a.levels, b.levels);
    EXPECT_EQ(a.formants, b.formants);
}

TEST(Spectrogram, ProgressAdvancesPerColumnOnTheCallingThread) {
    const std::vector<std::int16_t> vowel = ResonantPulses(11025, 0.5, 110, {500, 1500}, {80, 100});
    for (int threads : {1, 4}) {
        // The recorder's counts add up over calls, so each pass needs a fresh one. It appends
        // steps without a lock and relies on being called from one thread.
        testing::RecordedProgress progress;
        SpectrogramOptions options;
        options.threads = threads;
        Spectrogram picture;
        ASSERT_TRUE(ComputeSpectrogram(ViewOf(vowel, 11025), options, 120, 50, picture, &progress));
        EXPECT_EQ(progress.kind, ProgressKind::Spectrogram);
        EXPECT_EQ(progress.begun, 1);
        EXPECT_EQ(progress.ended, 1);
        EXPECT_EQ(progress.total, 120);
        ASSERT_FALSE(progress.steps.empty());
        // Repeated values would pass here; what matters is that progress never goes back and ends
        // at the total.
        EXPECT_TRUE(std::is_sorted(progress.steps.begin(), progress.steps.end()));
        EXPECT_EQ(progress.steps.back(), 120);
    }
    // Too short: no progress window at all.
    testing::RecordedProgress none;
    Spectrogram picture;
    // The temporary vector lives until the end of this full expression, long enough for the view;
    // the outcome is read afterwards.
    const Outcome made = ComputeSpectrogram(ViewOf(std::vector<std::int16_t>(99), 11025),
                                            SpectrogramOptions{}, 10, 10, picture, &none);
    EXPECT_EQ(made.message(), "too short for a spectrogram (fewer than 100 samples)");
    EXPECT_EQ(none.begun, 0);
}

TEST(Spectrogram, ReadsOnlyTheSamplesTheChannelHolds) {
    // The synthesis channel can claim the recording's count before it was synthesized.
    CChannels channel = testing::ChannelOf(Sine(11025, 500, 800), 11025);
    // With 50000 claimed samples, the 100 columns lie 500 apart, so the 500 held samples all fall
    // before column 1.
    channel.sampleCount = 50000;
    Spectrogram picture;
    ASSERT_TRUE(ComputeSpectrogram(SignalView::Of(channel), SpectrogramOptions{}, 100, 50, picture,
                                   nullptr));
    EXPECT_GT(picture.ColumnMaximum(0), 0.0);
    // Column 99 starts at sample 49500, beyond the held data, and comes out at the floor. Spread
    // over 500 samples it would start at 495 and still meet the tone.
    EXPECT_EQ(picture.ColumnMaximum(99), 0.0);
}

TEST(SpectrogramFormants, CandidatesAreRoundedToTheNearestHertz) {
    FormantResult result;
    result.candidateCount = 3;
    result.candidateFrequency[0] = 476.5;
    result.candidateFrequency[1] = 1200.49;
    result.candidateFrequency[2] = 2999.5;
    // Halves round up, 476.5 to 477, and slots past candidateCount stay 0. A null result gives an
    // all-zero column.
    EXPECT_EQ(RoundedCandidates(&result), (FormantColumn{477, 1200, 3000, 0, 0}));
    EXPECT_EQ(RoundedCandidates(nullptr), FormantColumn{});
}

TEST(SpectrogramValueAt, ScalesTheLevelUnderThePixel) {
    Spectrogram picture;
    picture.columns = 4;
    picture.rows = 3;
    // Four columns of three rows each: column 2, row 1 is index 2 * 3 + 1 = 7, which holds 21.
    picture.levels = {0, 1, 2, 10, 11, 12, 20, 21, 22, 30, 31, 35};
    picture.ready = true;
    // Drawn 1:1: column 2, row 1 holds 21 -> trunc(90 / 35 * 21) = 54.
    EXPECT_EQ(SpectrogramValueAt(picture, 0, 0, 4, 3, 35, 90, 2, 1), 54);
    EXPECT_EQ(SpectrogramValueAt(picture, 0, 0, 4, 3, 35, 90, 3, 2), 90);
    // Drawn twice as large: pixel (5, 4) is column 2, row 2.
    EXPECT_EQ(SpectrogramValueAt(picture, 0, 0, 8, 6, 35, 35, 5, 4), 22);
    // Outside the columns or rows.
    EXPECT_EQ(SpectrogramValueAt(picture, 0, 0, 4, 3, 35, 90, 4, 0), 0);
    // Row 3 of column 0 would be index 3, a valid cell that belongs to column 1, so rows need
    // their own bounds check besides the size of levels.
    EXPECT_EQ(SpectrogramValueAt(picture, 0, 0, 4, 3, 35, 90, 0, 3), 0);
}

}  // namespace
}  // namespace larkspur
