/*
 * Runs ComputePitchTrack over generated 16-bit signals and checks when a track is refused, how
 * many steps it has, which of them are voiced and how near they come to the known F0. Voice makes
 * the samples, ViewOf pairs them with a rate, and the call fills the PitchTrack passed to it while
 * its result tells success from refusal. An unvoiced step holds 0 in f0, so the voicing checks
 * compare with zero. At a 10 ms interval a step is a hundredth of the rate, 110.25 samples at
 * 11025 Hz, and the expected lengths follow from truncating the sample count divided by it.
 */
#include "analysis/pitch_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "test_signals.h"

namespace larkspur {
namespace {

using testing::ResonantPulses;
using testing::ViewOf;

// The three resonances stay fixed, so a test varies only rate, length and F0, and the f0 passed in
// is the value its track is held to.
std::vector<std::int16_t> Voice(double rate, double seconds, double f0) {
    return ResonantPulses(rate, seconds, f0, {600, 1400, 2500}, {90, 110, 160});
}

TEST(PitchTrack, NeedsElevenHundredSamples) {
    const std::vector<std::int16_t> voice = Voice(11025, 0.2, 150);
    const std::vector<std::int16_t> short1099(voice.begin(), voice.begin() + 1099);
    const std::vector<std::int16_t> just1100(voice.begin(), voice.begin() + 1100);
    // The same track goes through the refused call and then the accepted one, so ready must turn
    // from false to true on one object.
    PitchTrack track;
    EXPECT_FALSE(ComputePitchTrack(ViewOf(short1099, 11025), 10, PitchOptions{},
                                   PitchRules::SpectrogramPane, track, nullptr));
    EXPECT_FALSE(track.ready);
    ASSERT_TRUE(ComputePitchTrack(ViewOf(just1100, 11025), 10, PitchOptions{},
                                  PitchRules::SpectrogramPane, track, nullptr));
    EXPECT_TRUE(track.ready);
    EXPECT_EQ(track.f0.size(), 9u);  // trunc(1100 / 110.25)
    EXPECT_EQ(track.window.fftSize, 1024);
    // 35 ms at 11025 Hz is 385.875 samples, truncated to 385.
    EXPECT_EQ(track.window.windowLength, 385);
}

// A refusal says why, in the words the front ends show after the signal's name, whichever
// method was asked for.
TEST(PitchTrack, ARefusalSaysWhy) {
    const std::vector<std::int16_t> voice = Voice(11025, 0.2, 150);
    const std::vector<std::int16_t> short1099(voice.begin(), voice.begin() + 1099);
    const std::string tooShort = "too short for a pitch track (fewer than 1100 samples)";
    const std::string notGiven = "the pitch options or the interval do not give a pitch track";
    PitchOptions emptyRange;
    emptyRange.rangeLowHz = 300;
    emptyRange.rangeHighHz = 200;
    struct Case {
        const char* what;
        // A reference, so the cases share the vectors above, which must outlive the array.
        const std::vector<std::int16_t>& samples;
        int intervalMs;
        PitchOptions options;
        std::string reason;
    };
    const Case cases[] = {{"short", short1099, 10, {}, tooShort},
                          {"no interval", voice, 0, {}, notGiven},
                          {"empty range", voice, 10, emptyRange, notGiven}};
    for (const Case& c : cases) {
        for (PitchMethod method : {PitchMethod::Cepstral, PitchMethod::Autocorrelation}) {
            // The empty range is expected to be refused for autocorrelation only, which leaves
            // five of the six combinations. The std::string makes this a comparison of text; two
            // char pointers would compare addresses.
            if (c.what == std::string("empty range") && method == PitchMethod::Cepstral) continue;
            SCOPED_TRACE(std::string(c.what) +
                         (method == PitchMethod::Cepstral ? ", cepstral" : ", autocorrelation"));
            PitchOptions options = c.options;
            options.method = method;
            PitchTrack track;
            const Outcome made = ComputePitchTrack(ViewOf(c.samples, 11025), c.intervalMs, options,
                                                   PitchRules::SpectrogramPane, track, nullptr);
            EXPECT_TRUE(made.IsRefused());
            EXPECT_EQ(made.message(), c.reason);
            EXPECT_FALSE(track.ready);
        }
    }
}

TEST(PitchTrack, TracingTrackHasOneStepLess) {
    const std::vector<std::int16_t> voice = Voice(11025, 1.0, 150);
    PitchTrack pane, tracing;
    ASSERT_TRUE(ComputePitchTrack(ViewOf(voice, 11025), 10, PitchOptions{},
                                  PitchRules::SpectrogramPane, pane, nullptr));
    ASSERT_TRUE(ComputePitchTrack(ViewOf(voice, 11025), 10, PitchOptions{}, PitchRules::Tracing,
                                  tracing, nullptr));
    EXPECT_EQ(pane.f0.size(), 100u);
    EXPECT_EQ(tracing.f0.size(), 99u);
}

// A constant signal (a recorder's offset with nothing on it) has no pitch, and an offset
// under a voice does not change its track: the frame's mean is taken off before the cepstrum.
TEST(PitchTrack, AConstantOffsetIsNeitherVoicedNorMovesAVoicesTrack) {
    for (const std::int16_t level : {std::int16_t{1000}, std::int16_t{-12000}}) {
        const std::vector<std::int16_t> constant(11025, level);
        PitchTrack track;
        ASSERT_TRUE(ComputePitchTrack(ViewOf(constant, 11025), 10, PitchOptions{},
                                      PitchRules::SpectrogramPane, track, nullptr));
        EXPECT_EQ(std::count_if(track.f0.begin(), track.f0.end(), [](double f) { return f > 0; }),
                  0)
            << level;
    }
    const std::vector<std::int16_t> voice = Voice(11025, 1.0, 147);
    std::vector<std::int16_t> raised(voice);
    // Halving first makes room for the offset: the largest sample becomes 16383 + 8000 = 24383,
    // still within 16 bits.
    for (std::int16_t& x : raised) x = static_cast<std::int16_t>(x / 2 + 8000);
    // The reference is halved by the same integer division, so the two signals differ by the
    // offset alone and not by rounding.
    std::vector<std::int16_t> halved(voice);
    for (std::int16_t& x : halved) x = static_cast<std::int16_t>(x / 2);
    PitchTrack plain, offset;
    ASSERT_TRUE(ComputePitchTrack(ViewOf(halved, 11025), 10, PitchOptions{},
                                  PitchRules::SpectrogramPane, plain, nullptr));
    ASSERT_TRUE(ComputePitchTrack(ViewOf(raised, 11025), 10, PitchOptions{},
                                  PitchRules::SpectrogramPane, offset, nullptr));
    int agree = 0;
    for (std::size_t i = 0; i < plain.f0.size(); ++i) {
        // Two unvoiced steps also agree, as 0 and 0 differ by nothing; a step voiced in only one
        // track does not.
        agree += std::fabs(plain.f0[i] - offset.f0[i]) <= 1.0 ? 1 : 0;
    }
    EXPECT_GE(agree, 95);
}

TEST(PitchTrack, FindsTheFundamentalOfAVoicedSignal) {
    for (double rate : {11025.0, 22050.0}) {
        // At 11025 Hz the periods are 105, 75 and 49 samples, at 22050 Hz twice that.
        for (double f0 : {105.0, 147.0, 225.0}) {  // whole-sample periods at both rates
            SCOPED_TRACE(::testing::Message() << rate << " Hz rate, F0 " << f0);
            const std::vector<std::int16_t> voice = Voice(rate, 0.8, f0);
            PitchTrack track;
            ASSERT_TRUE(ComputePitchTrack(ViewOf(voice, rate), 10, PitchOptions{},
                                          PitchRules::SpectrogramPane, track, nullptr));
            ASSERT_EQ(track.f0.size(), 80u);
            // The cepstrum picks a rahmonic in the odd frame; the deviation filter and the
            // smoothing keep most of the track on the fundamental.
            int close = 0;
            // Steps 1 to 75 are compared, so 65 of 75 must lie within 3 % of F0. The zero ends
            // checked below are left out.
            for (std::size_t i = 1; i + 4 < track.f0.size(); ++i) {
                close += std::fabs(track.f0[i] - f0) < 0.03 * f0 ? 1 : 0;
            }
            EXPECT_GE(close, 65);
            EXPECT_EQ(track.f0.front(), 0.0);
            EXPECT_EQ(track.f0.back(), 0.0);
        }
    }
}

TEST(PitchTrack, QuietStretchBelowTheThresholdIsUnvoiced) {
    std::vector<std::int16_t> voice = Voice(11025, 1.0, 150);
    // The second half at 1/20 of the amplitude: 1/400 of the energy, below 2 %.
    for (std::size_t i = voice.size() / 2; i < voice.size(); ++i) {
        voice[i] = static_cast<std::int16_t>(voice[i] / 20);
    }
    PitchTrack track;
    ASSERT_TRUE(ComputePitchTrack(ViewOf(voice, 11025), 10, PitchOptions{},
                                  PitchRules::SpectrogramPane, track, nullptr));
    // The quiet half starts at sample 5512, about step 50; starting at 52 passes over frames that
    // may still reach into the loud half.
    for (std::size_t i = 52; i < track.f0.size(); ++i) EXPECT_EQ(track.f0[i], 0.0) << i;
    // Step 20 lies 200 ms in, well inside the loud half.
    EXPECT_NEAR(track.f0[20], 150, 5);
}

TEST(PitchTrack, OneThreadAndManyThreadsGiveTheSameTrack) {
    std::vector<std::int16_t> voice = Voice(22050, 2.0, 130);
    for (std::size_t i = 0; i < voice.size(); i += 7)
        voice[i] = static_cast<std::int16_t>(voice[i] / 3);
    PitchOptions one;
    one.threads = 1;
    PitchOptions many;
    many.threads = 6;
    for (PitchRules rules : {PitchRules::SpectrogramPane, PitchRules::Tracing}) {
        PitchTrack a, b;
        ASSERT_TRUE(ComputePitchTrack(ViewOf(voice, 22050), 10, one, rules, a, nullptr));
        ASSERT_TRUE(ComputePitchTrack(ViewOf(voice, 22050), 10, many, rules, b, nullptr));
        // Exact equality of the doubles, with no tolerance: the number of threads may not change
        // even the rounding.
        EXPECT_EQ(a.f0, b.f0);
    }
}

TEST(PitchTrack, ProgressAdvancesPerFrame) {
    const std::vector<std::int16_t> voice = Voice(11025, 0.5, 150);
    testing::RecordedProgress progress;
    PitchTrack track;
    ASSERT_TRUE(ComputePitchTrack(ViewOf(voice, 11025), 10, PitchOptions{}, PitchRules::Tracing,
                                  track, &progress));
    EXPECT_EQ(progress.kind, ProgressKind::Pitch);
    EXPECT_EQ(progress.ended, 1);
    EXPECT_EQ(progress.total, 48);  // trunc(5512 / 110.25) - 1
    EXPECT_EQ(progress.steps.back(), 48);
}

TEST(PitchTrack, ReadsOnlyTheSamplesTheChannelHolds) {
    CChannels channel = testing::ChannelOf(Voice(11025, 0.3, 150), 11025);
    // The channel now claims 40000 samples but holds only about 3307.
    channel.sampleCount = 40000;
    PitchTrack track;
    ASSERT_TRUE(ComputePitchTrack(SignalView::Of(channel), 10, PitchOptions{},
                                  PitchRules::SpectrogramPane, track, nullptr));
    // The length follows the claimed count: 40000 / 110.25 = 362.8, truncated.
    EXPECT_EQ(track.f0.size(), 362u);
    // Step 300 lies near sample 33075, far past the held samples, and must come out unvoiced.
    EXPECT_EQ(track.f0[300], 0.0);
}

}  // namespace
}  // namespace larkspur
