#pragma once
// The engine's voicing from a glottal flow model (KLGLOTT88 or LF), one quarter-sample step at
// a time. A period's pulse is set up once at the period's start; each step then costs a few
// multiplications: the LF open phase, exp(alpha t) sin(omega t), runs as a second-order
// recursion and its return phase as a decaying exponential, so no step calls exp or sin.
//
// Threads: plain values and functions over them. Throws: nothing.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "synthesis/glottal_flow_models.h"

namespace larkspur::klatt {

enum KlattSourceModel : std::uint8_t {
    kEnginePulse = 0,
    kKlglott88Source = 1,
    kLfSource = 2,
};

// The source model a frame's ss value selects: 1 KLGLOTT88, 2 or more LF, anything else the
// engine's own pulse.
inline KlattSourceModel SourceModelOf(std::int32_t ss) {
    if (ss == 1) return kKlglott88Source;
    return ss >= 2 ? kLfSource : kEnginePulse;
}

// The LF return phase is followed for this many of its time constants 1 / epsilon.
inline constexpr double kReturnTimeConstants = 28.0;

// One period's model pulse, in quarter samples from the period's start.
struct KlattModelPulse {
    std::uint8_t model = kEnginePulse;
    double te = 0;               // end of the open phase
    double end = 0;              // steps at t < end excite the glottal low-pass
    std::int32_t openSteps = 0;  // the steps t <= openSteps lie in the open phase (floor(te))
    std::int32_t endStep = 0;    // the steps t < endStep excite the glottal low-pass
    double amplitude = 0;        // the value of -E(te) (KLGLOTT88: of -U'(te))
    double inverseTe = 0;
    // LF open phase: y[t] = exp(alpha t) sin(omega t) = k1 y[t-1] - k2 y[t-2].
    double k1 = 0, k2 = 0, current = 0, previous = 0, openGain = 0;
    // LF return phase: returnGain (r - floor), r falling by decay at each step.
    double r = 0, decay = 0, floor = 0, returnGain = 0;
};

// Sets up a KLGLOTT88 pulse of open phase te and the given amplitude. Its steps are the flow's
// increase over each step, so that they sum to exactly no net flow over the period.
inline void StartKlglott88Pulse(KlattModelPulse& p, double te, double amplitude) {
    p = KlattModelPulse{};
    p.model = kKlglott88Source;
    p.te = te;
    p.end = te + 1.0;
    p.openSteps = static_cast<std::int32_t>(std::floor(te));
    p.endStep = static_cast<std::int32_t>(std::ceil(p.end));
    p.amplitude = amplitude;
    p.inverseTe = 1.0 / te;
}

// Sets up an LF pulse: te, tp and ta as SolveLfPulse takes them, tc the period's length. It
// gets the energy of the KLGLOTT88 pulse of the same open phase and amplitude: for the same
// closing excitation, the LF pulse's energy varies by several dB with the speed quotient.
inline void StartLfPulse(KlattModelPulse& p, double te, double tp, double ta, double tc,
                         double klglott88Amplitude) {
    const LfPulse lf = SolveLfPulse(te, tp, ta, tc);
    const double amplitude = klglott88Amplitude * std::sqrt(Klglott88Energy(te) / LfEnergy(lf));
    p = KlattModelPulse{};
    p.model = kLfSource;
    p.te = te;
    // The return phase is followed to the period's end or until it has decayed to below 1e-12
    // of its start (28 time constants), beyond which it would only feed the glottal low-pass
    // vanishing values.
    p.end = lf.ta > 0 ? std::min(tc, te + kReturnTimeConstants / lf.epsilon) : te;
    p.openSteps = static_cast<std::int32_t>(std::floor(te));
    p.endStep = static_cast<std::int32_t>(std::ceil(p.end));
    p.amplitude = amplitude;
    const double growth = std::exp(lf.alpha);
    p.k1 = 2.0 * growth * std::cos(lf.omega);
    p.k2 = growth * growth;
    p.current = 0.0;                            // y[0]
    p.previous = -std::sin(lf.omega) / growth;  // y[-1]
    p.openGain = amplitude * lf.e0;
    if (lf.ta > 0) {
        const double first = std::floor(te) + 1.0;  // the first whole step past te
        p.r = std::exp(-lf.epsilon * (first - te));
        p.decay = std::exp(-lf.epsilon);
        p.floor = lf.returnFloor;
        p.returnGain = -amplitude / (lf.epsilon * lf.ta);
    }
}

// The KLGLOTT88 pulse's step t >= 1: the flow's increase from t - 1 to t.
[[gnu::always_inline]] inline double Klglott88Step(const KlattModelPulse& p, double t) {
    if (t - 1.0 >= p.te) return 0.0;
    const double from = (t - 1.0) * p.inverseTe, to = std::min(t, p.te) * p.inverseTe;
    const double rise = to * to * (1.0 - to) - from * from * (1.0 - from);
    return p.amplitude * p.te * rise;
}

// The LF pulse's next step, in its open phase or its return phase: the derivative at the step.
[[gnu::always_inline]] inline double LfStep(KlattModelPulse& p, bool open) {
    if (open) {
        const double next = p.k1 * p.current - p.k2 * p.previous;
        p.previous = p.current;
        p.current = next;
        return p.openGain * next;
    }
    const double value = p.returnGain * (p.r - p.floor);
    p.r = p.r * p.decay;
    return value;
}

// The model's flow derivative at step t of the period (Klglott88Step or LfStep). Steps come in
// order t = 1, 2, ... (the LF phases are recursions); t = 0 gives 0.
[[gnu::always_inline]] inline double ModelPulseStep(KlattModelPulse& p, double t) {
    if (t <= 0) return 0.0;
    if (p.model == kKlglott88Source) return Klglott88Step(p, t);
    return LfStep(p, t <= p.te);
}

}  // namespace larkspur::klatt
