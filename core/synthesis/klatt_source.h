#pragma once
// The source side of the engine: the pitch-synchronous voicing pulse, the noise, tilt,
// breathiness and aspiration, up to the three signals that excite the filters. Kernels for
// the engine's sample loop only.
//
// Threads: kernels over the state they are given; different states may be processed at once on
// different threads. Throws: nothing.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "synthesis/klatt_breathiness.h"
#include "synthesis/klatt_engine.h"
#include "synthesis/klatt_model_pulse.h"
#include "synthesis/klatt_source_periods.h"
#include "synthesis/klatt_tables.h"
#include "synthesis/model_pulse_decimator.h"
#include "synthesis/parameter_set.h"
#include "synthesis/voice_quality_controls.h"

namespace larkspur::klatt {

// An unvoiced period: four quarter samples (one output sample) without voicing or its noise.
[[gnu::always_inline]] inline void StartUnvoicedPeriod(KlattState& s) {
    s.periodLength = 4;
    s.voicingGain = 0;
    s.noiseModulationPoint = 4;
    s.breathinessGain = 0;
    s.pulseA = 0;
    s.pulseB = 0;
}

// Starts a glottal period as ResetPeriod does, for a frame with a flow model, flutter or
// diplophonia.
[[gnu::always_inline]] inline void ResetVoiceQualityPeriod(KlattState& s, KlattCarry& carry,
                                                           std::int32_t* frame) {
    const std::int32_t f0 = frame[kF0];
    const KlattSourceModel model = SourceModelOf(frame[kSs]);
    if (f0 > 0) {
        BeginModelPairs(s, frame, model);
        // A model's period keeps its exact length: it starts where the last one ended,
        // offset quarter samples after the step at which it is reset.
        const double offset = model == kEnginePulse ? 0.0 : s.periodRemainder;
        double exactLength = 0, openBase = 0;
        std::int64_t period = model != kEnginePulse ? ModelPeriod(s, frame, exactLength, openBase)
                              : frame[kFl] != 0     ? EngineFlutteredPeriod(s, frame)
                              : s.exactPitch        ? ExactPeriod(s, f0)
                                                    : (40LL * s.sampleRate) / f0;
        if (model == kEnginePulse) s.flutterInterval = 0;
        double pulseScale = 1.0;
        if (frame[kDi] > 0 && model == kEnginePulse) {
            const double open = static_cast<double>(EngineOpenLength(frame, period));
            const DiplophonicPeriod pair = Diplophonic(period, static_cast<double>(period) - open,
                                                       frame[kDi], s.secondOfPair, s.pairDelay);
            s.secondOfPair = !s.secondOfPair;
            s.pairsUnderway = true;
            s.pairDelay = pair.delay;
            period = pair.length;
            pulseScale = pair.pulseScale;
        } else if (frame[kDi] > 0) {
            period = DiplophonicModelPeriod(s, frame, exactLength, openBase, period);
            pulseScale = DiplophonicScale(frame[kDi], s.secondOfPair);
            s.secondOfPair = !s.secondOfPair;
            s.pairsUnderway = true;
        } else {
            s.secondOfPair = false;
            s.pairsUnderway = false;
        }
        s.voicingGain = DecibelToLinear(frame[kAv]);
        s.noiseModulationPoint = Saturate(frame[kAv] > 0 ? period >> 1 : period);
        s.breathinessGain = DecibelToLinear(frame[kAtu]) * 0.1;

        double te = 0;
        std::int64_t open = 0;
        if (model == kEnginePulse) {
            open = StartEnginePulse(s, frame, period, pulseScale);
        } else {
            te = ModelOpenPhase(s, frame, openBase, period);
            open = s.openLength;
        }

        period = SkewedPeriod(period, open, frame, carry);
        s.periodLength = Saturate(period);
        if (model == kEnginePulse) {
            s.openFrom = 0;
        } else {
            ModelOpenWindow(s);
        }

        const double amplitude =
            kModelClosingExcitation * pulseScale * FlutteredPulseScale(frame, openBase, s);
        if (model == kKlglott88Source) {
            StartKlglott88Pulse(s.modelPulse, te, offset, amplitude);
        } else if (model == kLfSource) {
            const double tp = LfPeakInstant(te, std::clamp(frame[kSq], 100, 1000));
            const double ta = LfReturnPhaseFromTilt(frame[kTl], 4.0 * s.sampleRate);
            // The period ends where the next one starts, the next offset after its last step.
            const double tc = static_cast<double>(s.periodLength) + s.periodRemainder - offset;
            StartLfPulse(s.modelPulse, te, tp, ta, tc, offset, amplitude, s.lastLfPulse);
        }
    } else {
        StartUnvoicedPeriod(s);
        s.openFrom = 0;
        s.flutterInterval = 0;
        s.modelPulse.model = kEnginePulse;
    }
    // Unvoiced periods restart at every output sample; the tilt is then refreshed only at a
    // frame's first sample. The LF pulse takes tl as its return phase instead of the tilt
    // filter.
    if (s.periodLength != 4 || s.sampleIndex == 0) {
        if (s.modelPulse.model == kLfSource) {
            s.tiltDecay = 0;
            s.tiltGain = 1.0;
        } else {
            s.tiltDecay = frame[kTl] * 0.033;
            s.tiltGain = s.tiltDecay > 0 ? 1.0 - s.tiltDecay : 1.0;
        }
    }
}

// Starts a glottal period with the engine's own pulse, no flutter and no diplophonia.
[[gnu::always_inline]] inline void ResetPlainPeriod(KlattState& s, KlattCarry& carry,
                                                    std::int32_t* frame) {
    const std::int32_t f0 = frame[kF0];
    s.secondOfPair = false;
    s.pairsUnderway = false;
    s.modelPulse.model = kEnginePulse;
    s.openFrom = 0;
    s.flutterInterval = 0;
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

        period = SkewedPeriod(period, open, frame, carry);
        s.periodLength = Saturate(period);
    } else {
        StartUnvoicedPeriod(s);
    }
    // Unvoiced periods restart at every output sample; the tilt is then refreshed only at a
    // frame's first sample.
    if (s.periodLength != 4 || s.sampleIndex == 0) {
        s.tiltDecay = frame[kTl] * 0.033;
        s.tiltGain = s.tiltDecay > 0 ? 1.0 - s.tiltDecay : 1.0;
    }
}

// True when the frame, or the period under way, needs the voice-quality source: a flow model,
// flutter or diplophonia, or a model pulse's decimation still has samples to give.
inline bool UsesVoiceQualitySource(const KlattState& s, const std::int32_t* frame) {
    return frame[kSs] != 0 || frame[kFl] != 0 || frame[kDi] > 0 ||
           s.modelPulse.model != kEnginePulse || HasDecimatorTail(s.decimator);
}

// Starts a glottal period: its length, open phase, pulse shape and the source gains, from the
// frame being synthesized.
[[gnu::always_inline]] inline void ResetPeriod(KlattState& s, KlattCarry& carry,
                                               std::int32_t* frame) {
    if (frame[kSs] == 0 && frame[kFl] == 0 && frame[kDi] <= 0) {
        ResetPlainPeriod(s, carry, frame);
    } else {
        ResetVoiceQualityPeriod(s, carry, frame);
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
// new period where one ends; the last step's output is the sample's voicing. Serves frames
// without the voice-quality source.
[[gnu::always_inline]] inline double EnginePulseSource(KlattState& s, KlattCarry& carry,
                                                       std::int32_t* frame) {
    double voice = 0;
    for (int step = 0; step < 4; ++step) {
        const bool open = s.periodCounter < s.openLength;
        const double v = open ? VoicingStep(s, carry) : 0.0;
        if (!open) carry.sourceAccumulator = 0;
        if (s.periodCounter >= s.periodLength) {
            s.periodCounter = 0;
            ResetPlainPeriod(s, carry, frame);
        }
        voice = open ? Resonate(s.resonators[kGlottalLowPass], v)
                     : RingDown(s.resonators[kGlottalLowPass]);
        ++s.periodCounter;
    }
    return voice;
}

// The same four steps where a period may take its pulse from a flow model, or have flutter or
// diplophonia, through the glottal low-pass given (the caller's copy of the state's). The
// engine's own pulse is shaped by the low-pass; a model's pulse is a flow of its own shape and
// goes around it: its steps, the flow's exact increases over each quarter sample, are
// decimated to the output rate through the band-limiting low-pass of model_pulse_decimator.h.
// The sampled voicing is so the band-limited model flow derivative at each sample's exact time
// in the period, alike in every period whatever the quarter sample it starts at (the glottal
// low-pass, at four times the output rate, would let through what folds over at the output
// rate, differently for each starting point). It lags the period's own count by
// kDecimatorDelaySteps; the open phase the caller reads from the count is moved by as much
// (ModelOpenWindow).
[[gnu::always_inline]] inline double ModelPulseSource(KlattState& s, KlattCarry& carry,
                                                      std::int32_t* frame,
                                                      KlattResonator& lowPass) {
    double filtered = 0;
    if (s.modelPulse.model == kLfSource && s.periodCounter + 3 < s.periodLength) {
        // No period ends within these steps: the LF pulse's steps alone, none once the pulse
        // has ended, and the glottal low-pass's ring-down of an earlier classic pulse, none
        // once it has come to rest (its zeros stay zeros).
        KlattModelPulse& pulse = s.modelPulse;
        const std::int32_t t = s.periodCounter;
        if (t < pulse.endStep) {
            double steps[4] = {0.0, 0.0, 0.0, 0.0};
            for (int step = 0; step < 4; ++step) {
                if (t + step < pulse.endStep) steps[step] = LfStep(pulse, t + step);
            }
            AddDecimatorSample(s.decimator, steps);
        }
        if (lowPass.m1 != 0 || lowPass.m2 != 0) {
            for (int step = 0; step < 4; ++step) filtered = RingDown(lowPass);
        }
        s.periodCounter = t + 4;
        return filtered + TakeDecimatedSample(s.decimator);
    }
    double steps[4] = {0.0, 0.0, 0.0, 0.0};
    for (int step = 0; step < 4; ++step) {
        bool excited = false;
        double v = 0.0, modelled = 0.0;
        if (s.modelPulse.model == kEnginePulse) {
            excited = s.periodCounter < s.openLength;
            if (excited) v = VoicingStep(s, carry);
            if (!excited) carry.sourceAccumulator = 0;
        } else {
            // A model period's steps start at 1 (the period starts at 0 and moves on at once).
            const std::int32_t t = s.periodCounter;
            KlattModelPulse& pulse = s.modelPulse;
            if (t < pulse.endStep) {
                modelled = pulse.model == kLfSource ? LfStep(pulse, t) : Klglott88Step(pulse, t);
            }
        }
        if (s.periodCounter >= s.periodLength) {
            s.periodCounter = 0;
            ResetVoiceQualityPeriod(s, carry, frame);
        }
        filtered = excited ? Resonate(lowPass, v) : RingDown(lowPass);
        steps[step] = modelled;
        ++s.periodCounter;
    }
    AddDecimatorSample(s.decimator, steps);
    return filtered + TakeDecimatedSample(s.decimator);
}

template <bool kVoiceQuality>
[[gnu::always_inline]] inline double GlottalSource(KlattState& s, KlattCarry& carry,
                                                   std::int32_t* frame, KlattResonator& lowPass) {
    if constexpr (kVoiceQuality) {
        return ModelPulseSource(s, carry, frame, lowPass);
    } else {
        return EnginePulseSource(s, carry, frame);
    }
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

// The tilt filter's memory at a frame's first sample. The classic engine starts it from 0 in
// every frame; a frame with a flow model (ss 1 or 2) goes on from the last frame's, so that a
// tilted model voice has no step at each frame boundary (which, with frames that do not hold
// a whole number of periods, would make every period's pulse a little different).
inline double TiltMemoryAtFrameStart(const std::int32_t* frame, double lastTiltMemory) {
    return frame[kSs] != 0 ? lastTiltMemory : 0.0;
}

// What the source side hands to the filters for one output sample.
struct Excitation {
    bool open;               // the sample lies in the open phase
    double glottal;          // voicing plus aspiration, into the cascade branch
    double parallelGlottal;  // the same with the parallel voicing gain, into parallel formant 1
    double excitation;       // frication plus its first difference, into parallel formants 2-6
};

// The source side of one output sample: noise, voicing through the glottal low-pass, tilt,
// breathiness and aspiration.
template <bool kVoiceQuality>
[[gnu::always_inline]] inline Excitation NextExcitation(KlattState& s, KlattCarry& carry,
                                                        std::int32_t* frame, FrameMemory& m,
                                                        KlattResonator& lowPass) {
    const double noise = NextNoise(s, carry);
    const double frication = s.fricationGain * noise;

    double voice = GlottalSource<kVoiceQuality>(s, carry, frame, lowPass);
    // A flow model's breathiness follows the flow of the voicing heard (openFrom after the
    // period's count) and is tilted with the voicing; the engine pulse's fills the open phase
    // after the tilt.
    // Without breathiness the share is not worked out: the noise it scales adds nothing.
    const bool modelled = kVoiceQuality && s.modelPulse.model != kEnginePulse;
    if (modelled && s.breathinessGain != 0) {
        voice = voice + s.lastRandom * s.breathinessGain *
                            BreathinessFlowShare(s.modelPulse, s.periodCounter - s.openFrom);
    }
    voice = voice * s.tiltGain + m.tiltMemory * s.tiltDecay;
    m.tiltMemory = voice;
    bool open = s.periodCounter < s.openLength;
    if constexpr (kVoiceQuality) open = open && s.periodCounter >= s.openFrom;
    if (open && !modelled) voice = voice + s.lastRandom * s.breathinessGain;

    // A flow model's aspiration is the sample's white random value, not halved in the second
    // half of the period: Praat's, measured from its KlattGrid phonation, is nearly white below
    // 5.5 kHz and does not follow the period (the classic noise is low-passed, 17 dB down at
    // 5 kHz, and halved past the modulation point). Frication keeps the classic noise.
    const double aspiration = s.aspirationGain * (modelled ? s.lastRandom : noise);
    Excitation e;
    e.open = open;
    e.glottal = voice * s.voicingGain + aspiration;
    e.parallelGlottal = voice * s.parallelVoicingGain + aspiration;
    e.excitation = frication + e.parallelGlottal - m.previousParallelVoicing;
    m.previousParallelVoicing = e.parallelGlottal;
    return e;
}

// The source side of a block of samples, into the three excitation signals and, where
// openPhase is not null, whether each sample lies in the open phase. Works on local copies of
// the state, the carried values and the frame memory, which stores to the signals cannot touch
// (and which no call outside the loop sees, so they stay in registers).
template <bool kVoiceQuality>
void ExcitationBlockOf(KlattState& state, KlattCarry& carry, std::int32_t* frame,
                       FrameMemory& memory, int count, double* glottal, double* parallelGlottal,
                       double* excitation, bool* openPhase) {
    KlattState s = state;
    KlattCarry c = carry;
    FrameMemory m = memory;
    // The voice-quality source runs the glottal low-pass in a copy of its own, which the
    // compiler keeps in registers (the plain source uses the state's, where it stays too).
    KlattResonator lowPass = s.resonators[kGlottalLowPass];
    for (int i = 0; i < count; ++i) {
        const Excitation e = NextExcitation<kVoiceQuality>(s, c, frame, m, lowPass);
        glottal[i] = e.glottal;
        parallelGlottal[i] = e.parallelGlottal;
        excitation[i] = e.excitation;
        if (openPhase) openPhase[i] = e.open;
        s.sampleIndex = s.sampleIndex + 1;
    }
    if constexpr (kVoiceQuality) s.resonators[kGlottalLowPass] = lowPass;
    state = s;
    carry = c;
    memory = m;
}

// The source side of a block, with the voice-quality source where the frame or the period
// under way needs it. A frame without it starts only periods of the engine's own pulse, so the
// choice holds for the whole block.
inline void ExcitationBlock(KlattState& state, KlattCarry& carry, std::int32_t* frame,
                            FrameMemory& memory, int count, double* glottal,
                            double* parallelGlottal, double* excitation, bool* openPhase) {
    if (UsesVoiceQualitySource(state, frame)) {
        ExcitationBlockOf<true>(state, carry, frame, memory, count, glottal, parallelGlottal,
                                excitation, openPhase);
    } else {
        ExcitationBlockOf<false>(state, carry, frame, memory, count, glottal, parallelGlottal,
                                 excitation, openPhase);
    }
}

}  // namespace larkspur::klatt
