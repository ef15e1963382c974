// The cepstral F0 is the true F0 whatever the pitch range and the rate: the refined peak's lag
// is counted from the first lag the range admits, so a ceiling whose lag rate/ceiling is not a
// whole number of samples must not move the estimate.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/cepstral_pitch.h"
#include "analysis/pitch_track.h"
#include "audio/document_open.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "synthesis/klatt_engine.h"
#include "synthesis/parameter_set.h"
#include "test_signals.h"

namespace larkspur {
namespace {

using testing::ViewOf;

struct Range {
    int lowHz, highHz;
};
constexpr Range kRanges[] = {{75, 300}, {60, 400}, {50, 500}};
// How far the estimated lag may lie from the period, in samples; a lag counted from the wrong
// knot reads long by the fraction of rate / ceiling, up to 0.9 samples.
constexpr double kToleranceSamples = 0.5;

// The tolerance in samples of the rate. Above 11025 Hz the cepstrum is taken over the band up
// to 5512.5 Hz, whose detail is that of 11025 Hz: the same tolerance in samples of 11025 Hz.
double LagTolerance(double rate) {
    return kToleranceSamples * std::max(1.0, rate / 11025.0);
}

// A band-limited pulse train (equal cosines at every harmonic below 4 kHz and below 90 % of
// half the rate)
// through three vowel resonances: exactly periodic at any F0, whether or not its period is a
// whole number of samples.
std::vector<std::int16_t> HarmonicVowel(double rate, double seconds, double f0) {
    const auto count = static_cast<std::size_t>(rate * seconds);
    std::vector<double> x(count, 0.0);
    const int harmonics = static_cast<int>(std::min(0.45 * rate, 4000.0) / f0);
    for (std::size_t i = 0; i < count; ++i) {
        const double phase = 2 * std::numbers::pi * f0 * static_cast<double>(i) / rate;
        for (int k = 1; k <= harmonics; ++k) x[i] += std::cos(k * phase);
    }
    testing::ThroughResonators(x, {600, 1400, 2500}, {90, 110, 160}, rate);
    return testing::ScaledWithNoise(x, 12000, 30, 777);
}

// F0s inside the range, from near its floor to near its ceiling.
std::vector<double> F0sWithin(const Range& range) {
    return {range.lowHz * 1.3, 131.0, 0.5 * (range.lowHz + range.highHz), range.highHz * 0.8};
}

TEST(CepstralPitchAccuracy, AHarmonicVowelReadsItsF0) {
    // The peak is refined to a tenth of a sample of lag on a spline through the cepstrum's
    // whole-sample values, which leans towards them: the median lag of a vowel's frames lies
    // within LagTolerance of its period. Above 11025 Hz the noise above the harmonics (up to
    // 4 kHz) once drew the peak away.
    CepstralWorkspace work;
    for (const double rate : {8000.0, 11025.0, 22050.0, 44100.0, 96000.0}) {
        const PitchWindow window = ChoosePitchWindow(rate, 40, PitchRules::SpectrogramPane);
        for (const Range& range : kRanges) {
            for (const double f0 : F0sWithin(range)) {
                SCOPED_TRACE(::testing::Message() << rate << " Hz, range " << range.lowHz << "-"
                                                  << range.highHz << " Hz, F0 " << f0);
                const std::vector<std::int16_t> voice = HarmonicVowel(rate, 0.5, f0);
                const auto total = static_cast<double>(voice.size());
                std::vector<double> lags;
                for (double start = 0.01 * rate; start + window.windowLength < total;
                     start += 0.023 * rate) {
                    const double found =
                        CepstralPitch(voice, start, total, rate, range.lowHz, range.highHz,
                                      window.fftSize, window.windowLength, work);
                    if (found > 0) lags.push_back(rate / found);
                }
                ASSERT_GE(lags.size(), 5u);
                std::sort(lags.begin(), lags.end());
                EXPECT_NEAR(lags[lags.size() / 2], rate / f0, LagTolerance(rate));
            }
        }
    }
}

// The engine's vowel at a steady F0 (av and the formants set), written at 11025 Hz and converted
// by sox to the rate: a recording as a user opens it.
std::vector<std::int16_t> EngineVowelAt(double f0, int rate, const std::filesystem::path& folder) {
    CLarkspurDoc doc;
    constexpr int kColumns = 50;
    doc.currentChannel.fileLengthMs = 10.0 * kColumns;
    doc.currentChannel.columnCount = kColumns;
    doc.table.Rebuild(kColumns, doc.currentChannel.parameters, true);
    for (int c = 0; c < kColumns; ++c) {
        doc.table.SetCellValue(c, kF0, F0UnitsFromHz(f0));
        doc.table.SetCellValue(c, kAv, 60);
        doc.table.SetCellValue(c, kF1, 650);
        doc.table.SetCellValue(c, kF2, 1300);
        doc.table.SetCellValue(c, kF3, 2500);
    }
    CKlattEngine engine;
    RunSynthesis(doc, engine);
    const auto count = static_cast<std::size_t>(doc.currentChannel.sampleCount);
    const std::vector<std::int16_t> samples(doc.currentChannel.samples.data(),
                                            doc.currentChannel.samples.data() + count);
    if (rate == 11025) return samples;
    const std::filesystem::path source = folder / "vowel.wav";
    const std::filesystem::path converted = folder / "converted.wav";
    const std::vector<std::uint8_t> bytes = CWave::WriteWave(samples, 11025);
    std::ofstream(source, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const std::string command = "sox -D '" + source.string() + "' -r " + std::to_string(rate) +
                                " '" + converted.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    CLarkspurDoc recording;
    EXPECT_EQ(OpenDocumentFile(recording, converted.string()), OpenOutcome::Recording);
    const CChannels& channel = recording.recordingChannel;
    EXPECT_EQ(channel.sampleRate, rate);
    return {channel.samples.data(),
            channel.samples.data() + static_cast<std::size_t>(channel.sampleCount)};
}

TEST(CepstralPitchAccuracy, TheTrackOfAnEngineVowelFollowsItsF0InAUsersRange) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("larkspur-cepstral-accuracy-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Above 11025 Hz a converted recording holds nothing above 5512 Hz but its rounding noise,
    // whose levels in dB (at 44100 Hz three quarters of the spectrum) once swamped the
    // harmonics' ripple: the low voice at 22050 Hz and every voice from 44100 Hz on.
    for (const double rate : {8000.0, 11025.0, 16000.0, 22050.0, 44100.0, 48000.0, 96000.0}) {
        for (const Range& range : kRanges) {
            for (const double f0 : {100.0, 150.0, 180.0, 240.0}) {
                SCOPED_TRACE(::testing::Message() << rate << " Hz, range " << range.lowHz << "-"
                                                  << range.highHz << " Hz, F0 " << f0);
                const std::vector<std::int16_t> voice =
                    EngineVowelAt(f0, static_cast<int>(rate), folder);
                PitchOptions options;
                options.method = PitchMethod::Cepstral;
                options.rangeLowHz = range.lowHz;
                options.rangeHighHz = range.highHz;
                PitchTrack track;
                ASSERT_TRUE(ComputePitchTrack(ViewOf(voice, rate), 10, options,
                                              PitchRules::SpectrogramPane, track, nullptr));
                std::vector<double> voiced;
                for (const double step : track.f0) {
                    if (step > 0) voiced.push_back(step);
                }
                ASSERT_GE(voiced.size(), track.f0.size() / 2);
                std::sort(voiced.begin(), voiced.end());
                const double median = voiced[voiced.size() / 2];
                // The track's smoothing truncates to whole hertz: up to 1 Hz below the frame
                // estimates, whose lag may be kToleranceSamples off.
                const double toleranceHz = 1 + f0 * f0 * kToleranceSamples / rate;
                EXPECT_NEAR(median, f0, toleranceHz);
            }
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace larkspur
