#include "analysis/tracing.h"

#include <gtest/gtest.h>

#include "analysis/analysis_rate.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "test_signals.h"

namespace larkspur {
namespace {

TEST(TracePane, BandsOfA496PixelPane) {
    // The bands fill the height with gaps of 2 pixels between them: 96 + 2 + 243 + 2 + 153 = 496.
    // The spectrogram gets one row per pixel of the formant band.
    const TraceGeometry geometry = LayOutTracePane(500, 496);
    EXPECT_EQ(geometry.amplitudeBand.Height(), 96);
    EXPECT_EQ(geometry.formantBand.top, 98);
    EXPECT_EQ(geometry.formantBand.Height(), 243);
    EXPECT_EQ(geometry.f0Band.top, 343);
    EXPECT_EQ(geometry.f0Band.Height(), 153);
    EXPECT_EQ(geometry.rows, 243);
    EXPECT_EQ(geometry.width, 500);
    EXPECT_TRUE(UsableTraceGeometry(geometry));
}

TEST(TracePane, PanesOf3000PixelsOrWithoutBandsAreNotSetUp) {
    // The width limit is exclusive: 2999 is accepted and 3000 is not. A height of 9 pixels is too
    // small to give usable bands.
    EXPECT_TRUE(UsableTraceGeometry(LayOutTracePane(2999, 400)));
    EXPECT_FALSE(UsableTraceGeometry(LayOutTracePane(3000, 400)));
    EXPECT_FALSE(UsableTraceGeometry(LayOutTracePane(500, 9)));
}

TEST(TracePane, FormantTopFollowsTheRecordingRate) {
    EXPECT_EQ(FormantTopHz(11025, 11025, 5000), 5000);
    EXPECT_EQ(FormantTopHz(22050, 11025, 5000), 11000);
    EXPECT_EQ(FormantTopHz(11025, 22050, 11000), 5000);
    EXPECT_EQ(FormantTopHz(16000, 11025, 5000), 8000);
    // Above the high synthesis rate the band stops at its half: a 48 kHz recording's formants
    // fill the band as a 22050 Hz one's do.
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        EXPECT_EQ(FormantTopHz(rate, 11025, 5000), 11000) << rate;
        EXPECT_EQ(FormantTopHz(rate, 22050, 11000), 11000) << rate;
    }
    EXPECT_EQ(FormantTopHz(8000, 11025, 5000), 4000);
}

TEST(TracingSpectrogram, QuietColumnsLoseTheirFormants) {
    Spectrogram picture;
    picture.columns = 3;
    // Levels are stored column after column, so with two rows each pair of numbers below is one
    // column.
    picture.rows = 2;
    // Column maxima 10.5 (= 0.3 x 35: kept), 10.4 (cleared) and 35.
    picture.levels = {10.5, 3, 10.4, 0, 35, 1};
    picture.formants = {FormantColumn{500, 1500, 2500, 3500, 4500},
                        FormantColumn{600, 1600, 0, 0, 0}, FormantColumn{700, 0, 0, 0, 0}};
    ClearSilentColumns(picture, 35);
    EXPECT_EQ(picture.formants[0][0], 500);
    // A cleared column keeps its place with all formants zero, so later columns do not shift.
    EXPECT_EQ(picture.formants[1], FormantColumn{});
    EXPECT_EQ(picture.formants[2][0], 700);
}

TEST(TracingSpectrogram, UsesTheFixedPreEmphasisAndTheFormantTop) {
    const std::vector<std::int16_t> vowel =
        testing::ResonantPulses(11025, 0.4, 120, {700, 1300, 2500}, {70, 90, 130});
    SpectrogramOptions options;
    options.preEmphasis = 0;  // the tracing pane ignores the setting
    Spectrogram traced, expected;
    ASSERT_TRUE(ComputeTracingSpectrogram(AnalysisSignal(testing::ViewOf(vowel, 11025)), options,
                                          80, 60, 4000, traced, nullptr));
    SpectrogramOptions fixed = options;
    fixed.preEmphasis = 0.98;
    fixed.frequencyRangeHz = 4000;
    ASSERT_TRUE(
        ComputeSpectrogram(testing::ViewOf(vowel, 11025), fixed, 80, 60, expected, nullptr));
    EXPECT_EQ(traced.levels, expected.levels);
}

// A document holding a recording, read through the WAVE reader.
void LoadRecording(CLarkspurDoc& doc, const std::vector<std::int16_t>& samples,
                   std::uint32_t rate) {
    // Going through real WAVE bytes lets the reader set the document's fields, and the rebuild
    // below then takes the column count from the channel.
    const std::vector<std::uint8_t> bytes = CWave::WriteWave(samples, rate);
    ASSERT_TRUE(ReadAudioFile(doc, std::span<const std::uint8_t>(bytes)));
    doc.table.Rebuild(doc.currentChannel.columnCount, doc.currentChannel.parameters, true);
}

// The pitch is measured at the analysis rate (11025 Hz) whatever the recording's rate, so the
// window is shortened when it is too long for the tracing transform at that rate: 100 ms is
// (1102 samples), 50 ms (551) is not, not even at 22050 Hz.
TEST(TracingSetUp, ShortensAPitchWindowTooLongForTheTracingTransform) {
    CLarkspurDoc doc;
    LoadRecording(doc, testing::ResonantPulses(22050, 0.5, 140, {600, 1500}, {80, 100}), 22050);
    doc.settings.pitchWindowMs = 100;
    TracingAnalysis analysis;
    ASSERT_TRUE(SetUpTracing(doc, 400, 300, analysis));
    EXPECT_DOUBLE_EQ(doc.settings.pitchWindowMs, 92);
    EXPECT_EQ(analysis.pitch.window.windowLength, 1014);
    EXPECT_EQ(analysis.pitch.f0.size(), 49u);      // trunc(11025 / 220.5) - 1
    EXPECT_DOUBLE_EQ(analysis.pitch.step, 220.5);  // samples of the recording per step
    // A 22050 Hz recording under a table synthesized at 11025 Hz: half the recording's rate.
    EXPECT_EQ(analysis.formantTopHz, 11000);
    EXPECT_EQ(analysis.spectrogram.rows, 5 * 30 - 2);
    EXPECT_EQ(analysis.spectrogram.columns, 400);

    doc.settings.pitchWindowMs = 50;
    ASSERT_TRUE(SetUpTracing(doc, 400, 300, analysis));
    EXPECT_DOUBLE_EQ(doc.settings.pitchWindowMs, 50);
    EXPECT_EQ(analysis.pitch.window.windowLength, 551);
}

TEST(TracingSetUp, ShortRecordingsGiveNeitherPictureNorPitch) {
    CLarkspurDoc doc;
    LoadRecording(doc, testing::Sine(11025, 99, 300), 11025);
    TracingAnalysis analysis;
    // Too few samples is no failure: the set-up still returns true, and the two ready flags say
    // that there is nothing to draw. The pitch window is not shortened either.
    ASSERT_TRUE(SetUpTracing(doc, 300, 200, analysis));
    EXPECT_FALSE(analysis.spectrogram.ready);
    EXPECT_FALSE(analysis.pitch.ready);
    EXPECT_DOUBLE_EQ(doc.settings.pitchWindowMs, 35);
}

}  // namespace
}  // namespace larkspur
