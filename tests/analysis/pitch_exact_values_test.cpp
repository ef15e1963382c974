// The pitch analysis gives exactly the values of the step-by-step computation, and its
// tracks of a few fixed signals keep exactly the values they had when they were pinned (any
// change to the kernels that moves one bit of them shows here).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <span>
#include <vector>

#include "analysis/cepstral_pitch.h"
#include "analysis/pitch_track.h"
#include "analysis/spectrogram.h"
#include "literal_analysis.h"
#include "test_signals.h"

namespace larkspur {
namespace {

// A voice whose F0 glides between 90 and 260 Hz with a pause in the middle, through three
// resonances, with a little noise: every frame differs and some have no clear peak.
std::vector<std::int16_t> GlidingVoice(double rate, double seconds) {
    const auto count = static_cast<std::size_t>(rate * seconds);
    std::vector<double> x(count, 0.0);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f0 = 175 + 85 * std::sin(2.1 * t) * std::cos(0.7 * t);
        phase += f0 / rate;
        if (phase >= 1.0) {
            phase -= 1.0;
            const bool paused = t > 0.45 * seconds && t < 0.55 * seconds;
            x[i] = paused ? 0.0 : 1.0;
        }
    }
    testing::ThroughResonators(x, {650, 1300, 2600}, {80, 120, 200}, rate);
    return testing::ScaledWithNoise(x, 14000, 40, 2024);
}

// FNV-1a over the bit patterns of the values.
class BitHash {
  public:
    void Add(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        for (int byte = 0; byte < 8; ++byte) {
            hash_ ^= (bits >> (8 * byte)) & 0xffu;
            hash_ *= 0x100000001b3ull;
        }
    }
    void Add(std::span<const double> values) {
        for (double v : values) Add(v);
    }
    std::uint64_t Value() const { return hash_; }

  private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

struct FrameCase {
    double fs;
    int fftSize, windowLength;
    double minF0, maxF0;
};

const FrameCase kFrameCases[] = {
    {11025, 1024, 385, 50, 500},   // the default settings at the low rate
    {22050, 1024, 771, 50, 500},   // ... at the high rate
    {22050, 2048, 1323, 60, 400},  // a 60 ms window
    {11025, 4096, 2205, 75, 300},  // a 200 ms window
    {22050, 1024, 1000, 30, 400},  // a lag range past the cepstrum
    {10000, 512, 400, 70, 333.3},  // lags that are not whole numbers of samples
    {8000, 128, 128, 100, 700},    // the smallest transform
};

TEST(PitchExactValues, CepstralEstimateIsTheStepByStepComputation) {
    // Positions that cannot hold the peak are left alone (they keep the NaN put there), every
    // other one holds exactly the step-by-step value.
    std::size_t evaluated = 0, skipped = 0;
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(::testing::Message() << c.fs << " Hz, " << c.fftSize << " points");
        const std::vector<std::int16_t> voice = GlidingVoice(c.fs, 1.2);
        const auto total = static_cast<double>(voice.size());
        CepstralWorkspace work;
        // Frames at uneven starts, the last ones reaching past the end of the buffer.
        for (double start = 3.7; start < total; start += 0.0371 * c.fs) {
            const testing::LiteralCepstrum literal = testing::LiteralCepstralPitch(
                voice, start, total, c.fs, c.minF0, c.maxF0, c.fftSize, c.windowLength);
            work.fine.fill(std::nan(""));
            const double f0 = CepstralPitch(voice, start, total, c.fs, c.minF0, c.maxF0, c.fftSize,
                                            c.windowLength, work);
            ASSERT_EQ(f0, literal.f0) << "start " << start;
            const std::vector<double> cepstrum(work.frame.begin(),
                                               work.frame.begin() + c.fftSize / 2);
            ASSERT_EQ(cepstrum, literal.cepstrum) << "start " << start;
            for (std::size_t m = 0; m < literal.fine.size(); ++m) {
                const double value = work.fine[literal.fineStart + m];
                if (std::isnan(value)) {
                    ++skipped;
                    continue;
                }
                ++evaluated;
                ASSERT_EQ(value, literal.fine[m]) << "start " << start << " position " << m;
            }
        }
    }
    EXPECT_GT(evaluated, 0u);
    EXPECT_GT(skipped, 0u);
}

// How the pinned values below were obtained: by running the computations of each test on
// GlidingVoice() with the kernels as they stood when the values were pinned (the commit "Pin the
// exact pitch-track, cepstrum and spectrogram values"; the cepstra of the 385-sample window were
// re-pinned with "Compute the Hamming window as 2*pi*i/N in the formula's order", every
// cepstral value once more when the frame's mean was taken off before the window, and the tracks
// whose ceiling is not a whole tenth of a sample's lag when the refined lag was counted from
// the first knot), at a point
// where CepstralEstimateIsTheStepByStepComputation above showed the kernels equal to the
// step-by-step computation. Hashes are BitHash (FNV-1a) over the values' bit patterns. To
// regenerate after a deliberate change of the arithmetic: first make the step-by-step test pass
// against the changed literal computation, then run
// `ctest --test-dir build-rel -R PitchExactValues --output-on-failure` and copy the actual
// values from the failure report.
// The tracks at 22050 Hz were re-pinned when the cepstrum came to be taken over the band up to
// 5512.5 Hz only (the levels above held), as at 11025 Hz.
TEST(PitchExactValues, IntermediateSpectraKeepTheirPinnedBits) {
    // The power cepstrum and the estimate of every frame of the default settings.
    const std::vector<std::int16_t> voice = GlidingVoice(11025, 2.0);
    const auto total = static_cast<double>(voice.size());
    CepstralWorkspace work;
    BitHash cepstra, estimates;
    for (double start = 0; start < total; start += 110.25) {
        estimates.Add(CepstralPitch(voice, start, total, 11025, 50, 500, 1024, 385, work));
        cepstra.Add(std::span<const double>(work.frame.data(), 512));
    }
    EXPECT_EQ(cepstra.Value(), 14426842476047041322u);
    EXPECT_EQ(estimates.Value(), 3985081708315509653u);
}

TEST(PitchExactValues, ShortTrackKeepsEveryPinnedValue) {
    const std::vector<std::int16_t> voice = GlidingVoice(11025, 0.4);
    PitchTrack track;
    ASSERT_TRUE(ComputePitchTrack(testing::ViewOf(voice, 11025), 10, PitchOptions{},
                                  PitchRules::SpectrogramPane, track, nullptr));
    // Whole numbers of Hz where the smoothing averaged three frames; fs / lag elsewhere.
    const std::vector<double> pinned = {
        0,   181, 183, 184, 186,          188,          190, 192, 194, 195, 197,
        199, 200, 201, 203, 11025 / 54.0, 11025 / 54.0, 0,   0,   0,   0,   0,
        216, 217, 219, 220, 222,          223,          224, 226, 227, 229, 229,
        231, 232, 234, 234, 11025 / 47.0, 11025 / 47.0, 0};
    EXPECT_EQ(track.f0, pinned);
}

struct TrackCase {
    double rate, seconds, windowMs;
    int low, high;
    PitchRules rules;
    std::uint64_t hash;
};

TEST(PitchExactValues, TracksKeepTheirPinnedBits) {
    const TrackCase cases[] = {
        {11025, 6, 35, 50, 500, PitchRules::SpectrogramPane, 2979834942965092238u},
        {22050, 6, 35, 50, 500, PitchRules::SpectrogramPane, 3477590959120460382u},
        {22050, 4, 60, 60, 400, PitchRules::SpectrogramPane, 16749912031455415869u},
        {11025, 4, 200, 75, 300, PitchRules::SpectrogramPane, 10218379291123849169u},
        {22050, 3, 200, 50, 500, PitchRules::SpectrogramPane,
         7815748050122037639u},  // reduced to 185 ms
        {11025, 6, 35, 50, 500, PitchRules::Tracing, 10203907431152110030u},
        {22050, 4, 35, 30, 400, PitchRules::Tracing, 16811045551666685430u},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.rate << " Hz, " << c.windowMs << " ms, " << static_cast<int>(c.rules));
        const std::vector<std::int16_t> voice = GlidingVoice(c.rate, c.seconds);
        PitchOptions options;
        options.windowMs = c.windowMs;
        options.rangeLowHz = c.low;
        options.rangeHighHz = c.high;
        PitchTrack track;
        ASSERT_TRUE(ComputePitchTrack(testing::ViewOf(voice, c.rate), 10, options, c.rules, track,
                                      nullptr));
        BitHash hash;
        hash.Add(track.f0);
        EXPECT_EQ(hash.Value(), c.hash);
        int voiced = 0;
        for (double f : track.f0) voiced += f > 0 ? 1 : 0;
        EXPECT_GT(voiced, static_cast<int>(track.f0.size()) / 2);
    }
}

TEST(PitchExactValues, SpectrogramSharingTheKernelsKeepsItsPinnedBits) {
    const std::vector<std::int16_t> voice = GlidingVoice(11025, 3.0);
    const struct {
        int windowPoints;
        std::uint64_t levels, formants;
    } cases[] = {{64, 7301416404641048640u, 695739081283404099u},
                 {256, 11670851113347904453u, 695739081283404099u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowPoints);
        SpectrogramOptions options;
        options.windowPoints = c.windowPoints;
        Spectrogram picture;
        ASSERT_TRUE(
            ComputeSpectrogram(testing::ViewOf(voice, 11025), options, 480, 200, picture, nullptr));
        BitHash levels, formants;
        levels.Add(picture.levels);
        for (const FormantColumn& column : picture.formants) {
            for (std::int16_t f : column) formants.Add(f);
        }
        EXPECT_EQ(levels.Value(), c.levels);
        EXPECT_EQ(formants.Value(), c.formants);
    }
}

}  // namespace
}  // namespace larkspur

namespace larkspur {
namespace {

TEST(PitchExactValues, PairOfEstimatesIsTwoSingleEstimates) {
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(::testing::Message() << c.fs << " Hz, " << c.fftSize << " points");
        const std::vector<std::int16_t> voice = GlidingVoice(c.fs, 0.6);
        const auto total = static_cast<double>(voice.size());
        CepstralWorkspace single, first, second;
        for (double start = 0.5; start < total; start += 0.0213 * c.fs) {
            const std::array<double, 2> starts = {start, start + 0.011 * c.fs};
            std::array<double, 2> pair{};
            CepstralPitchPair(voice, starts, total, c.fs, c.minF0, c.maxF0, c.fftSize,
                              c.windowLength, first, second, pair);
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(pair[k], CepstralPitch(voice, starts[k], total, c.fs, c.minF0, c.maxF0,
                                                 c.fftSize, c.windowLength, single))
                    << "start " << starts[k];
            }
        }
    }
    // An unsupported transform size gives -1 for both.
    const std::vector<std::int16_t> voice = GlidingVoice(11025, 0.3);
    CepstralWorkspace first, second;
    std::array<double, 2> pair{};
    CepstralPitchPair(voice, {0.0, 100.0}, 3000, 11025, 50, 500, 1000, 385, first, second, pair);
    EXPECT_EQ(pair, (std::array<double, 2>{-1.0, -1.0}));
}

}  // namespace
}  // namespace larkspur
