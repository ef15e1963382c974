#pragma once
// The timing of the engine's glottal periods: their lengths (steady, with exact pitch, under
// flutter and in diplophonic pairs), the open phases of the engine's own pulse and of the flow
// models, and the scales of their pulses. The period reset of the source side builds on them.
//
// Threads: functions over the state they are given. Throws: nothing.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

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

}  // namespace larkspur::klatt
