// Compares the engine with a plain model that makes one sample at a time, step by step in the
// order the synthesizer is defined, over many frame sizes, formant counts and both models.
// The engine makes its samples in blocks and pipelines its filters; this shows that it still
// gives exactly the same samples.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "klatt_test_support.h"
#include "synthesis/klatt_random.h"
#include "synthesis/klatt_resonator.h"
#include "synthesis/klatt_tables.h"

namespace larkspur::testing {
namespace {

// Builds the expected samples straight from the frame values, and the test at the end requires the
// engine's samples to equal them exactly. For each frame, SetUp turns decibels, frequencies and
// bandwidths into gains and coefficients, then Sample runs once per output sample. Sample takes
// four source steps and calls StartPeriod whenever a period runs out, so voicing values change
// only at period starts. Period position, noise memory and random sequence carry over between
// frames, so one instance must receive a run's frames in order. Because equality is exact, even
// regrouping a floating-point product can break the match.
class ReferenceSynthesizer {
  public:
    explicit ReferenceSynthesizer(const EngineConfig& config) : config_(config) {
        minusPiT_ = -3.1415927 / config.sampleRate;
        twoPiT_ = -2.0 * minusPiT_;
        // Integer arithmetic scales both values with the sample rate and drops the fraction: at
        // 11025 Hz they become 1047 and 694.
        SetResonator(glottalLowPass_, (950 * config.sampleRate) / 10000,
                     (630 * config.sampleRate) / 10000, minusPiT_, twoPiT_);
    }

    // Takes the frame by value because SetUp and StartPeriod overwrite some of its entries.
    std::vector<std::int32_t> Frame(testing::Frame frame) {
        frame_ = frame;
        SetUp();
        std::vector<std::int32_t> samples;
        // These two memories restart at zero with every frame, so a frame's first sample sees no
        // earlier tilt output and no earlier parallel voicing.
        tiltMemory_ = 0;
        previousParallel_ = 0;
        for (sampleIndex_ = 0; sampleIndex_ < config_.samplesPerFrame; ++sampleIndex_) {
            samples.push_back(Sample());
        }
        return samples;
    }

  private:
    static double Lin(long long db) { return DecibelToLinear(db); }
    void Set(KlattResonator& r, int f, int bw, double gain = 1.0) {
        SetResonator(r, f, bw, minusPiT_, twoPiT_);
        if (gain != 1.0) r.a = r.a * gain;
    }

    void SetUp() {
        // The lowered value is stored back because StartPeriod reads it later: 62 becomes 55, and
        // anything up to 7 becomes 0, which also turns off the noise modulation there.
        frame_[kAv] = std::max(0, frame_[kAv] - 7);
        aspiration_ = Lin(frame_[kAh]) * 0.05;
        frication_ = Lin(frame_[kAf]) * 0.25;
        parallelVoicing_ = Lin(frame_[kApv]);
        bypass_ = Lin(frame_[kAb]) * 0.05;
        // A gain of 3 or less selects 57 instead of silence: 60 gives 57, 4 gives 1, and 0 gives
        // 57.
        frame_[kGain] = frame_[kGain] - 3 <= 0 ? 57 : frame_[kGain] - 3;
        outputGain_ = Lin(frame_[kGain]);
        const int f[9] = {0,           frame_[kF1], frame_[kF2], frame_[kF3], frame_[kF4],
                          frame_[kF5], frame_[kF6], frame_[kF7], frame_[kF8]};
        const int b[9] = {0,           frame_[kB1], frame_[kB2], frame_[kB3], frame_[kB4],
                          frame_[kB5], frame_[kB6], frame_[kB7], frame_[kB8]};
        // Formants 1 to 4 are set whatever the count; with three formants Sample skips the fourth,
        // so its coefficients have no effect.
        for (int k = 1; k <= 8; ++k) {
            if (k <= 4 || config_.cascadeFormants >= k) Set(cascade_[k], f[k], b[k]);
        }
        Set(nasalPole_, frame_[kFnp], frame_[kBnp]);
        SetAntiresonator(nasalZero_, frame_[kFnz], frame_[kBnz], minusPiT_, twoPiT_);
        const int bf[7] = {
            0, frame_[kB1f], frame_[kB2f], frame_[kB3f], frame_[kB4f], frame_[kB5f], frame_[kB6f]};
        const double g[7] = {0,
                             Lin(frame_[kA1f]) * 0.4,
                             Lin(frame_[kA2f]) * 0.15,
                             Lin(frame_[kA3f]) * 0.06,
                             Lin(frame_[kA4f]) * 0.04,
                             Lin(frame_[kA5f]) * 0.022,
                             Lin(frame_[kA6f]) * 0.03};
        SetResonator(parallel_[1], f[1], bf[1], minusPiT_, twoPiT_);
        parallel_[1].a = parallel_[1].a * g[1];
        SetResonator(parallelNasal_, frame_[kFnp], frame_[kBnp], minusPiT_, twoPiT_);
        parallelNasal_.a = parallelNasal_.a * (Lin(frame_[kAnv]) * 0.6);
        // The parallel branch shares the cascade's formant frequencies but has its own bandwidths,
        // and its levels are applied by scaling a alone.
        for (int k = 2; k <= 6; ++k) {
            SetResonator(parallel_[k], f[k], bf[k], minusPiT_, twoPiT_);
            parallel_[k].a = parallel_[k].a * g[k];
        }
        SetResonator(outputLowPass_, 0, config_.sampleRate / 2, minusPiT_, twoPiT_);
    }

    void StartPeriod() {
        if (frame_[kF0] > 0) {
            // Lengths are in quarter samples and f0 in tenths of a hertz: at 11025 Hz an f0 of
            // 1000 gives 441 steps, or 110.25 samples.
            periodLength_ = (40 * config_.sampleRate) / frame_[kF0];
            voicing_ = Lin(frame_[kAv]);
            modulationPoint_ = frame_[kAv] > 0 ? periodLength_ >> 1 : periodLength_;
            breathiness_ = Lin(frame_[kAtu]) * 0.1;
            openLength_ = 4 * frame_[kOq];
            // The order of the limits matters, as the later ones win: an oq of 5 gives 20 and is
            // raised to 40, while 80 gives 320 and is cut to 263 if the period is long enough.
            if (openLength_ >= periodLength_ - 1) openLength_ = periodLength_ - 2;
            if (openLength_ < 40) openLength_ = 40;
            if (openLength_ > 263) openLength_ = 263;
            pulseB_ = PulseShape(openLength_);
            // Sample subtracts pulseB_ from this slope at each step and sums the result. With 80
            // open steps it starts at 26.64 times pulseB_, changes sign at the 27th step, and the
            // sum changes sign at the 53rd, about two thirds through.
            pulseA_ = pulseB_ * openLength_ * 0.333;
            const int closed = periodLength_ - openLength_;
            // Limiting the skew to the closed phase keeps a shortened period from ending before
            // its open phase does.
            if (frame_[kSkew] > closed) frame_[kSkew] = closed;
            // The sign alternates from period to period, so a skew of 10 turns lengths of 441 into
            // 451, 431, 451 and so on, leaving the mean unchanged.
            const int shift = skewSign_ >= 0 ? frame_[kSkew] : -frame_[kSkew];
            periodLength_ += shift;
            skewSign_ = -shift;
        } else {
            // Four steps are one sample, so an unvoiced source checks for voicing again at every
            // sample. The open length keeps its old value, but with both pulse terms at zero the
            // accumulator stays at zero.
            periodLength_ = 4;
            voicing_ = 0;
            modulationPoint_ = 4;
            breathiness_ = 0;
            pulseA_ = 0;
            pulseB_ = 0;
        }
        // Voiced periods take the tilt when they start; unvoiced ones take it only at a frame's
        // first sample, so voicing that stops mid-frame keeps its old tilt until the next frame.
        if (periodLength_ != 4 || sampleIndex_ == 0) {
            tiltDecay_ = frame_[kTl] * 0.033;
            tiltGain_ = tiltDecay_ > 0 ? 1.0 - tiltDecay_ : 1.0;
        }
    }

    std::int32_t Sample() {
        // Exactly one draw is made per sample, and the breathiness below reuses it; another draw
        // would shift the whole later sequence.
        const int r = random_.Next() % 16383 - 8191;
        double noise = 0.75 * noiseMemory_ + r;
        // Stored before the halving, so the modulation does not feed back into the noise filter.
        noiseMemory_ = noise;
        if (periodCounter_ > modulationPoint_) noise = noise * 0.5;
        const double frication = frication_ * noise;

        double voice = 0;
        for (int step = 0; step < 4; ++step) {
            double v = 0;
            if (periodCounter_ < openLength_) {
                pulseA_ = pulseA_ - pulseB_;
                accumulator_ = accumulator_ + pulseA_;
                v = accumulator_ * 0.028;
            } else {
                accumulator_ = 0;
            }
            // Tested after the pulse step, so the boundary step still belongs to the old period
            // and clears the accumulator. Counter and length both begin at 0, so the very first
            // step starts a period.
            if (periodCounter_ >= periodLength_) {
                periodCounter_ = 0;
                StartPeriod();
            }
            // The low-pass runs on all four steps, but only the last output is kept as the
            // sample's voice.
            voice = Resonate(glottalLowPass_, v);
            ++periodCounter_;
        }
        voice = voice * tiltGain_ + tiltMemory_ * tiltDecay_;
        tiltMemory_ = voice;
        // Added after the tilt memory is stored, so this noise is not tilted, and only while the
        // pulse is open.
        if (periodCounter_ < openLength_) voice = voice + r * breathiness_;

        const double aspiration = aspiration_ * noise;
        const double glottal = voice * voicing_ + aspiration;
        const double parallelGlottal = voice * parallelVoicing_ + aspiration;

        double cascade = 0;
        if (config_.model != kParallelOnlyModel) {
            double x = Antiresonate(nasalZero_, glottal);
            x = Resonate(nasalPole_, x);
            for (int k = 8; k >= 2; --k) {
                if (config_.cascadeFormants >= k) x = Resonate(cascade_[k], x);
            }
            cascade = Resonate(cascade_[1], x);
        }
        double out = cascade + Resonate(parallel_[1], parallelGlottal);
        out = out + Resonate(parallelNasal_, parallelGlottal);
        const double excitation = frication + parallelGlottal - previousParallel_;
        previousParallel_ = parallelGlottal;
        // Each subtraction flips the sign of everything before it. After the bypass line the sum
        // is bypass - p2 + p3 - p4 + p5 - p6, plus the cascade, first formant and nasal outputs.
        for (int k = 6; k >= 2; --k) out = Resonate(parallel_[k], excitation) - out;
        out = bypass_ * excitation - out;
        out = Resonate(outputLowPass_, out) * outputGain_;
        if (out < -32768.0) out = -32768.0;
        if (out > 32767.0) out = 32767.0;
        // The cast drops the fraction towards zero, so -3.7 becomes -3.
        return static_cast<std::int32_t>(out);
    }

    EngineConfig config_;
    testing::Frame frame_{};
    double minusPiT_ = 0, twoPiT_ = 0;
    KlattResonator glottalLowPass_, outputLowPass_, nasalZero_, nasalPole_, parallelNasal_;
    KlattResonator cascade_[9], parallel_[7];
    double aspiration_ = 0, frication_ = 0, parallelVoicing_ = 0, bypass_ = 0, outputGain_ = 0;
    double voicing_ = 0, breathiness_ = 0, tiltGain_ = 0, tiltDecay_ = 0;
    double pulseA_ = 0, pulseB_ = 0, accumulator_ = 0, noiseMemory_ = 0;
    double tiltMemory_ = 0, previousParallel_ = 0;
    int periodCounter_ = 0, periodLength_ = 0, openLength_ = 0, modulationPoint_ = 0;
    int skewSign_ = 0, sampleIndex_ = 0;
    KlattRandom random_;
};

// Frames wandering over the whole suggested range of every classic parameter; the
// voice-quality ones, which the plain model does not make, stay at their factory values.
std::vector<Frame> RandomTable(unsigned seed, int columns) {
    std::mt19937 generator(seed);
    std::vector<Frame> frames;
    for (int c = 0; c < columns; ++c) {
        Frame frame = FactoryFrame();
        for (int i = 0; i < kClassicParameterCount; ++i) {
            const ParameterInfo& info = FactoryParameters()[i];
            frame[i] = std::uniform_int_distribution<int>(info.minimum, info.maximum)(generator);
        }
        // Overwrites the drawn f0 in columns 4 and 9 of a twelve-frame table, so both changes,
        // into and out of voicing, occur.
        if (c % 5 == 4) frame[kF0] = 0;  // unvoiced now and then
        frames.push_back(frame);
    }
    return frames;
}

TEST(KlattReference, EngineMatchesTheOneSampleAtATimeModel) {
    // Frames of 1 or 3 samples are far shorter than most pitch periods, so a period spans many
    // frames and must carry its state across them.
    const int frameSizes[] = {1, 3, 9, 110, 127, 128, 129, 220, 300, 1000};
    const int formantCounts[] = {5, 8, 3, 6};
    unsigned seed = 1;
    for (int samplesPerFrame : frameSizes) {
        for (int formants : formantCounts) {
            for (std::uint8_t model : {kCascadeParallelModel, kParallelOnlyModel}) {
                // Counts of 6 and 8 run at 22050 Hz, 3 and 5 at 11025 Hz.
                const EngineConfig config{formants > 5 ? 22050 : 11025, formants, samplesPerFrame,
                                          model};
                const std::vector<Frame> table = RandomTable(seed++, 12);
                ReferenceSynthesizer reference(config);
                std::vector<std::int32_t> expected;
                for (const Frame& frame : table) {
                    const std::vector<std::int32_t> part = reference.Frame(frame);
                    expected.insert(expected.end(), part.begin(), part.end());
                }
                ASSERT_EQ(SynthesizeFresh(config, table), expected)
                    << samplesPerFrame << " samples, " << formants << " formants, model "
                    << int(model);
            }
        }
    }
}

}  // namespace
}  // namespace larkspur::testing
