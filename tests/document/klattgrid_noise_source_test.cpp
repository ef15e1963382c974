// What a Praat KlattGrid's tilt, aspiration and breathiness tiers become in a table, judged by
// what the engine then does with them: the tilt filter's loss at 3000 Hz, measured by running
// the engine's one-pole over a sinusoid, and the noise of the engine's source against its
// voicing, measured against what Praat's dB mean (measured from Praat's phonation).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "document/klattgrid_file.h"
#include "document/klattgrid_noise_levels.h"
#include "document/larkspur_doc.h"
#include "document/whole_file.h"
#include "synthesis/klatt_engine.h"
#include "synthesis/klatt_frame_setup.h"
#include "synthesis/klatt_source.h"
#include "synthesis/klatt_tables.h"

namespace larkspur {
namespace {

constexpr double kPi = 3.141592653589793;
const std::string kGrid = std::string(LARKSPUR_TEST_DATA) + "/formats/voice_quality.KlattGrid";

// A KlattGrid text with one phonation tier holding the single point `value` at 0 s.
std::string WithPhonationPoint(std::string text, const std::string& tier, double value) {
    const std::size_t at = text.find(tier + "? <exists>");
    const std::size_t points = text.find("points: size", at);
    const std::size_t next = text.find("? <exists>", points);
    const std::size_t end = text.rfind('\n', next) + 1;
    text.replace(points, end - points,
                 "points: size = 1 \npoints [1]:\n    number = 0 \n    value = " +
                     std::to_string(value) + " \n");
    return text;
}

std::string WithPhonationValue(const std::string& tier, double value) {
    return WithPhonationPoint(ReadWholeFile(kGrid), tier, value);
}

// Praat's own /a/ (KLGLOTT88 here) at 120 Hz, open phase 0.7, no flutter, double pulsing or
// tilt, with the given voicing, aspiration and breathiness (dB SPL; 0 leaves a tier empty).
TableImport SteadyGrid(double voicing, double aspiration, double breathiness) {
    std::string text = ReadWholeFile(kGrid);
    text = WithPhonationPoint(text, "pitch", 120);
    text = WithPhonationPoint(text, "flutter", 0);
    text = WithPhonationPoint(text, "doublePulsing", 0);
    text = WithPhonationPoint(text, "openPhase", 0.7);
    text = WithPhonationPoint(text, "spectralTilt", 0);
    text = WithPhonationPoint(text, "voicingAmplitude", voicing);
    if (aspiration > 0) text = WithPhonationPoint(text, "aspirationAmplitude", aspiration);
    if (breathiness > 0) text = WithPhonationPoint(text, "breathinessAmplitude", breathiness);
    CLarkspurDoc doc;
    return ReadKlattGridText(text, doc.currentChannel.parameters, 10);
}

using Frame = std::array<std::int32_t, kParameterCount>;

Frame FrameOf(const ColumnValues& column) {
    Frame frame{};
    for (int i = 0; i < kParameterCount; ++i) {
        frame[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::trunc(column[i]));
    }
    return frame;
}

// The engine's source (the signal into the cascade) of a steady frame, sample by sample, with
// each sample's random value.
struct Source {
    std::vector<double> glottal, random;
    double voicingGain = 0;  // of the last period started
};

Source SynthesizeSource(const Frame& frame, int samples) {
    KlattState s{};
    s.synthesisModel = kCascadeParallelModel;
    s.sampleRate = 11025;
    s.cascadeFormantCount = 5;
    s.samplesPerFrame = 110;
    CKlattEngine engine;
    engine.Initialize(s);
    KlattCarry carry;
    KlattCoefficientMemo memo;
    klatt::FrameMemory memory;
    Source source;
    Frame values = frame;
    for (int i = 0; i < samples; ++i) {
        if (i % s.samplesPerFrame == 0) {
            values = frame;
            klatt::SetUpFrame(s, values.data(), memo);
        }
        double glottal = 0, parallel = 0, excitation = 0;
        klatt::ExcitationBlock(s, carry, values.data(), memory, 1, &glottal, &parallel, &excitation,
                               nullptr);
        source.glottal.push_back(glottal);
        source.random.push_back(s.lastRandom);
    }
    source.voicingGain = s.voicingGain;
    return source;
}

constexpr int kSourceSamples = 11025;
constexpr int kSettle = 1000;

// The voicing's peak excitation: a model pulse's flow derivative at the closing instant,
// kModelClosingExcitation at av's voicing gain (the sampled pulse, band-limited, overshoots it).
double VoicingPeak(const Frame& frame) {
    return klatt::kModelClosingExcitation * SynthesizeSource(frame, 1).voicingGain;
}

// The noise the frame adds to its voicing alone (the same random values drawn).
std::vector<double> NoiseOf(const Frame& frame) {
    Frame quiet = frame;
    quiet[kAh] = 0;
    quiet[kAtu] = 0;
    const Source a = SynthesizeSource(frame, kSourceSamples);
    const Source b = SynthesizeSource(quiet, kSourceSamples);
    std::vector<double> noise;
    for (std::size_t n = kSettle; n < a.glottal.size(); ++n)
        noise.push_back(a.glottal[n] - b.glottal[n]);
    return noise;
}

// The loss in dB at `hz` of the engine's tilt filter y = (1 - d) x + d y[n-1], d = 0.033 tl,
// from its steady response to a sinusoid.
double MeasuredTiltLoss(double tl, double hz, double rate) {
    const double d = 0.033 * tl;
    double y = 0, in = 0, out = 0;
    const int settle = 4000, length = 44100;
    for (int n = 0; n < settle + length; ++n) {
        const double x = std::sin(2 * kPi * hz * n / rate);
        y = (1 - d) * x + d * y;
        if (n >= settle) in += x * x, out += y * y;
    }
    return 10 * std::log10(in / out);
}

// The tl read for a tilt is the whole tl whose filter comes nearest to losing the tier's dB at
// 3000 Hz, and the filter leaves the low frequencies nearly whole, as Praat's tilt does.
TEST(KlattGridNoiseSource, TheImportedTiltLosesTheTiersDecibelsAt3000Hz) {
    for (const double tilt : {3.0, 6.0, 12.0, 20.0}) {
        CLarkspurDoc doc;
        const TableImport grid = ReadKlattGridText(WithPhonationValue("spectralTilt", tilt),
                                                   doc.currentChannel.parameters, 10);
        ASSERT_FALSE(grid.columns.empty());
        const double tl = grid.columns.front()[kTl];
        const double miss = std::abs(MeasuredTiltLoss(tl, 3000, 11025) - tilt);
        EXPECT_LT(miss, 0.6) << "tilt " << tilt << ", tl " << tl;
        for (const double other : {tl - 1, tl + 1}) {
            EXPECT_LE(miss, std::abs(MeasuredTiltLoss(other, 3000, 11025) - tilt))
                << "tilt " << tilt << ": tl " << other << " comes nearer than " << tl;
        }
        EXPECT_LT(MeasuredTiltLoss(tl, 100, 11025), 1.0) << "tilt " << tilt;
    }
}

// Praat's breathiness noise is spread evenly over +-A at its peak (A its amplitude in Pa, the
// voicing's peak excitation likewise), white at Praat's 44100 Hz: the same noise per hertz
// at 11025 Hz peaks at A / 2. So the source's breathiness noise at its peak, over the voicing's
// peak excitation, is Praat's breathiness less its voicing less 6.02 dB, whatever the voicing.
TEST(KlattGridNoiseSource, ImportedBreathinessPeaksWherePraatsDecibelsPutIt) {
    struct Case {
        double voicing, breathiness;
    };
    const Case cases[] = {{90, 55}, {90, 65}, {80, 60}, {70, 55}};
    for (const Case& c : cases) {
        const TableImport grid = SteadyGrid(c.voicing, 0, c.breathiness);
        ASSERT_FALSE(grid.columns.empty());
        const Frame frame = FrameOf(grid.columns.front());
        ASSERT_EQ(frame[kSs], 1);
        const std::vector<double> noise = NoiseOf(frame);
        const Source source = SynthesizeSource(frame, kSourceSamples);
        double peak = 0;  // the noise over its random value, at most the breathiness gain
        for (std::size_t n = 0; n < noise.size(); ++n) {
            const double random = source.random[n + kSettle];
            if (std::abs(random) > 200) peak = std::max(peak, noise[n] / random);
        }
        const double measured = 20 * std::log10(8191 * peak / VoicingPeak(frame));
        const double expected = c.breathiness - c.voicing - 10 * std::log10(44100.0 / 11025);
        EXPECT_NEAR(measured, expected, 0.8) << "voicing " << c.voicing << " dB, breathiness "
                                             << c.breathiness << " dB, atu " << frame[kAtu];
    }
}

// The same at both synthesis rates, from the engine's own gains: a model pulse's peak
// excitation is kModelClosingExcitation and the breathiness noise's peak 8191 * 0.1 lin(atu),
// both times the voicing gain; Praat's noise, white at 44100 Hz, has a quarter (a half) of its
// power below 5512 Hz (11025 Hz).
TEST(KlattGridNoiseSource, BreathinessAtuFollowsPraatsDecibelsAtEitherRate) {
    for (const double rate : {11025.0, 22050.0}) {
        for (const double voicing : {90.0, 75.0, 60.0}) {
            for (const double breathiness : {50.0, 60.0, 70.0}) {
                const double atu = std::round(AtuFromBreathiness(breathiness, voicing - 30, rate));
                const double ratio = 8191 * 0.1 * DecibelToLinear(static_cast<std::int64_t>(atu)) /
                                     klatt::kModelClosingExcitation;
                const double expected = breathiness - voicing - 10 * std::log10(44100 / rate);
                EXPECT_NEAR(20 * std::log10(ratio), expected, 0.8)
                    << rate << " Hz, voicing " << voicing << ", breathiness " << breathiness
                    << ", atu " << atu;
                EXPECT_NEAR(BreathinessFromAtu(atu, voicing - 30, rate), breathiness, 0.5);
            }
        }
    }
}

// A breathiness too far above the voicing for atu is read as atu's loudest, and said; one
// within reach is not said.
TEST(KlattGridNoiseSource, BreathinessBeyondAtuIsSaid) {
    struct Case {
        double voicing, breathiness;
        bool said;
    };
    const Case cases[] = {{50, 80, true}, {90, 65, false}};
    for (const Case& c : cases) {
        const TableImport grid = SteadyGrid(c.voicing, 0, c.breathiness);
        ASSERT_FALSE(grid.columns.empty());
        const bool said = std::any_of(grid.notes.begin(), grid.notes.end(), [](const auto& note) {
            return note.find("breathiness") != std::string::npos;
        });
        EXPECT_EQ(said, c.said) << "voicing " << c.voicing << ", breathiness " << c.breathiness;
        if (c.said) {
            EXPECT_EQ(grid.columns.front()[kAtu], 87);
        }
    }
}

// The one-sided power spectral density of x (per hertz at `rate`), averaged over lo..hi Hz.
double MeanDensity(const std::vector<double>& x, double rate, double lo, double hi) {
    constexpr int kSize = 512;
    double sum = 0, window = 0;
    int bins = 0, segments = 0;
    for (int n = 0; n < kSize; ++n)
        window += std::pow(0.5 - 0.5 * std::cos(2 * kPi * n / kSize), 2);
    for (std::size_t start = 0; start + kSize <= x.size(); start += kSize / 2, ++segments) {
        for (int k = 1; k < kSize / 2; ++k) {
            const double hz = k * rate / kSize;
            if (hz < lo || hz > hi) continue;
            std::complex<double> bin = 0;
            for (int n = 0; n < kSize; ++n) {
                const double w = 0.5 - 0.5 * std::cos(2 * kPi * n / kSize);
                bin += w * x[start + static_cast<std::size_t>(n)] *
                       std::polar(1.0, -2 * kPi * k * n / kSize);
            }
            sum += 2 * std::norm(bin) / (window * rate);
            if (segments == 0) ++bins;
        }
    }
    return sum / (bins * segments);
}

// Praat's aspiration, measured from its phonation, is white noise of standard deviation A (its
// amplitude in Pa) through a one-pole low-pass of pole 0.557 at 44100 Hz, and does not follow the
// voicing. Its power per hertz from 0.5 to 2 kHz, over the voicing's peak excitation squared, is
// what the imported ah gives the source's aspiration noise.
TEST(KlattGridNoiseSource, ImportedAspirationHasPraatsNoisePerHertzAgainstTheVoicing) {
    struct Case {
        double voicing, aspiration;
    };
    const Case cases[] = {{90, 40}, {90, 55}, {80, 50}};
    for (const Case& c : cases) {
        const TableImport grid = SteadyGrid(c.voicing, c.aspiration, 0);
        ASSERT_FALSE(grid.columns.empty());
        const Frame frame = FrameOf(grid.columns.front());
        const double ours = 10 * std::log10(MeanDensity(NoiseOf(frame), 11025, 500, 2000) /
                                            std::pow(VoicingPeak(frame), 2));
        double praat = 0;
        int count = 0;
        for (double hz = 500; hz <= 2000; hz += 10, ++count) {
            const double w = 2 * kPi * hz / 44100;
            const double response = 1 / std::norm(1.0 - 0.557 * std::polar(1.0, -w));
            praat += 2 * response / 44100;
        }
        praat = 10 * std::log10(praat / count) + c.aspiration - c.voicing;
        EXPECT_NEAR(ours, praat, 1.0) << "voicing " << c.voicing << " dB, aspiration "
                                      << c.aspiration << " dB, ah " << frame[kAh];
    }
}

}  // namespace
}  // namespace larkspur
