#include "synthesis/klatt_engine.h"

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

double CascadeBranch(KlattState& s, double glottal) {
    KlattResonator* r = s.resonators;
    const int count = s.cascadeFormantCount;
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

}  // namespace

// Values that live for one SynthesizeFrame call.
struct CKlattEngine::FrameMemory {
    double tiltMemory = 0;
    double previousParallelVoicing = 0;
};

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

void CKlattEngine::SetUpFrame(KlattState& s, std::int32_t* frame) const {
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

// Starts a glottal period: its length, open phase, pulse shape and the source gains, from the
// frame being synthesized.
void CKlattEngine::ResetPeriod(KlattState& s, std::int32_t* frame) {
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

        const std::int64_t closed = period - open;
        if (frame[kSkew] > closed) frame[kSkew] = Saturate(closed);
        const std::int64_t skew = frame[kSkew];
        const std::int64_t shift = skewSign_ >= 0 ? skew : -skew;
        period += shift;
        skewSign_ = Saturate(-shift);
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
double CKlattEngine::VoicingStep(KlattState& s) {
    if (s.periodCounter < s.openLength) {
        s.pulseA = s.pulseA - s.pulseB;
        sourceAccumulator_ = sourceAccumulator_ + s.pulseA;
        return sourceAccumulator_ * 0.028;
    }
    sourceAccumulator_ = 0;
    return 0.0;
}

// Four quarter-sample steps of the voicing source through the glottal low-pass; the last
// step's output is the sample's voicing.
double CKlattEngine::GlottalSource(KlattState& s, std::int32_t* frame) {
    double voice = 0;
    for (int step = 0; step < 4; ++step) {
        const double v = VoicingStep(s);
        if (s.periodCounter >= s.periodLength) {
            s.periodCounter = 0;
            ResetPeriod(s, frame);
        }
        voice = Resonate(s.resonators[kGlottalLowPass], v);
        ++s.periodCounter;
    }
    return voice;
}

std::int32_t CKlattEngine::NextSample(KlattState& s, std::int32_t* frame, FrameMemory& m) {
    KlattResonator* r = s.resonators;

    const int random = random_.Next() % 16383 - 8191;
    s.lastRandom = random;
    double noise = 0.75 * noiseMemory_ + random;
    noiseMemory_ = noise;
    if (s.periodCounter > s.noiseModulationPoint) noise = noise * 0.5;
    const double frication = s.fricationGain * noise;

    double voice = GlottalSource(s, frame);
    voice = voice * s.tiltGain + m.tiltMemory * s.tiltDecay;
    m.tiltMemory = voice;
    if (s.periodCounter < s.openLength) voice = voice + s.lastRandom * s.breathinessGain;

    const double aspiration = s.aspirationGain * noise;
    const double glottal = voice * s.voicingGain + aspiration;
    const double parallelGlottal = voice * s.parallelVoicingGain + aspiration;

    const double cascadeOutput =
        s.synthesisModel == kParallelOnlyModel ? 0.0 : CascadeBranch(s, glottal);
    double out = cascadeOutput + Resonate(r[kParallel1], parallelGlottal);
    out = out + Resonate(r[kNasalPoleParallel], parallelGlottal);

    // Formants 2 to 6 and the bypass take frication plus the first difference of the voicing.
    const double excitation = frication + parallelGlottal - m.previousParallelVoicing;
    m.previousParallelVoicing = parallelGlottal;
    out = Resonate(r[kParallel6], excitation) - out;
    out = Resonate(r[kParallel5], excitation) - out;
    out = Resonate(r[kParallel4], excitation) - out;
    out = Resonate(r[kParallel3], excitation) - out;
    out = Resonate(r[kParallel2], excitation) - out;
    out = s.bypassGain * excitation - out;

    out = Resonate(r[kOutputLowPass], out);
    return ClipToSample(out * s.outputGain);
}

void CKlattEngine::SynthesizeFrame(KlattState& s, std::int32_t* frame, std::int32_t* output) {
    SetUpFrame(s, frame);
    FrameMemory memory;
    while (s.sampleIndex < s.samplesPerFrame) {
        output[s.sampleIndex] = NextSample(s, frame, memory);
        s.sampleIndex = s.sampleIndex + 1;
    }
}

}  // namespace larkspur
