#include "synthesis/klatt_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "synthesis/klatt_tables.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

namespace {

// Rounding of pi used by the filter constants.
constexpr double kPi = 3.1415927;

std::int32_t Saturate(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// The final clip to the 16-bit range; the sample is the clipped value truncated toward zero.
std::int32_t ClipToSample(double value) {
    if (std::isnan(value)) return 0;
    if (value < -32768.0) value = -32768.0;
    if (value > 32767.0) value = 32767.0;
    return static_cast<std::int32_t>(value);
}

void SetCascadeCoefficients(KlattState& s, const std::int32_t* frame) {
    KlattResonator* r = s.resonators;
    const int count = s.cascadeFormantCount;
    if (count >= 8) SetResonator(r[kCascade8], frame[kF8], frame[kB8], s.minusPiT, s.twoPiT);
    if (count >= 7) SetResonator(r[kCascade7], frame[kF7], frame[kB7], s.minusPiT, s.twoPiT);
    if (count >= 6) SetResonator(r[kCascade6], frame[kF6], frame[kB6], s.minusPiT, s.twoPiT);
    if (count >= 5) SetResonator(r[kCascade5], frame[kF5], frame[kB5], s.minusPiT, s.twoPiT);
    SetResonator(r[kCascade4], frame[kF4], frame[kB4], s.minusPiT, s.twoPiT);
    SetResonator(r[kCascade3], frame[kF3], frame[kB3], s.minusPiT, s.twoPiT);
    SetResonator(r[kCascade2], frame[kF2], frame[kB2], s.minusPiT, s.twoPiT);
    SetResonator(r[kCascade1], frame[kF1], frame[kB1], s.minusPiT, s.twoPiT);
    SetResonator(r[kNasalPoleCascade], frame[kFnp], frame[kBnp], s.minusPiT, s.twoPiT);
    SetAntiresonator(r[kNasalZero], frame[kFnz], frame[kBnz], s.minusPiT, s.twoPiT);
}

// The six parallel formants and the parallel nasal pole. There are no seventh and eighth
// parallel formants: a7f, a8f, b7f and b8f are not read.
void SetParallelCoefficients(KlattState& s, const std::int32_t* frame) {
    KlattResonator* r = s.resonators;
    const double g1 = DecibelToLinear(frame[kA1f]) * 0.4;
    const double g2 = DecibelToLinear(frame[kA2f]) * 0.15;
    const double g3 = DecibelToLinear(frame[kA3f]) * 0.06;
    const double g4 = DecibelToLinear(frame[kA4f]) * 0.04;
    const double g5 = DecibelToLinear(frame[kA5f]) * 0.022;
    const double g6 = DecibelToLinear(frame[kA6f]) * 0.03;
    const double gN = DecibelToLinear(frame[kAnv]) * 0.6;
    SetScaledResonator(r[kParallel1], frame[kF1], frame[kB1f], g1, s.minusPiT, s.twoPiT);
    SetScaledResonator(r[kNasalPoleParallel], frame[kFnp], frame[kBnp], gN, s.minusPiT, s.twoPiT);
    SetScaledResonator(r[kParallel2], frame[kF2], frame[kB2f], g2, s.minusPiT, s.twoPiT);
    SetScaledResonator(r[kParallel3], frame[kF3], frame[kB3f], g3, s.minusPiT, s.twoPiT);
    SetScaledResonator(r[kParallel4], frame[kF4], frame[kB4f], g4, s.minusPiT, s.twoPiT);
    SetScaledResonator(r[kParallel5], frame[kF5], frame[kB5f], g5, s.minusPiT, s.twoPiT);
    SetScaledResonator(r[kParallel6], frame[kF6], frame[kB6f], g6, s.minusPiT, s.twoPiT);
}

// The once-per-frame set-up: reduced av and gain, the gains and every filter section's
// coefficients.
void SetUpFrame(KlattState& s, std::int32_t* frame) {
    const std::int64_t av = static_cast<std::int64_t>(frame[kAv]) - 7;
    frame[kAv] = av < 0 ? 0 : static_cast<std::int32_t>(av);

    s.aspirationGain = DecibelToLinear(frame[kAh]) * 0.05;
    s.fricationGain = DecibelToLinear(frame[kAf]) * 0.25;
    s.parallelVoicingGain = DecibelToLinear(frame[kApv]);
    s.bypassGain = DecibelToLinear(frame[kAb]) * 0.05;

    const std::int64_t gain = static_cast<std::int64_t>(frame[kGain]) - 3;
    frame[kGain] = gain <= 0 ? 57 : static_cast<std::int32_t>(gain);
    s.outputGain = DecibelToLinear(frame[kGain]);

    SetCascadeCoefficients(s, frame);
    SetParallelCoefficients(s, frame);
    SetResonator(s.resonators[kOutputLowPass], 0, s.sampleRate / 2, s.minusPiT, s.twoPiT);
    s.sampleIndex = 0;
}

// The cascade branch: nasal antiresonator and resonator, then the formants from the highest
// down to the first. The count is a constant in the sample loops the engine uses most.
inline double CascadeBranch(KlattResonator* r, int count, double glottal) {
    double x = Antiresonate(r[kNasalZero], glottal);
    x = Resonate(r[kNasalPoleCascade], x);
    if (count >= 8) x = Resonate(r[kCascade8], x);
    if (count >= 7) x = Resonate(r[kCascade7], x);
    if (count >= 6) x = Resonate(r[kCascade6], x);
    if (count >= 5) x = Resonate(r[kCascade5], x);
    if (count >= 4) x = Resonate(r[kCascade4], x);
    if (count >= 3) x = Resonate(r[kCascade3], x);
    if (count >= 2) x = Resonate(r[kCascade2], x);
    return Resonate(r[kCascade1], x);
}

// The parallel branch and the bypass. The first formant and the nasal pole take the voicing
// plus aspiration; formants 2 to 6 and the bypass take the excitation, which is frication
// plus the first difference of that signal. Their outputs are summed with alternating signs.
inline double ParallelBranch(KlattResonator* r, double cascadeOutput, double parallelGlottal,
                             double excitation, double bypassGain) {
    double out = cascadeOutput + Resonate(r[kParallel1], parallelGlottal);
    out = out + Resonate(r[kNasalPoleParallel], parallelGlottal);
    out = Resonate(r[kParallel6], excitation) - out;
    out = Resonate(r[kParallel5], excitation) - out;
    out = Resonate(r[kParallel4], excitation) - out;
    out = Resonate(r[kParallel3], excitation) - out;
    out = Resonate(r[kParallel2], excitation) - out;
    return bypassGain * excitation - out;
}

// Starts a glottal period: its length, open phase, pulse shape and the source gains, from the
// frame being synthesized.
void ResetPeriod(KlattState& s, KlattCarry& carry, std::int32_t* frame) {
    const std::int32_t f0 = frame[kF0];
    if (f0 > 0) {
        std::int64_t period = (40LL * s.sampleRate) / f0;
        s.voicingGain = DecibelToLinear(frame[kAv]);
        s.noiseModulationPoint = Saturate(frame[kAv] > 0 ? period >> 1 : period);
        s.breathinessGain = DecibelToLinear(frame[kAtu]) * 0.1;

        std::int64_t open = 4LL * frame[kOq];
        if (open >= period - 1) open = period - 2;
        if (open < kShortestOpenLength) open = kShortestOpenLength;
        if (open > kLongestOpenLength) open = kLongestOpenLength;
        s.openLength = static_cast<std::int32_t>(open);
        s.pulseB = PulseShape(s.openLength);
        s.pulseA = s.pulseB * s.openLength * 0.333;

        // The skew lengthens one period and shortens the next, within the closed phase.
        const std::int64_t closed = period - open;
        if (frame[kSkew] > closed) frame[kSkew] = Saturate(closed);
        const std::int64_t skew = frame[kSkew];
        const std::int64_t shift = carry.skewSign >= 0 ? skew : -skew;
        period += shift;
        carry.skewSign = Saturate(-shift);
        s.periodLength = Saturate(period);
    } else {
        s.periodLength = 4;
        s.voicingGain = 0;
        s.noiseModulationPoint = 4;
        s.breathinessGain = 0;
        s.pulseA = 0;
        s.pulseB = 0;
    }
    // Unvoiced periods restart at every output sample; the tilt is then refreshed only at a
    // frame's first sample.
    if (s.periodLength != 4 || s.sampleIndex == 0) {
        s.tiltDecay = frame[kTl] * 0.033;
        s.tiltGain = s.tiltDecay > 0 ? 1.0 - s.tiltDecay : 1.0;
    }
}

// One quarter-sample step of the voicing pulse.
inline double VoicingStep(KlattState& s, KlattCarry& carry) {
    if (s.periodCounter < s.openLength) {
        s.pulseA = s.pulseA - s.pulseB;
        carry.sourceAccumulator = carry.sourceAccumulator + s.pulseA;
        return carry.sourceAccumulator * 0.028;
    }
    carry.sourceAccumulator = 0;
    return 0.0;
}

// Four quarter-sample steps of the voicing source through the glottal low-pass, starting a
// new period where one ends; the last step's output is the sample's voicing.
inline double GlottalSource(KlattState& s, KlattCarry& carry, std::int32_t* frame) {
    double voice = 0;
    for (int step = 0; step < 4; ++step) {
        const double v = VoicingStep(s, carry);
        if (s.periodCounter >= s.periodLength) {
            s.periodCounter = 0;
            ResetPeriod(s, carry, frame);
        }
        voice = Resonate(s.resonators[kGlottalLowPass], v);
        ++s.periodCounter;
    }
    return voice;
}

// Noise for one sample: a random value spread over -8191..8191 through a one-pole low-pass.
// Returns the noise, halved when the period is past its modulation point.
inline double NextNoise(KlattState& s, KlattCarry& carry) {
    const int random = carry.random.Next() % 16383 - 8191;
    s.lastRandom = random;
    const double noise = 0.75 * carry.noiseMemory + random;
    carry.noiseMemory = noise;
    return s.periodCounter > s.noiseModulationPoint ? noise * 0.5 : noise;
}

// The values that live for one frame only.
struct FrameMemory {
    double tiltMemory = 0;
    double previousParallelVoicing = 0;
};

// What the source side hands to the filters for one output sample.
struct Excitation {
    double glottal;          // voicing plus aspiration, into the cascade branch
    double parallelGlottal;  // the same with the parallel voicing gain, into parallel formant 1
    double excitation;       // frication plus its first difference, into parallel formants 2-6
};

// The source side of one output sample: noise, voicing through the glottal low-pass, tilt,
// breathiness and aspiration.
inline Excitation NextExcitation(KlattState& s, KlattCarry& carry, std::int32_t* frame,
                                 FrameMemory& m) {
    const double noise = NextNoise(s, carry);
    const double frication = s.fricationGain * noise;

    double voice = GlottalSource(s, carry, frame);
    voice = voice * s.tiltGain + m.tiltMemory * s.tiltDecay;
    m.tiltMemory = voice;
    if (s.periodCounter < s.openLength) voice = voice + s.lastRandom * s.breathinessGain;

    const double aspiration = s.aspirationGain * noise;
    Excitation e;
    e.glottal = voice * s.voicingGain + aspiration;
    e.parallelGlottal = voice * s.parallelVoicingGain + aspiration;
    e.excitation = frication + e.parallelGlottal - m.previousParallelVoicing;
    m.previousParallelVoicing = e.parallelGlottal;
    return e;
}

// Samples are made in blocks, in three passes over the block: the source side of every
// sample, then the cascade branch, then the parallel branch with the output stage. No pass
// feeds a value back into an earlier one, so the results are those of making each sample
// in turn; but the processor can overlap the long filter chains of neighbouring samples.
constexpr int kBlockSamples = 128;

struct ExcitationBlock {
    double glottal[kBlockSamples];          // voicing plus aspiration, into the cascade
    double parallelGlottal[kBlockSamples];  // into parallel formant 1 and the nasal pole
    double excitation[kBlockSamples];       // into parallel formants 2-6 and the bypass
    double cascadeOutput[kBlockSamples];
};

// One step of the cascade pipeline: section k works on sample t - k, highest section first,
// so that each reads its predecessor's output of the previous step. Sections whose sample
// lies outside the block are skipped; in the middle of the block none is.
template <int kSections, bool kWholePipeline>
inline void CascadeStep(KlattResonator (&sections)[kSections], double (&stageOut)[kSections],
                        const double* in, int t, int count) {
#pragma GCC unroll 16
    for (int k = kSections - 1; k >= 0; --k) {
        const int n = t - k;
        if (!kWholePipeline && (n < 0 || n >= count)) continue;
        stageOut[k] =
            k == 0 ? Antiresonate(sections[0], in[n]) : Resonate(sections[k], stageOut[k - 1]);
    }
}

// The cascade branch over a block as a pipeline: in step t, section k works on sample t - k.
// Each section still takes its samples in order and each sample still passes the sections
// in order, but the sections of one step do not wait for one another. Section 0 is the
// nasal antiresonator.
template <int kSections>
void CascadeBlock(KlattResonator (&sections)[kSections], const double* in, double* out, int count) {
    constexpr int kDepth = kSections - 1;  // steps from a sample's entry to its exit
    double stageOut[kSections] = {};
    const int steps = count + kDepth;
    const int fullFrom = std::min(kDepth, steps);
    const int fullTo = std::max(fullFrom, count);
    int t = 0;
    for (; t < fullFrom; ++t) CascadeStep<kSections, false>(sections, stageOut, in, t, count);
    for (; t < fullTo; ++t) {
        CascadeStep<kSections, true>(sections, stageOut, in, t, count);
        out[t - kDepth] = stageOut[kDepth];
    }
    for (; t < steps; ++t) {
        CascadeStep<kSections, false>(sections, stageOut, in, t, count);
        if (t >= kDepth) out[t - kDepth] = stageOut[kDepth];
    }
}

// The cascade sections in the order a sample passes them.
template <int kFormants>
void RunCascade(KlattResonator* r, const double* in, double* out, int count) {
    constexpr int kSections = kFormants + 2;
    KlattResonator sections[kSections];
    sections[0] = r[kNasalZero];
    sections[1] = r[kNasalPoleCascade];
    for (int k = 2; k < kSections; ++k) sections[k] = r[kCascade1 + kSections - 1 - k];
    CascadeBlock(sections, in, out, count);
    r[kNasalZero] = sections[0];
    r[kNasalPoleCascade] = sections[1];
    for (int k = 2; k < kSections; ++k) r[kCascade1 + kSections - 1 - k] = sections[k];
}

void RunCascadeAnyCount(KlattResonator* r, int formants, const double* in, double* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = CascadeBranch(r, formants, in[i]);
}

// The parallel branch, the output low-pass, the output gain and the clip.
void OutputBlock(KlattState& s, const ExcitationBlock& block, int count, std::int32_t* output) {
    KlattResonator* r = s.resonators;
    for (int i = 0; i < count; ++i) {
        double out = ParallelBranch(r, block.cascadeOutput[i], block.parallelGlottal[i],
                                    block.excitation[i], s.bypassGain);
        out = Resonate(r[kOutputLowPass], out);
        output[i] = ClipToSample(out * s.outputGain);
    }
}

// The frame's sample loop over local copies of the state and the carried values, so that
// they stay in registers rather than being reloaded after every store to the output.
template <int kCascadeFormants>
void SynthesizeSamples(KlattState& state, KlattCarry& carry, std::int32_t* frame,
                       std::int32_t* output) {
    KlattState s = state;
    KlattCarry c = carry;
    FrameMemory memory;
    ExcitationBlock block;
    while (s.sampleIndex < s.samplesPerFrame) {
        const int first = s.sampleIndex;
        const int count = std::min(kBlockSamples, s.samplesPerFrame - first);
        for (int i = 0; i < count; ++i) {
            const Excitation e = NextExcitation(s, c, frame, memory);
            block.glottal[i] = e.glottal;
            block.parallelGlottal[i] = e.parallelGlottal;
            block.excitation[i] = e.excitation;
            s.sampleIndex = s.sampleIndex + 1;
        }
        if (s.synthesisModel == kParallelOnlyModel) {
            std::fill(block.cascadeOutput, block.cascadeOutput + count, 0.0);
        } else if constexpr (kCascadeFormants > 0) {
            RunCascade<kCascadeFormants>(s.resonators, block.glottal, block.cascadeOutput, count);
        } else {
            RunCascadeAnyCount(s.resonators, s.cascadeFormantCount, block.glottal,
                               block.cascadeOutput, count);
        }
        OutputBlock(s, block, count, output + first);
    }
    state = s;
    carry = c;
}

}  // namespace

CKlattEngine::~CKlattEngine() = default;

void CKlattEngine::Initialize(KlattState& s) const {
    s.minusPiT = -kPi / s.sampleRate;
    s.twoPiT = -2.0 * s.minusPiT;
    s.lowPassFrequency = Saturate((950LL * s.sampleRate) / 10000);
    s.lowPassBandwidth = Saturate((630LL * s.sampleRate) / 10000);
    // The glottal low-pass runs at four times the output rate but takes its coefficients from
    // the output-rate constants.
    SetResonator(s.resonators[kGlottalLowPass], s.lowPassFrequency, s.lowPassBandwidth, s.minusPiT,
                 s.twoPiT);
    s.periodCounter = 0;
    s.periodLength = 0;
    s.openLength = 0;
    s.noiseModulationPoint = 0;
    for (KlattResonator& r : s.resonators) {
        r.m1 = 0;
        r.m2 = 0;
    }
}

void CKlattEngine::SynthesizeFrame(KlattState& s, std::int32_t* frame, std::int32_t* output) {
    SetUpFrame(s, frame);
    switch (s.cascadeFormantCount) {
        case 5:
            SynthesizeSamples<5>(s, carry_, frame, output);
            break;
        case 8:
            SynthesizeSamples<8>(s, carry_, frame, output);
            break;
        default:
            SynthesizeSamples<0>(s, carry_, frame, output);
            break;
    }
}

}  // namespace larkspur
