/*
 * Checks the two analyses behind the display, the spectrogram pane and the comparison of spectra,
 * on whole documents. A document is filled in a fixed order: the recording is read first, then the
 * table is rebuilt to the column count the document has by then, then the engine synthesizes it.
 * The analyses then pick their signal from the document and are given the pane's size or a column.
 */
#include "analysis/analysis_panes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "synthesis/klatt_engine.h"
#include "test_signals.h"

namespace larkspur {
namespace {

// The factory table synthesized, with a recording of a different voice loaded beside it.
void MakeDocument(CLarkspurDoc& doc, bool withRecording) {
    if (withRecording) {
        const std::vector<std::uint8_t> wave = CWave::WriteWave(
            testing::ResonantPulses(11025, 0.3, 180, {800, 1800}, {80, 120}), 11025);
        ASSERT_TRUE(ReadAudioFile(doc, std::span<const std::uint8_t>(wave)));
    }
    doc.table.Rebuild(doc.currentChannel.columnCount, doc.currentChannel.parameters, true);
    CKlattEngine engine;
    RunSynthesis(doc, engine);
}

TEST(SpectrogramPane, AnalysesTheChosenSignalForThePaneSize) {
    CLarkspurDoc doc;
    MakeDocument(doc, true);
    const SpectrogramPaneAnalysis pane = AnalyseSpectrogramPane(doc, kRecordedSignal, 250, 700);
    // The 700 pixels of height split into a pitch band of 200 and the 500 rows left for the
    // spectrogram.
    EXPECT_EQ(pane.rows, 500);
    EXPECT_EQ(pane.pitchBandHeight, 200);
    ASSERT_TRUE(pane.spectrogram.ready);
    EXPECT_EQ(pane.spectrogram.columns, 250);
    ASSERT_TRUE(pane.pitch.ready);
    EXPECT_EQ(pane.pitch.f0.size(), 29u);  // trunc(3307 / 110.25)
    EXPECT_NEAR(pane.pitch.f0[15], 180, 6);
}

TEST(ComparisonWindow, BothSignalsAtTheSelectedColumnWhenARecordingIsLoaded) {
    CLarkspurDoc withRecording;
    MakeDocument(withRecording, true);
    const ComparisonAnalysis both = AnalyseComparison(withRecording, 10, 400);
    EXPECT_EQ(both.signalsShown, 2);
    for (const ComparisonSignal& signal : both.spectra) {
        EXPECT_TRUE(signal.fft.ready);
        EXPECT_TRUE(signal.lpc.ready);
        EXPECT_EQ(signal.fft.values.size(), 400u);
    }
    // Different curves show that the two slots do not hold the same signal twice.
    EXPECT_NE(both.spectra[0].fft.values, both.spectra[1].fft.values);

    CLarkspurDoc alone;
    MakeDocument(alone, false);
    const ComparisonAnalysis one = AnalyseComparison(alone, 10, 400);
    EXPECT_EQ(one.signalsShown, 1);
    EXPECT_TRUE(one.spectra[0].fft.ready);
    EXPECT_FALSE(one.spectra[1].fft.ready);
}

// The synthesis runs at 11025 Hz, a recording at its own rate: the recording's frame starts
// at the selected column's time all the same. A tone that fills the second half of a
// 48000 Hz recording is seen from a column in that half and not from one in the first.
TEST(ComparisonWindow, TheRecordingsFrameLiesAtTheColumnsTimeAtItsOwnRate) {
    constexpr double kRate = 48000;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(0.6 * kRate), 0);
    const std::vector<std::int16_t> tone = testing::Sine(kRate, samples.size() / 2, 1000);
    // The recording has 28800 samples; the tone's 14400 go into the second half, so it starts at
    // 300 ms.
    std::copy(tone.begin(), tone.end(), samples.begin() + static_cast<std::ptrdiff_t>(tone.size()));
    CLarkspurDoc doc;
    const std::vector<std::uint8_t> wave = CWave::WriteWave(samples, kRate);
    ASSERT_TRUE(ReadAudioFile(doc, std::span<const std::uint8_t>(wave)));
    doc.table.Rebuild(doc.currentChannel.columnCount, doc.currentChannel.parameters, true);
    CKlattEngine engine;
    RunSynthesis(doc, engine);
    ASSERT_EQ(doc.currentChannel.sampleRate, 11025);
    ASSERT_EQ(doc.currentChannel.columnCount, 60);

    constexpr int kPoints = 500;
    const double hzPerPoint = static_cast<double>(doc.settings.fftFrequencyRange) / kPoints;
    // 450 ms is sample 21600 at 48000 Hz, inside the tone. Counted at the synthesis rate it would
    // be sample 4961, about 103 ms into the recording and silent.
    const ComparisonAnalysis inTone = AnalyseComparison(doc, 45, kPoints);  // 450 ms
    const SpectrumCurve& heard = inTone.spectra[1].fft;
    ASSERT_TRUE(heard.ready);
    EXPECT_GT(heard.maximum, 30);
    const auto peak = std::max_element(heard.values.begin(), heard.values.end());
    EXPECT_NEAR(static_cast<double>(peak - heard.values.begin()) * hzPerPoint, 1000, 30);

    const ComparisonAnalysis inSilence = AnalyseComparison(doc, 25, kPoints);  // 250 ms
    ASSERT_TRUE(inSilence.spectra[1].fft.ready);
    // The frame starts at sample 12000, so it must end within 2400 samples (50 ms) to miss the
    // tone.
    EXPECT_EQ(inSilence.spectra[1].fft.maximum, 0);
}

}  // namespace
}  // namespace larkspur
