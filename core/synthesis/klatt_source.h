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
#include "synthesis/klatt_tables.h"
#include "synthesis/model_pulse_decimator.h"
#include "synthesis/parameter_set.h"
#include "synthesis/voice_quality_controls.h"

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

// The amplitude of the KLGLOTT88 pulse at the closing instant: the engine's own pulse, of the
// same polynomial shape, ends its open phase at about -(1920000 / 6) * 0.028 for every open
// length, so at the same open phase the two are one pulse and av means one level. The LF pulse
// gets the KLGLOTT88 pulse's energy.
inline constexpr double kModelClosingExcitation = 1920000.0 / 6.0 * 0.028;

// The period of f0 (tenths of a hertz) moved by flutter at the given instant (seconds), in
// quarter samples; the exact-pitch remainder is carried as for a steady f0.
inline std::int64_t FlutteredPeriod(KlattState& s, const std::int32_t* frame, double seconds) {
    const double f0 = frame[kF0];
    const double offset =
        F0UnitsFromHz(FlutterOffsetHz(std::clamp(frame[kFl], 0, 100), F0HzFromUnits(f0), seconds));
    const double fluttered = std::max(1.0, f0 + offset);
    const double exact = 40.0 * s.sampleRate / fluttered + (s.exactPitch ? s.periodRemainder : 0);
    const double whole = std::floor(exact);
    if (s.exactPitch) s.periodRemainder = exact - whole;
    return static_cast<std::int64_t>(whole);
}

// The share of the period a flow model's open phase takes: oq percent, within 1..99.
inline double ModelOpenShare(const std::int32_t* frame) {
    return std::clamp(static_cast<double>(frame[kOq]), 1.0, 99.0) / 100.0;
}

// An instant closing quarter samples after the start of the period starting now, in seconds
// from the start of the run; for a pulse delayed by diplophonia, the instant it would have had
// undelayed, so that diplophonia moves pulses without changing the flutter.
inline double PulseInstant(const KlattState& s, const std::int32_t* frame, double closing) {
    const double delay = frame[kDi] > 0 && s.secondOfPair ? s.pairDelay : 0.0;
    return (static_cast<double>(s.frameStart + s.sampleIndex) + (closing - delay) / 4.0) /
           static_cast<double>(s.sampleRate);
}

// A flow model's period under flutter, set from closing instant to closing instant (where the
// pulses' excitation lies, and where Praat's KlattGrid places its pulses): the pulse is open for
// oq percent of the interval from the previous closing instant to its own (openBase; f0's period
// for the first), the interval from its closing instant to the next is the period of f0 moved
// by flutter at that instant, and the period ends where the next pulse opens, oq percent of
// that interval before the next closing instant. Sets exactLength and openBase, in quarter
// samples.
inline void FlutteredModelPeriod(KlattState& s, const std::int32_t* frame, double& exactLength,
                                 double& openBase) {
    const double share = ModelOpenShare(frame);
    if (s.flutterInterval > 0) openBase = s.flutterInterval;
    const double closing = share * openBase;
    const double f0 = frame[kF0];
    const double seconds = PulseInstant(s, frame, closing);
    const double fluttered =
        std::max(1.0, f0 + F0UnitsFromHz(FlutterOffsetHz(std::clamp(frame[kFl], 0, 100),
                                                         F0HzFromUnits(f0), seconds)));
    const double interval = 40.0 * s.sampleRate / fluttered;
    s.flutterInterval = interval;
    exactLength = closing + (1.0 - share) * interval;
}

// The period of a flow model: its exact length in quarter samples (into exactLength), the
// length its open phase is oq percent of (into openBase; both f0's period without flutter), and
// the whole quarter samples until the next period's reset, the remainder carried to the next,
// whatever exactPitch says.
inline std::int64_t ModelPeriod(KlattState& s, const std::int32_t* frame, double& exactLength,
                                double& openBase) {
    exactLength = 40.0 * s.sampleRate / static_cast<double>(frame[kF0]);
    openBase = exactLength;
    if (frame[kFl] != 0) {
        FlutteredModelPeriod(s, frame, exactLength, openBase);
    } else {
        s.flutterInterval = 0;
    }
    const double exact = exactLength + s.periodRemainder;
    const double whole = std::floor(exact);
    s.periodRemainder = exact - whole;
    return static_cast<std::int64_t>(whole);
}

// The open phase of the engine's own pulse: oq samples, within the period and the pulse
// shape table; the pulse scaled by pulseScale.
inline std::int64_t EngineOpenLength(const std::int32_t* frame, std::int64_t period) {
    std::int64_t open = 4LL * frame[kOq];
    if (open >= period - 1) open = period - 2;
    if (open < kShortestOpenLength) open = kShortestOpenLength;
    if (open > kLongestOpenLength) open = kLongestOpenLength;
    return open;
}

// The engine's pulse under flutter: its open phase is fixed, so the time from its closing
// instant to the next one's is its period, the period of f0 moved by flutter at that instant
// (where the pulse's excitation lies, and where Praat's KlattGrid places its pulses).
inline std::int64_t EngineFlutteredPeriod(KlattState& s, const std::int32_t* frame) {
    const std::int64_t steady = (40LL * s.sampleRate) / frame[kF0];
    const double closing = static_cast<double>(EngineOpenLength(frame, steady));
    return FlutteredPeriod(s, frame, PulseInstant(s, frame, closing));
}

inline std::int64_t StartEnginePulse(KlattState& s, const std::int32_t* frame, std::int64_t period,
                                     double pulseScale) {
    const std::int64_t open = EngineOpenLength(frame, period);
    s.openLength = static_cast<std::int32_t>(open);
    s.pulseB = PulseShape(s.openLength);
    if (pulseScale != 1.0) s.pulseB = s.pulseB * pulseScale;
    s.pulseA = s.pulseB * s.openLength * 0.333;
    s.modelPulse.model = kEnginePulse;
    return open;
}

// The open phase of a flow model's pulse: oq percent of basePeriod (the undisplaced period; under
// flutter the interval up to the pulse's closing), at least two quarter samples and ending two
// before the period does. Returns its whole quarter samples (the skew's room is the rest of the
// period). The LF pulse is set up by the caller, once the period's final length is known.
inline double ModelOpenLength(const std::int32_t* frame, double basePeriod, std::int64_t period) {
    const double share = ModelOpenShare(frame);
    const double latest = std::max(2.0, static_cast<double>(period) - 2.0);
    return std::clamp(share * basePeriod, 2.0, latest);
}

inline double ModelOpenPhase(KlattState& s, const std::int32_t* frame, double basePeriod,
                             std::int64_t period) {
    const double te = ModelOpenLength(frame, basePeriod, period);
    s.openLength = static_cast<std::int32_t>(std::ceil(te));
    s.pulseA = 0;
    s.pulseB = 0;
    return te;
}

// The scale of a model pulse under flutter: av gives the flow's peak at the frame's f0, and a
// fluttered pulse's open phase stretches with the length it is a share of (openBase) but keeps
// that peak, so that its closing excitation changes inversely with that length (Praat's
// KlattGrid keeps its flow peaks alike under flutter too). 1 without flutter.
inline double FlutteredPulseScale(const std::int32_t* frame, double openBase, const KlattState& s) {
    if (frame[kFl] == 0) return 1.0;
    return 40.0 * s.sampleRate / frame[kF0] / openBase;
}

// A flow model's period of a diplophonic pair: the first lengthened by the exact delay (di
// percent of the closed phase, the exact period less the open phase, oq percent of openBase),
// the second shortened by the same delay (within its own closed phase), the remainder carried
// as for any model period, so that the delayed pulse opens at its exact instant and the next
// where it would have opened without diplophonia. Returns the period's whole quarter samples.
inline std::int64_t DiplophonicModelPeriod(KlattState& s, const std::int32_t* frame,
                                           double exactLength, double openBase,
                                           std::int64_t period) {
    const double closed = exactLength - ModelOpenLength(frame, openBase, period);
    const double shift = s.secondOfPair ? -DiplophonicShortening(s.pairDelay, closed)
                                        : DiplophonicDelay(closed, exactLength, frame[kDi]);
    s.pairDelay = s.secondOfPair ? 0.0 : shift;
    const double exact = static_cast<double>(period) + s.periodRemainder + shift;
    const double whole = std::floor(exact);
    s.periodRemainder = exact - whole;
    return static_cast<std::int64_t>(whole);
}

// The open phase as the caller reads it from the period's count: a model's voicing comes out
// of its decimation kDecimatorDelaySteps late, and the open phase follows the voicing heard, so
// that the breathiness noise and the open-phase F1 meet the pulse they belong to. It ends with
// the period at the latest. (The noise modulation's half-period point stays where the period's
// count puts it: it halves the noise over a half of the period, not over a phase of the pulse.)
inline void ModelOpenWindow(KlattState& s) {
    s.openFrom = kDecimatorDelaySteps;
    s.openLength = s.openLength + kDecimatorDelaySteps;
}

// The skew lengthens one period and shortens the next, within the closed phase: the period's
// length with this period's share of it (the frame's skew limited to the closed phase).
[[gnu::always_inline]] inline std::int64_t SkewedPeriod(std::int64_t period, std::int64_t open,
                                                        std::int32_t* frame, KlattCarry& carry) {
    const std::int64_t closed = period - open;
    if (frame[kSkew] > closed) frame[kSkew] = Saturate(closed);
    const std::int64_t skew = frame[kSkew];
    const std::int64_t shift = carry.skewSign >= 0 ? skew : -skew;
    carry.skewSign = Saturate(-shift);
    return period + shift;
}

// A flow model's diplophonic pairs begin with the weakened pulse, as Praat's KlattGrid weakens
// and delays the first, third, ... pulse of a voice: the first diplophonic period after one
// without diplophonia is a pair's second, weakened by di percent, with no delay (there is no
// period before it to lengthen); the next is a pair's first at full height.
inline void BeginModelPairs(KlattState& s, const std::int32_t* frame, KlattSourceModel model) {
    if (frame[kDi] <= 0 || model == kEnginePulse || s.pairsUnderway) return;
    s.secondOfPair = true;
    s.pairDelay = 0;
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
        s.periodLength = 4;
        s.voicingGain = 0;
        s.noiseModulationPoint = 4;
        s.breathinessGain = 0;
        s.pulseA = 0;
        s.pulseB = 0;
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
