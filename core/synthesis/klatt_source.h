#pragma once
// The source side of the engine: the pitch-synchronous voicing pulse, the noise, tilt,
// breathiness and aspiration, up to the three signals that excite the filters. Kernels for
// the engine's sample loop only.
//
// Threads: kernels over the state they are given; different states may be processed at once on
// different threads. Throws: nothing.

#include <cmath>
#include <cstdint>
#include <limits>

#include "synthesis/klatt_engine.h"
#include "synthesis/klatt_tables.h"
#include "synthesis/parameter_set.h"

namespace larkspur::klatt {

// Limits a value to the 32-bit range: frame values far outside their suggested limits must
// not overflow the period arithmetic.
inline std::int32_t Saturate(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// The length of a period of f0 (tenths of a hertz) in whole quarter samples, carrying the
// remainder of (40 * rate) / f0 into the next period so that no period is more than a quarter
// sample off the exact length and their average is exact.
inline std::int64_t ExactPeriod(KlattState& s, std::int32_t f0) {
    const double exact = 40.0 * s.sampleRate / f0 + s.periodRemainder;
    const double whole = std::floor(exact);
    s.periodRemainder = exact - whole;
    return static_cast<std::int64_t>(whole);
}

// Starts a glottal period: its length, open phase, pulse shape and the source gains, from the
// frame being synthesized.
[[gnu::always_inline]] inline void ResetPeriod(KlattState& s, KlattCarry& carry,
                                               std::int32_t* frame) {
    const std::int32_t f0 = frame[kF0];
    if (f0 > 0) {
        std::int64_t period = s.exactPitch ? ExactPeriod(s, f0) : (40LL * s.sampleRate) / f0;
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

// One quarter-sample step of the voicing pulse in the open phase.
[[gnu::always_inline]] inline double VoicingStep(KlattState& s, KlattCarry& carry) {
    s.pulseA = s.pulseA - s.pulseB;
    carry.sourceAccumulator = carry.sourceAccumulator + s.pulseA;
    return carry.sourceAccumulator * 0.028;
}

// The glottal low-pass with no input, as the closed phase gives it: b y[n-1] + c y[n-2]. The
// full update adds a * 0 = +0 first, which changes nothing but the sign of a zero sum, and a
// zero's sign cannot reach a sample (sums with it are the other term or a zero, products a
// zero; the clip gives 0 for either). Leaving it out takes one addition off the chain the
// low-pass runs through four times a sample.
[[gnu::always_inline]] inline double RingDown(KlattResonator& r) {
    const double y = r.b * r.m1 + r.c * r.m2;
    r.m2 = r.m1;
    r.m1 = y;
    return y;
}

// Four quarter-sample steps of the voicing source through the glottal low-pass, starting a
// new period where one ends; the last step's output is the sample's voicing.
[[gnu::always_inline]] inline double GlottalSource(KlattState& s, KlattCarry& carry,
                                                   std::int32_t* frame) {
    double voice = 0;
    for (int step = 0; step < 4; ++step) {
        const bool open = s.periodCounter < s.openLength;
        const double v = open ? VoicingStep(s, carry) : 0.0;
        if (!open) carry.sourceAccumulator = 0;
        if (s.periodCounter >= s.periodLength) {
            s.periodCounter = 0;
            ResetPeriod(s, carry, frame);
        }
        voice = open ? Resonate(s.resonators[kGlottalLowPass], v)
                     : RingDown(s.resonators[kGlottalLowPass]);
        ++s.periodCounter;
    }
    return voice;
}

// Noise for one sample: a random value spread over -8191..8191 through a one-pole low-pass.
// Returns the noise, halved when the period is past its modulation point.
[[gnu::always_inline]] inline double NextNoise(KlattState& s, KlattCarry& carry) {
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
[[gnu::always_inline]] inline Excitation NextExcitation(KlattState& s, KlattCarry& carry,
                                                        std::int32_t* frame, FrameMemory& m) {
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

// The source side of a block of samples, into the three excitation signals. Works on local
// copies of the state, the carried values and the frame memory, which stores to the signals
// cannot touch.
inline void ExcitationBlock(KlattState& state, KlattCarry& carry, std::int32_t* frame,
                            FrameMemory& memory, int count, double* glottal,
                            double* parallelGlottal, double* excitation) {
    KlattState s = state;
    KlattCarry c = carry;
    FrameMemory m = memory;
    for (int i = 0; i < count; ++i) {
        const Excitation e = NextExcitation(s, c, frame, m);
        glottal[i] = e.glottal;
        parallelGlottal[i] = e.parallelGlottal;
        excitation[i] = e.excitation;
        s.sampleIndex = s.sampleIndex + 1;
    }
    state = s;
    carry = c;
    memory = m;
}

}  // namespace larkspur::klatt
