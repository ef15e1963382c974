// The autocorrelation pitch method: frame candidates, the path through them, and the whole
// track on signals whose F0 and voicing are known.
#include "analysis/autocorrelation_pitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/analysis_settings.h"
#include "analysis/autocorrelation_track.h"
#include "analysis/pitch_track.h"
#include "document/settings.h"
#include "test_signals.h"

namespace larkspur {
namespace {

using testing::ResonantPulses;
using testing::ViewOf;

constexpr double kRate = 11025;

// The pitch range stays at its default, which has to admit what the tests here expect to be found,
// from 85 Hz up to about 478 Hz near the end of the steep glide.
PitchOptions AutocorrelationOptions(int threads = 0) {
    PitchOptions options;
    options.method = PitchMethod::Autocorrelation;
    options.threads = threads;
    return options;
}

// The step is 10 ms, so one second of signal gives 100 frames. A refusal fails the expectation but
// still returns the track, so tests that index into it assert its size first.
PitchTrack TrackOf(const std::vector<std::int16_t>& samples, double rate,
                   const PitchOptions& options = AutocorrelationOptions()) {
    PitchTrack track;
    EXPECT_TRUE(ComputePitchTrack(ViewOf(samples, rate), 10, options, PitchRules::SpectrogramPane,
                                  track, nullptr));
    return track;
}

// A pulse train whose F0 moves linearly from f0Start to f0End, through two formants.
std::vector<std::int16_t> Glide(double rate, double seconds, double f0Start, double f0End) {
    const auto count = static_cast<std::size_t>(rate * seconds);
    std::vector<double> x(count, 0.0);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double f0 = f0Start + (f0End - f0Start) * i / count;
        phase += f0 / rate;
        // A pulse falls on the sample where the phase completes a cycle: at 100 Hz and 11025 Hz it
        // grows by about 0.00907 a sample, a pulse every 110 or 111 samples. Keeping the
        // remainder, instead of setting the phase to 0, stops the rounding to whole samples from
        // adding up and lowering the F0.
        if (phase >= 1.0) {
            phase -= 1.0;
            x[i] = 1.0;
        }
    }
    double y1 = 0, y2 = 0;
    // A two-pole recursion that rings at 600 Hz with a bandwidth of 100 Hz. At 11025 Hz r is about
    // 0.972, so the ringing falls to about 4 % within a 100 Hz period.
    const double r = std::exp(-std::numbers::pi * 100 / rate);
    const double b = 2 * r * std::cos(2 * std::numbers::pi * 600 / rate);
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double y = x[i] + b * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        // Clamped before the cast, because converting a double outside the range of int16_t is
        // undefined.
        samples[i] = static_cast<std::int16_t>(std::clamp(y * 800.0, -32000.0, 32000.0));
    }
    return samples;
}

TEST(AutocorrelationWorkspace, DividingByTheWindowRestoresAPeriodicSignalsCorrelation) {
    // A sine of period 50 samples: the windowed correlation at lag 50 is damped by the window's
    // taper; divided by the window's own correlation it is close to 1 again.
    AutocorrelationWorkspace work(400);
    EXPECT_DOUBLE_EQ(work.windowAutocorrelation()[0], 1.0);
    // The taper alone would pull the correlation at lag 100 below 0.7, so the 0.95 expected there
    // further down can be reached only through the division.
    EXPECT_LT(work.windowAutocorrelation()[100], 0.7);
    std::vector<double> frame(400);
    for (int i = 0; i < 400; ++i)
        frame[static_cast<std::size_t>(i)] = std::sin(2 * std::numbers::pi * i / 50.0);
    std::vector<double> r(static_cast<std::size_t>(work.lagCount()));
    work.Autocorrelate(frame, r);
    EXPECT_NEAR(r[0], 1.0, 1e-12);
    EXPECT_GT(r[50], 0.97);
    EXPECT_GT(r[100], 0.95);
    // Lag 25 is half a period, where the sine meets its own inverse.
    EXPECT_LT(r[25], -0.9);
    // A transform of N points wraps the frame's end onto its start for lags above N - 400; with
    // 600 points the lags up to 200 stay free of that.
    EXPECT_GE(work.fftSize(), 600);
}

TEST(AutocorrelationWorkspace, RefusesWindowsTheTransformCannotHold) {
    EXPECT_THROW(AutocorrelationWorkspace{2}, std::invalid_argument);
    EXPECT_THROW(AutocorrelationWorkspace{kMaxAutocorrelationWindow + 1}, std::invalid_argument);
    // The largest window is itself allowed; the refusal starts one sample above it.
    EXPECT_NO_THROW(AutocorrelationWorkspace{kMaxAutocorrelationWindow});
}

TEST(AutocorrelationCandidates, ASilentFrameHasOnlyTheUnvoicedCandidateAtFullStrength) {
    AutocorrelationSettings settings;
    AutocorrelationWorkspace work(385);
    const std::vector<double> silence(385, 0.0);
    // The 10000 is the peak of the whole signal, against which the frame's own level is weighed. A
    // frame of zeros gets the full 2.0 on top of the voicing threshold, while a frame as loud as
    // the peak gets nothing added.
    const auto candidates = FrameCandidates(silence, kRate, 10000, settings, work);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].frequency, 0);
    EXPECT_DOUBLE_EQ(candidates[0].strength, settings.voicingThreshold + 2.0);
}

TEST(AutocorrelationCandidates, APeriodicFrameHasItsPeriodAmongStrongVoicedCandidates) {
    // Its period and its multiples all correlate well; which of them is strongest in one frame
    // is left to the path (see the track tests), but the period itself must be a strong one.
    AutocorrelationSettings settings;
    AutocorrelationWorkspace work(385);
    const auto samples = ResonantPulses(kRate, 0.1, 137, {600, 1400}, {80, 120});
    // 385 samples are about 4.8 periods of 137 Hz (80.5 samples each). Starting at sample 200
    // leaves out the onset of the resonances.
    std::vector<double> frame(samples.begin() + 200, samples.begin() + 585);
    const auto candidates = FrameCandidates(frame, kRate, 12000, settings, work);
    ASSERT_GE(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].frequency, 0);
    EXPECT_LE(candidates.size(), static_cast<std::size_t>(settings.maxCandidates));
    const auto period =
        std::find_if(candidates.begin() + 1, candidates.end(),
                     [](const PitchCandidate& c) { return std::fabs(c.frequency - 137) < 1.5; });
    ASSERT_NE(period, candidates.end());
    EXPECT_GT(period->strength, 0.9);
    // The unvoiced candidate stays first whatever its strength; the order by falling strength
    // holds among the voiced ones, so the comparison starts with the second of those.
    for (std::size_t i = 2; i < candidates.size(); ++i) {
        EXPECT_LE(candidates[i].strength, candidates[i - 1].strength);
        EXPECT_GE(candidates[i].frequency, settings.floorHz);
        EXPECT_LE(candidates[i].frequency, settings.ceilingHz);
    }
    // A frame as loud as the signal's peak gives the unvoiced candidate the voicing threshold.
    EXPECT_DOUBLE_EQ(candidates[0].strength, settings.voicingThreshold);
}

// Frames of candidates: {frequency, strength} pairs after the unvoiced one.
std::vector<PitchCandidate> Frame(double unvoiced, std::vector<PitchCandidate> voiced) {
    std::vector<PitchCandidate> frame{{0, unvoiced}};
    frame.insert(frame.end(), voiced.begin(), voiced.end());
    return frame;
}

TEST(AutocorrelationPath, AnOctaveSlightlyStrongerInOneFrameDoesNotPullThePath) {
    AutocorrelationSettings settings;
    std::vector<std::vector<PitchCandidate>> frames(9, Frame(0.45, {{100, 0.9}, {200, 0.7}}));
    // Taking 200 Hz in this frame would gain 0.05 in strength but cost two octave jumps, there and
    // back.
    frames[4] = Frame(0.45, {{100, 0.85}, {200, 0.9}});
    const auto path = BestPitchPath(frames, 0.01, settings);
    for (double f : path) EXPECT_DOUBLE_EQ(f, 100);
}

TEST(AutocorrelationPath, ALongOctaveStretchIsFollowed) {
    AutocorrelationSettings settings;
    std::vector<std::vector<PitchCandidate>> frames(30, Frame(0.45, {{100, 0.9}, {200, 0.5}}));
    // Here the higher octave gains 0.4 in each of 20 frames, 8 in all, against the cost of a
    // single jump.
    for (int i = 10; i < 30; ++i)
        frames[static_cast<std::size_t>(i)] = Frame(0.45, {{100, 0.5}, {200, 0.9}});
    const auto path = BestPitchPath(frames, 0.01, settings);
    EXPECT_DOUBLE_EQ(path[5], 100);
    EXPECT_DOUBLE_EQ(path[20], 200);
}

TEST(AutocorrelationPath, VoicingFollowsTheStrongerSideAndBridgesOneWeakFrame) {
    AutocorrelationSettings settings;
    std::vector<std::vector<PitchCandidate>> frames;
    for (int i = 0; i < 5; ++i) frames.push_back(Frame(2.4, {}));             // silence
    for (int i = 0; i < 5; ++i) frames.push_back(Frame(0.45, {{150, 0.9}}));  // voiced
    // Going unvoiced at this frame, index 10, would gain 0.06 but cost two changes of voicing, so
    // the path stays at 150 Hz.
    frames.push_back(Frame(0.5, {{150, 0.44}}));  // one frame just below the threshold
    for (int i = 0; i < 5; ++i) frames.push_back(Frame(0.45, {{150, 0.9}}));
    const auto path = BestPitchPath(frames, 0.01, settings);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(path[static_cast<std::size_t>(i)], 0) << i;
    for (int i = 5; i < 16; ++i) EXPECT_EQ(path[static_cast<std::size_t>(i)], 150) << i;
    // No frames give an empty path, not an error.
    EXPECT_TRUE(BestPitchPath({}, 0.01, settings).empty());
}

TEST(AutocorrelationTrack, FindsTheF0OfPulseTrainsAtSeveralPitchesAndRates) {
    struct Case {
        double rate, f0;
    };
    for (const Case c : {Case{11025, 85}, Case{11025, 120}, Case{11025, 230}, Case{22050, 140},
                         Case{22050, 400}, Case{44100, 180}}) {
        const auto samples = ResonantPulses(c.rate, 1.0, c.f0, {650, 1100, 2500}, {80, 100, 150});
        const PitchTrack track = TrackOf(samples, c.rate);
        ASSERT_TRUE(track.ready);
        ASSERT_EQ(track.f0.size(), 100u);
        int voiced = 0;
        // Two frames at either end are left out, where the window reaches the signal's edge. That
        // leaves 96 of the 100, and the count below requires them all to be voiced. The 1 %
        // tolerance also rules out octave errors.
        for (std::size_t i = 2; i + 2 < track.f0.size(); ++i) {
            if (track.f0[i] > 0) {
                ++voiced;
                EXPECT_NEAR(track.f0[i], c.f0, c.f0 * 0.01) << c.rate << " " << c.f0 << " " << i;
            }
        }
        EXPECT_EQ(voiced, 96) << c.rate << " " << c.f0;
    }
}

TEST(AutocorrelationTrack, FollowsAGlideFrameByFrame) {
    const auto samples = Glide(kRate, 2.0, 100, 220);
    const PitchTrack track = TrackOf(samples, kRate);
    ASSERT_EQ(track.f0.size(), 200u);
    for (std::size_t i = 3; i + 3 < track.f0.size(); ++i) {
        // The F0 at the middle of frame i: for frame 99 it is 100 + 120 * 99.5 / 200 = 159.7 Hz.
        const double expected = 100 + 120 * (i + 0.5) / 200.0;
        EXPECT_NEAR(track.f0[i], expected, expected * 0.03) << i;
    }
}

// Frame i measures the signal around the middle of its step, (i + 1/2) steps: on a steep glide
// a frame measured at the start of its step would read low by half a step's change (2 Hz).
TEST(AutocorrelationTrack, FramesAreCentredInTheirSteps) {
    const auto samples = Glide(kRate, 1.0, 100, 500);  // 0.4 Hz per ms
    const PitchTrack track = TrackOf(samples, kRate);
    ASSERT_EQ(track.f0.size(), 100u);
    double bias = 0;
    int frames = 0;
    for (std::size_t i = 5; i + 5 < track.f0.size(); ++i) {
        ASSERT_GT(track.f0[i], 0) << i;
        // The differences keep their sign, so the scatter from pulses placed on whole samples
        // largely cancels in the mean, while a shift in time remains: half a step would show as 2
        // Hz, well above the 0.6 allowed.
        bias += track.f0[i] - (100 + 400 * (i + 0.5) / 100.0);
        ++frames;
    }
    EXPECT_NEAR(bias / frames, 0, 0.6);
}

// The options' threshold percentage is the silence threshold, at one and a half times its share
// of the signal's peak.
TEST(AutocorrelationTrack, TheThresholdPercentageSetsTheSilenceThreshold) {
    PitchOptions options = AutocorrelationOptions();
    options.thresholdPercent = 2;
    EXPECT_DOUBLE_EQ(AutocorrelationSettingsFrom(options).silenceThreshold, 0.03);
    options.thresholdPercent = 10;
    EXPECT_DOUBLE_EQ(AutocorrelationSettingsFrom(options).silenceThreshold, 0.15);
}

TEST(AutocorrelationTrack, SilenceAndNoiseAreUnvoicedAndVoicedStretchesAreVoiced) {
    // 0.4 s silence, 0.6 s voice, 0.4 s white noise, 0.6 s voice.
    const auto voice = ResonantPulses(kRate, 0.6, 160, {500, 1500}, {80, 120});
    const auto noise = testing::Noise(static_cast<std::size_t>(0.4 * kRate), 99);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(0.4 * kRate), 0);
    samples.insert(samples.end(), voice.begin(), voice.end());
    for (double v : noise) samples.push_back(static_cast<std::int16_t>(v * 6000));
    samples.insert(samples.end(), voice.begin(), voice.end());
    const PitchTrack track = TrackOf(samples, kRate);
    ASSERT_EQ(track.f0.size(), 200u);
    // The stretches meet at frames 40, 100 and 140. The ranges counted below keep two or three
    // frames away from these borders, where a window covers both sides.
    const auto count = [&](int from, int to, auto predicate) {
        int n = 0;
        for (int i = from; i < to; ++i) n += predicate(track.f0[static_cast<std::size_t>(i)]);
        return n;
    };
    const auto unvoiced = [](double f) { return f == 0; };
    const auto at160 = [](double f) { return std::fabs(f - 160) < 2; };
    EXPECT_EQ(count(0, 38, unvoiced), 38);
    EXPECT_EQ(count(43, 98, at160), 55);
    // Of these 35 noise frames two may come out voiced, since noise can correlate by chance.
    EXPECT_GE(count(103, 138, unvoiced), 33);
    EXPECT_EQ(count(143, 198, at160), 55);
}

TEST(AutocorrelationTrack, IsTheSameForAnyThreadCountAndFollowsTheSetting) {
    const auto samples = Glide(22050, 1.5, 90, 300);
    const PitchTrack one = TrackOf(samples, 22050, AutocorrelationOptions(1));
    const PitchTrack many = TrackOf(samples, 22050, AutocorrelationOptions(7));
    // Compared exactly: dividing the frames among threads must not change even the last bit of a
    // result.
    EXPECT_EQ(one.f0, many.f0);

    Settings settings;
    EXPECT_EQ(PitchOptionsFrom(settings).method, PitchMethod::Cepstral);
    settings.pitchMethod = 1;
    EXPECT_EQ(PitchOptionsFrom(settings).method, PitchMethod::Autocorrelation);
    // A number that stands for no method falls back to the cepstral one instead of being cast to
    // an invalid enum value.
    settings.pitchMethod = 7;
    EXPECT_EQ(PitchOptionsFrom(settings).method, PitchMethod::Cepstral);

    settings.pitchMethod = 1;
    PitchTrack viaSettings;
    PitchOptions options = PitchOptionsFrom(settings);
    options.threads = 1;
    ASSERT_TRUE(ComputePitchTrack(ViewOf(samples, 22050), 10, options, PitchRules::SpectrogramPane,
                                  viaSettings, nullptr));
    // This holds as long as default Settings and default PitchOptions lead to the same range and
    // threshold; changing one default without the other can break it.
    EXPECT_EQ(viaSettings.f0, one.f0);
}

TEST(AutocorrelationTrack, KeepsTheCepstralTracksFramesAndRefusals) {
    const auto samples = ResonantPulses(kRate, 0.5, 150, {600}, {90});
    for (PitchRules rules : {PitchRules::SpectrogramPane, PitchRules::Tracing}) {
        PitchTrack cepstral, autocorrelation;
        PitchOptions options;
        // This first run keeps the default method, which the comparison takes to be the cepstral
        // one.
        ASSERT_TRUE(
            ComputePitchTrack(ViewOf(samples, kRate), 10, options, rules, cepstral, nullptr));
        options.method = PitchMethod::Autocorrelation;
        ASSERT_TRUE(ComputePitchTrack(ViewOf(samples, kRate), 10, options, rules, autocorrelation,
                                      nullptr));
        EXPECT_EQ(autocorrelation.f0.size(), cepstral.f0.size());
        EXPECT_EQ(autocorrelation.step, cepstral.step);
    }
    PitchTrack track;
    // 1000 samples are about 91 ms, too short for a track under the spectrogram pane's rules.
    const std::vector<std::int16_t> tooShort(1000, 0);
    EXPECT_FALSE(ComputePitchTrack(ViewOf(tooShort, kRate), 10, AutocorrelationOptions(),
                                   PitchRules::SpectrogramPane, track, nullptr));
    PitchOptions inverted = AutocorrelationOptions();
    inverted.rangeLowHz = 400;
    inverted.rangeHighHz = 100;
    EXPECT_FALSE(ComputePitchTrack(ViewOf(samples, kRate), 10, inverted,
                                   PitchRules::SpectrogramPane, track, nullptr));
    testing::RecordedProgress progress;
    ASSERT_TRUE(ComputePitchTrack(ViewOf(samples, kRate), 10, AutocorrelationOptions(),
                                  PitchRules::SpectrogramPane, track, &progress));
    EXPECT_EQ(progress.kind, ProgressKind::Pitch);
    // Progress is ended exactly once for the whole track, not once per thread or stage.
    EXPECT_EQ(progress.ended, 1);
}

}  // namespace
}  // namespace larkspur
