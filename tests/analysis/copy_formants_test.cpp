// The formant re-estimation of copy synthesis: the resampler, one frame's formants, the
// smoothing, and whole tracks of resonant pulse trains at the synthesis rate and above it.
#include "analysis/copy_formants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

#include "test_signals.h"

namespace larkspur {
namespace {

using testing::ViewOf;

// A vowel: pulses at f0 through a glottal low-pass (a pole pair at 0 Hz, falling as a voice's
// source falls) and resonators at the formants, with little noise.
std::vector<std::int16_t> Vowel(double rate, double seconds, double f0,
                                const std::vector<double>& formants) {
    std::vector<double> frequencies = {0};
    std::vector<double> bandwidths = {400};
    const double formantBandwidths[] = {90, 110, 170, 250};
    for (std::size_t k = 0; k < formants.size(); ++k) {
        frequencies.push_back(formants[k]);
        bandwidths.push_back(formantBandwidths[k]);
    }
    return testing::ResonantPulses(rate, seconds, f0, frequencies, bandwidths, 12000, 3);
}

double Rms(std::span<const double> x) {
    double sum = 0;
    for (double v : x) sum += v * v;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

std::vector<double> SineAt(double rate, std::size_t n, double frequency) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = std::sin(2 * std::numbers::pi * frequency * i / rate);
    return x;
}

TEST(CopyFormantsResample, KeepsTheBandBelowTheNewHalfRateAndRemovesWhatLiesAbove) {
    const std::size_t n = 22050;
    const auto kept = Resample(SineAt(22050, n, 1000), 22050, 11025);
    ASSERT_EQ(kept.size(), n / 2);
    // Away from the ends the sine keeps its amplitude and its phase at every output time.
    const std::span<const double> middle(kept.data() + 500, kept.size() - 1000);
    EXPECT_NEAR(Rms(middle), 1 / std::sqrt(2.0), 0.01);
    for (std::size_t m = 500; m < 520; ++m) {
        EXPECT_NEAR(kept[m], std::sin(2 * std::numbers::pi * 1000 * m / 11025.0), 0.01) << m;
    }
    // 8 kHz is above 5.5 kHz: gone.
    const auto removed = Resample(SineAt(22050, n, 8000), 22050, 11025);
    EXPECT_LT(Rms(std::span<const double>(removed.data() + 500, removed.size() - 1000)), 0.01);
    // Equal rates copy.
    const std::vector<double> x = {1, 2, 3};
    EXPECT_EQ(Resample(x, 11025, 11025), x);
}

// Linear prediction over a few periods is drawn towards the harmonics near F1: F1 gets a wider
// tolerance than F2 and F3. F4, weak at the top of the band, is left unchecked.
double Tolerance(std::size_t k, double formant) {
    return (k == 0 ? 0.12 : 0.06) * formant;
}

TEST(CopyFormantsFrame, FindsTheResonancesOfAPulseTrain) {
    const struct {
        double f0;
        std::vector<double> formants;
    } cases[] = {
        {100, {500, 1500, 2500, 3500}},
        {120, {300, 2200, 2900, 3800}},
        {200, {750, 1200, 2600, 3600}},
    };
    for (const auto& c : cases) {
        const auto samples = Vowel(11025, 0.1, c.f0, c.formants);
        std::vector<double> frame(samples.begin() + 500, samples.begin() + 500 + 276);
        const FormantQuad f = FrameFormants(frame, 11025, kCopyFormantOrder);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(f[k], c.formants[k], Tolerance(k, c.formants[k]))
                << c.f0 << " Hz, F" << k + 1;
        }
    }
    const FormantQuad silent = FrameFormants(std::vector<double>(276, 0.0), 11025, 10);
    EXPECT_EQ(silent, (FormantQuad{0, 0, 0, 0}));
}

// 200 ms of a low synthetic male voice (espeak-ng -v en-us+m3, "knew", trimmed with sox to
// 11025 Hz 16-bit samples): /nj/ at F0 115 Hz with F1 near its third harmonic (345 Hz, the
// strongest) and five resonances below 3600 Hz. A predictor of order 10 has no pole pair left
// for F1 there, spends a real root at 0 Hz on it and reads F2 (1300 Hz) as F1.
std::vector<double> LowVoiceRecording() {
    std::ifstream in(LARKSPUR_TEST_DATA "/analysis/low_voice_knew_11025.s16", std::ios::binary);
    std::vector<double> samples;
    char bytes[2];
    while (in.read(bytes, 2)) {
        const auto low = static_cast<unsigned char>(bytes[0]);
        const auto high = static_cast<unsigned char>(bytes[1]);
        samples.push_back(static_cast<std::int16_t>(low | (high << 8)));
    }
    return samples;
}

TEST(CopyFormantsFrame, AFirstFormantCloseAboveALowF0IsNotTakenForTilt) {
    const std::vector<double> recording = LowVoiceRecording();
    ASSERT_EQ(recording.size(), 2205u);
    for (const int ms : {80, 100, 120, 140}) {
        const auto first = static_cast<std::size_t>(ms * 11025 / 1000 - 138);
        const std::span<const double> frame(recording.data() + first, 277);
        const FormantQuad f = FrameFormants(frame, 11025, kCopyFormantOrder);
        EXPECT_GT(f[0], 280) << ms << " ms";
        EXPECT_LT(f[0], 420) << ms << " ms";
        EXPECT_GT(f[1], 1100) << ms << " ms";
        EXPECT_LT(f[1], 1450) << ms << " ms";
    }
}

TEST(CopyFormantsSmoothing, MedianIgnoresZerosAndRemovesSingleOutliers) {
    std::vector<double> track = {500, 510, 1300, 505, 0, 495, 500};
    MedianSmooth(track, 5);
    // With an even count of values the upper middle one is taken.
    EXPECT_EQ(track, (std::vector<double>{510, 510, 510, 510, 0, 500, 500}));
    std::vector<double> ramp = {0, 10, 20, 30, 40};
    MeanSmooth(ramp, 3);
    EXPECT_EQ(ramp, (std::vector<double>{5, 10, 20, 30, 35}));
}

// A recording with a vowel, silence, and another vowel: both vowels' formants are found in
// their columns at the synthesis rate and at twice it, and the silence takes the nearer
// vowel's values.
TEST(CopyFormantsTracks, EachStretchGetsItsOwnFormantsAtEitherRate) {
    const std::vector<double> first = {500, 1500, 2500, 3500};
    const std::vector<double> second = {300, 2200, 2900, 3800};
    for (const double rate : {11025.0, 22050.0}) {
        auto samples = Vowel(rate, 0.4, 110, first);
        samples.resize(samples.size() + static_cast<std::size_t>(0.2 * rate), 0);
        const auto tail = Vowel(rate, 0.4, 110, second);
        samples.insert(samples.end(), tail.begin(), tail.end());
        std::vector<bool> analysed(100, true);
        for (int c = 40; c < 60; ++c) analysed[static_cast<std::size_t>(c)] = false;
        const auto tracks =
            CopyFormantTracks(ViewOf(samples, rate), 100, 10, analysed, {1300, 3000, 4999, 4999});
        ASSERT_EQ(tracks.size(), 100u);
        for (int c = 8; c < 32; ++c) {
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_NEAR(tracks[c][k], first[k], Tolerance(k, first[k])) << rate << " col " << c;
            }
        }
        for (int c = 68; c < 92; ++c) {
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_NEAR(tracks[c][k], second[k], Tolerance(k, second[k]))
                    << rate << " col " << c;
            }
        }
        EXPECT_NEAR(tracks[42][1], first[1], 0.06 * first[1]);
        EXPECT_NEAR(tracks[57][1], second[1], 0.06 * second[1]);
    }
}

TEST(CopyFormantsTracks, FramesOutsideTheTablesRangeAreNotUsed) {
    const auto samples = Vowel(11025, 0.3, 110, {500, 1500, 2500, 3500});
    // With F1 allowed only up to 400 Hz no frame fits: nothing is estimated.
    const auto tracks =
        CopyFormantTracks(ViewOf(samples, 11025), 30, 10, {}, {400, 3000, 4999, 4999});
    for (const FormantQuad& f : tracks) EXPECT_EQ(f, (FormantQuad{0, 0, 0, 0}));
}

}  // namespace
}  // namespace larkspur
