// Every analysis of a recording finds the same formants and F0 whatever rate the recording was
// written at: one vowel made by the engine at 11025 Hz, converted by sox to each rate, read as
// a recording and measured by the spectrogram window (both pitch methods) and the tracing
// pane, each held to the same tolerance at every rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis_panes.h"
#include "analysis/analysis_rate.h"
#include "analysis/stimulus_check.h"
#include "analysis/tracing.h"
#include "audio/document_open.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "synthesis/klatt_engine.h"
#include "synthesis/parameter_set.h"
#include "synthesis/synthesis_setup.h"

namespace larkspur {
namespace {

// The vowel's table: 600 ms, F0 gliding from 110 to 140 Hz, fixed formants.
constexpr int kColumns = 60;
constexpr double kKnownF1 = 700, kKnownF2 = 1200, kKnownF3 = 2500;
double KnownF0(double column) {
    return 110 + 30 * column / (kColumns - 1);
}

void FillVowel(CLarkspurDoc& doc) {
    doc.currentChannel.fileLengthMs = 10.0 * kColumns;
    doc.currentChannel.columnCount = kColumns;
    doc.table.Rebuild(kColumns, doc.currentChannel.parameters, true);
    for (int c = 0; c < kColumns; ++c) {
        doc.table.SetCellValue(c, kF0, std::round(10 * KnownF0(c)));
        doc.table.SetCellValue(c, kAv, 60);
        doc.table.SetCellValue(c, kF1, kKnownF1);
        doc.table.SetCellValue(c, kF2, kKnownF2);
        doc.table.SetCellValue(c, kF3, kKnownF3);
    }
}

// The engine's samples of the vowel (at 22050 Hz with a high-band row shown).
std::vector<std::int16_t> SynthesizedVowel(bool highRate) {
    CLarkspurDoc doc;
    FillVowel(doc);
    doc.currentChannel.parameters[kB8].shown = highRate;
    CKlattEngine engine;
    RunSynthesis(doc, engine);
    const auto count = static_cast<std::size_t>(doc.currentChannel.sampleCount);
    return {doc.currentChannel.samples.data(), doc.currentChannel.samples.data() + count};
}

// The vowel written at 11025 Hz and converted by sox to each rate of the table.
class RateInvariance : public ::testing::TestWithParam<int> {
  protected:
    static void SetUpTestSuite() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("larkspur-rates-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::vector<std::uint8_t> bytes = CWave::WriteWave(SynthesizedVowel(false), 11025);
        std::ofstream(folder_ / "vowel.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

    // The recording at `rate`, opened as a document.
    static void Open(int rate, CLarkspurDoc& doc) {
        const std::filesystem::path source = folder_ / "vowel.wav";
        std::filesystem::path path = source;
        if (rate != 11025) {
            path = folder_ / ("vowel_" + std::to_string(rate) + ".wav");
            const std::string command = "sox -D '" + source.string() + "' -r " +
                                        std::to_string(rate) + " '" + path.string() + "' 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        ASSERT_EQ(OpenDocumentFile(doc, path.string()), OpenOutcome::Recording);
        ASSERT_EQ(doc.recordingChannel.sampleRate, rate);
        doc.table.Rebuild(doc.currentChannel.columnCount, doc.currentChannel.parameters, true);
    }

    static inline std::filesystem::path folder_;
};

double Median(std::vector<double> values) {
    if (values.empty()) return 1e9;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The median relative error of the measured values against the known ones over the middle of
// the vowel (a fifth of it off either end), with the share of those places that have a value.
struct TrackFit {
    double error = 1e9;
    double covered = 0;
};
TrackFit Fit(int places, const std::function<double(int)>& measured,
             const std::function<double(double)>& known) {
    std::vector<double> errors;
    int inside = 0;
    for (int i = places / 5; i < places - places / 5; ++i) {
        ++inside;
        const double value = measured(i);
        if (value <= 0) continue;
        const double expected = known(static_cast<double>(i) / places);  // at this share
        errors.push_back(std::fabs(value - expected) / expected);
    }
    return {Median(errors), inside > 0 ? static_cast<double>(errors.size()) / inside : 0};
}

// The same tolerances at every rate: linear prediction over a few periods leans towards
// the harmonics near F1, so F1 gets more room than F2.
constexpr double kF1Tolerance = 0.08, kF2Tolerance = 0.04, kF0Tolerance = 0.03;

void ExpectFormants(const Spectrogram& picture, const std::string& what) {
    ASSERT_TRUE(picture.formantsReady) << what;
    const auto formant = [&](std::size_t k) {
        return [&picture, k](int c) {
            return static_cast<double>(picture.formants[static_cast<std::size_t>(c)][k]);
        };
    };
    const TrackFit f1 = Fit(picture.columns, formant(0), [](double) { return kKnownF1; });
    const TrackFit f2 = Fit(picture.columns, formant(1), [](double) { return kKnownF2; });
    EXPECT_LE(f1.error, kF1Tolerance) << what << ": F1";
    EXPECT_LE(f2.error, kF2Tolerance) << what << ": F2";
    EXPECT_GE(f1.covered, 0.95) << what;
}

// Pitch step i covers the table's column i.
void ExpectPitch(const PitchTrack& pitch, const std::string& what) {
    ASSERT_TRUE(pitch.ready) << what;
    const auto places = static_cast<int>(pitch.f0.size());
    const TrackFit f0 = Fit(
        places, [&](int i) { return pitch.f0[static_cast<std::size_t>(i)]; },
        [places](double share) { return KnownF0(share * places + 0.5); });
    EXPECT_LE(f0.error, kF0Tolerance) << what << ": F0";
    EXPECT_GE(f0.covered, 0.9) << what << ": voiced share";
}

TEST_P(RateInvariance, TheSpectrogramWindowFindsTheKnownFormantsAndF0) {
    for (const int method : {0, 1}) {
        CLarkspurDoc doc;
        Open(GetParam(), doc);
        doc.settings.pitchMethod = method;
        const SpectrogramPaneAnalysis pane = AnalyseSpectrogramPane(doc, kRecordedSignal, 400, 700);
        const std::string what =
            std::to_string(GetParam()) + " Hz, pitch method " + std::to_string(method);
        ExpectFormants(pane.spectrogram, what);
        ExpectPitch(pane.pitch, what);
        // The time axis stays the recording's: one step per table interval of its samples.
        EXPECT_DOUBLE_EQ(pane.pitch.step, GetParam() / 100.0) << what;
    }
}

TEST_P(RateInvariance, TheTracingPaneFindsTheKnownFormantsAndF0) {
    for (const int method : {0, 1}) {
        CLarkspurDoc doc;
        Open(GetParam(), doc);
        doc.settings.pitchMethod = method;
        TracingAnalysis analysis;
        ASSERT_TRUE(SetUpTracing(doc, 600, 500, analysis));
        const std::string what =
            std::to_string(GetParam()) + " Hz tracing, pitch method " + std::to_string(method);
        // The picture keeps the recording's band: half its rate, to a whole 1000 Hz.
        EXPECT_EQ(analysis.formantTopHz, FormantTopHz(GetParam(), kLowSynthesisRate,
                                                      doc.settings.spectrogramFrequencyRange));
        ExpectFormants(analysis.spectrogram, what);
        ExpectPitch(analysis.pitch, what);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, RateInvariance,
                         ::testing::Values(8000, 11025, 16000, 22050, 44100, 48000, 96000),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param);
                         });

// A signal is resampled unless it has the analysis rate or lies below 4000 Hz, where it
// holds no speech band and resampling would only multiply its samples.
TEST(RateInvarianceSignal, OnlySignalsFrom4000HzUpAreResampled) {
    const std::vector<std::int16_t> samples(44100, 100);
    const struct {
        double rate;
        bool resampled;
    } cases[] = {{1, false},     {3999, false}, {4000, true},   {8000, true},
                 {11025, false}, {48000, true}, {768000, true}, {0, false}};
    for (const auto& c : cases) {
        SignalView view;
        view.samples = samples.data();
        view.held = samples.size();
        view.sampleCount = static_cast<double>(samples.size());
        view.sampleRate = c.rate;
        const AnalysisSignal signal(view);
        EXPECT_EQ(signal.Resampled(), c.resampled) << c.rate;
        const SignalView& analysed = signal.Analysed();
        EXPECT_EQ(analysed.sampleRate, c.resampled ? kAnalysisRateHz : c.rate) << c.rate;
        if (c.resampled) {
            // The same stretch of time: one second of samples becomes one second at 11025 Hz.
            EXPECT_DOUBLE_EQ(analysed.sampleCount, 44100 * kAnalysisRateHz / c.rate) << c.rate;
            EXPECT_EQ(analysed.held, static_cast<std::size_t>(44100 * kAnalysisRateHz / c.rate))
                << c.rate;
        }
    }
}

// The check of a table that shows a high-band row measures its 22050 Hz synthesis as it
// measures the same table at 11025 Hz.
TEST(RateInvarianceCheck, AHighRateTableIsCheckedAtItsKnownFormants) {
    for (const bool highRate : {false, true}) {
        CLarkspurDoc doc;
        FillVowel(doc);
        doc.currentChannel.parameters[kB8].shown = highRate;
        CKlattEngine engine;
        RunSynthesis(doc, engine);
        ASSERT_EQ(doc.currentChannel.sampleRate, highRate ? 22050 : 11025);
        const StimulusCheck check = CheckStimulus(doc, 1);
        const std::string what = highRate ? "22050 Hz" : "11025 Hz";
        ASSERT_TRUE(check.formantsMeasured) << what;
        ASSERT_TRUE(check.pitchMeasured) << what;
        // measured[0] is F0, [1] ... [3] F1 ... F3.
        for (const std::size_t k : {std::size_t{1}, std::size_t{2}}) {
            const TrackFit fit = Fit(
                static_cast<int>(check.columns.size()),
                [&](int i) { return check.columns[static_cast<std::size_t>(i)].measured[k]; },
                [k](double) { return k == 1 ? kKnownF1 : kKnownF2; });
            EXPECT_LE(fit.error, k == 1 ? kF1Tolerance : kF2Tolerance) << what << " F" << k;
        }
    }
}

// The frequencies of a curve's local maxima: the points above every other within `reach`
// points to either side, point j lying at j * hzPerPoint.
std::vector<double> PeakFrequencies(const double* values, int count, int reach, double hzPerPoint) {
    std::vector<double> peaks;
    for (int j = 1; j < count - 1; ++j) {
        bool highest = true;
        for (int d = -reach; d <= reach && highest; ++d) {
            const int k = j + d;
            if (d == 0 || k < 0 || k >= count) continue;
            highest = d < 0 ? values[j] > values[k] : values[j] >= values[k];
        }
        if (highest) peaks.push_back(j * hzPerPoint);
    }
    return peaks;
}

// The peak nearest a known frequency; 0 without peaks.
double NearestPeak(const std::vector<double>& peaks, double known) {
    double nearest = 0;
    for (double f : peaks) {
        if (nearest == 0 || std::fabs(f - known) < std::fabs(nearest - known)) nearest = f;
    }
    return nearest;
}

// The grey picture itself, not only its formant dots: every column of the vowel has its own
// band maxima at F1 and F2. A frame counted in samples would span 1.3 ms at 48000 Hz, where
// it sees single pulses and merges the two bands into one.
TEST_P(RateInvariance, TheSpectrogramPictureShowsTheKnownFormantBands) {
    CLarkspurDoc doc;
    Open(GetParam(), doc);
    const SpectrogramPaneAnalysis pane = AnalyseSpectrogramPane(doc, kRecordedSignal, 400, 700);
    const Spectrogram& picture = pane.spectrogram;
    ASSERT_TRUE(picture.ready);
    const double hzPerRow =
        static_cast<double>(doc.settings.spectrogramFrequencyRange) / picture.rows;
    const auto band = [&](double known) {
        return [&picture, hzPerRow, known](int c) {
            // Maxima over +-100 Hz up to 2000 Hz.
            const int rows = std::min(picture.rows, static_cast<int>(2000 / hzPerRow));
            return NearestPeak(PeakFrequencies(picture.Column(c), rows,
                                               static_cast<int>(100 / hzPerRow), hzPerRow),
                               known);
        };
    };
    const std::string what = std::to_string(GetParam()) + " Hz picture";
    const TrackFit f1 = Fit(picture.columns, band(kKnownF1), [](double) { return kKnownF1; });
    const TrackFit f2 = Fit(picture.columns, band(kKnownF2), [](double) { return kKnownF2; });
    EXPECT_LE(f1.error, kF1Tolerance) << what << ": F1";
    EXPECT_LE(f2.error, kF2Tolerance) << what << ": F2";
}

// The FFT/LPC window at a few columns of the vowel, after the synthesis its command runs:
// the recording's LPC curve peaks at F1 and F2 at every rate, and its FFT curve is there.
TEST_P(RateInvariance, TheFftLpcWindowsLpcCurvePeaksAtTheKnownFormants) {
    CLarkspurDoc doc;
    Open(GetParam(), doc);
    CKlattEngine engine;
    RunSynthesis(doc, engine);
    constexpr int kPoints = 500;
    const double hzPerPoint = static_cast<double>(doc.settings.fftFrequencyRange) / kPoints;
    for (const int column : {15, 25, 35, 45}) {
        const ComparisonAnalysis comparison = AnalyseComparison(doc, column, kPoints);
        const std::string what =
            std::to_string(GetParam()) + " Hz, column " + std::to_string(column);
        ASSERT_EQ(comparison.signalsShown, 2) << what;
        const ComparisonSignal& recording = comparison.spectra[1];
        ASSERT_TRUE(recording.fft.ready) << what;
        ASSERT_TRUE(recording.lpc.ready) << what;
        EXPECT_GT(recording.fft.maximum, 30) << what;
        const std::vector<double> peaks =
            PeakFrequencies(recording.lpc.values.data(), kPoints, 5, hzPerPoint);
        const double f1 = NearestPeak(peaks, kKnownF1);
        const double f2 = NearestPeak(peaks, kKnownF2);
        EXPECT_LE(std::fabs(f1 - kKnownF1) / kKnownF1, kF1Tolerance) << what << ": F1 " << f1;
        EXPECT_LE(std::fabs(f2 - kKnownF2) / kKnownF2, kF2Tolerance) << what << ": F2 " << f2;
        EXPECT_NE(f1, f2) << what;
    }
}

// The frame of the FFT/LPC window's LPC curve comes from the stretch of the recording it
// needs, resampled alone: it holds what the copy of the whole recording holds.
TEST(RateInvarianceSignal, AStretchAtTheAnalysisRateIsTheWholeCopysSamples) {
    for (const double rate :
         {3000.0, 8000.0, 11025.0, 16000.0, 22050.0, 44100.0, 48000.0, 96000.0, 44100.5}) {
        const auto count = static_cast<std::size_t>(0.3 * rate);
        std::vector<std::int16_t> samples(count);
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / rate;
            samples[i] = static_cast<std::int16_t>(
                std::lround(8000 * std::sin(2 * 3.14159265 * 700 * t) +
                            5000 * std::sin(2 * 3.14159265 * 2300 * t + 1)));
        }
        SignalView view;
        view.samples = samples.data();
        view.held = samples.size();
        view.sampleCount = static_cast<double>(count);
        view.sampleRate = rate;
        const AnalysisSignal whole(view);
        const SignalView& copy = whole.Analysed();
        const auto held = static_cast<long long>(copy.held);
        for (const long long first : {0LL, 1LL, 37LL, 1000LL, held - 300, held - 5, held + 10}) {
            const std::vector<std::int16_t> stretch = AnalysisRateStretch(view, first, 256);
            ASSERT_EQ(stretch.size(), 256u);
            for (long long j = 0; j < 256; ++j) {
                ASSERT_EQ(stretch[static_cast<std::size_t>(j)], copy.At(first + j))
                    << rate << " Hz, sample " << first + j;
            }
        }
    }
}

}  // namespace
}  // namespace larkspur
