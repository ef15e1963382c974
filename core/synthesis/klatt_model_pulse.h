#pragma once
// The engine's voicing from a glottal flow model (KLGLOTT88 or LF), one quarter-sample step at
// a time. Each step is the flow's increase over the step, the integral of the model's flow
// derivative between the step's exact times in the period, wherever in a sample the period
// starts: the flow derivative at four times the output rate, which the source decimates to the
// output rate through a low-pass (model_pulse_decimator.h). A period's pulse is set
// up once at the period's start; each step then costs a few multiplications: over the LF open
// phase the increases follow the second-order recursion of exp(alpha t) sin(omega t), over its
// return phase a decaying exponential, so no step calls exp or sin.
//
// Threads: plain values and functions over them. Throws: nothing.

#include <algorithm>
#include <cmath>
#include <complex>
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
    double offset = 0;           // the opening instant, in quarter samples after step 0
    double end = 0;              // the steps t < end make the pulse
    std::int32_t openSteps = 0;  // the steps t <= openSteps lie in the open phase (floor(te))
    std::int32_t endStep = 0;    // the steps t < endStep excite the glottal low-pass
    double amplitude = 0;        // the value of -E(te) (KLGLOTT88: of -U'(te))
    double inverseTe = 0;
    // LF open phase: the increases y[t] = k1 y[t-1] - k2 y[t-2], scaled by openGain.
    double k1 = 0, k2 = 0, current = 0, previous = 0, openGain = 0;
    // LF return phase: returnGain (r - floor), r falling by decay at each step.
    double r = 0, decay = 0, floor = 0, returnGain = 0;
    // LF: step 1, in which the open phase begins, and the step openSteps + 1, in which it ends
    // and the return phase begins.
    double firstValue = 0, closingValue = 0;
};

// Sets up a KLGLOTT88 pulse of open phase te opening offset (0 <= offset < 1) after step 0,
// of the given amplitude. Its steps are the flow's increase over each step, so that they sum to
// exactly no net flow over the period.
inline void StartKlglott88Pulse(KlattModelPulse& p, double te, double offset, double amplitude) {
    p = KlattModelPulse{};
    p.model = kKlglott88Source;
    p.te = te;
    p.offset = offset;
    p.end = te + 1.0 + offset;
    p.openSteps = static_cast<std::int32_t>(std::floor(te));
    p.endStep = static_cast<std::int32_t>(std::ceil(p.end));
    p.amplitude = amplitude;
    p.inverseTe = 1.0 / te;
}

// Sets up an LF pulse: te, tp and ta as SolveLfPulse takes them, tc the period's length;
// `lastSolved`, the last LF pulse solved (te 0 for none), starts the solution's searches and
// becomes this pulse's. It gets the energy of the KLGLOTT88 pulse of the same open phase and
// amplitude: for the same closing excitation, the LF pulse's energy varies by several dB with the
// speed quotient.
//
// Over the open phase the flow is U(t) = e0 Im((exp(s t) - 1) / s) with s = alpha + i omega, so
// the increase over step t, from t - 1 - offset to t - offset, is y[t] = e0 Im(c z^t),
// z = exp(s), c = (1 - 1 / z) exp(-s offset) / s: a sequence of the recursion with
// k1 = 2 Re z and k2 = |z|^2, started from y[0] and y[-1]; step 1 takes only the flow from the
// opening instant on. Over the return
// phase the flow rises by R(t) = g ((1 - exp(-epsilon (t - te))) / epsilon - floor (t - te)),
// g = -1 / (epsilon ta), whose increases are g (1 - d) / epsilon (r - floor epsilon / (1 - d))
// with d = exp(-epsilon) and r = exp(-epsilon (t - 1 - offset - te)). The pulse opens offset
// (0 <= offset < 1) after step 0.
inline void StartLfPulse(KlattModelPulse& p, double te, double tp, double ta, double tc,
                         double offset, double klglott88Amplitude, LfPulse& lastSolved) {
    const LfPulse lf = SolveLfPulse(te, tp, ta, tc, lastSolved.te > 0 ? &lastSolved : nullptr);
    lastSolved = lf;
    const double amplitude = klglott88Amplitude * std::sqrt(Klglott88Energy(te) / LfEnergy(lf));
    p = KlattModelPulse{};
    p.model = kLfSource;
    p.te = te;
    // The return phase is followed to the period's end or until it has decayed to below 1e-12
    // of its start (28 time constants), beyond which it would only feed vanishing values; an
    // abrupt closure ends at te. The steps up to the one that holds that instant are made.
    p.offset = offset;
    p.end = (lf.ta > 0 ? std::min(tc, te + kReturnTimeConstants / lf.epsilon) : te) + 1.0 + offset;
    p.openSteps = static_cast<std::int32_t>(std::floor(te + offset));
    p.endStep = static_cast<std::int32_t>(std::ceil(p.end));
    p.amplitude = amplitude;
    const std::complex<double> rate(lf.alpha, lf.omega);
    const std::complex<double> z = std::exp(rate);
    const std::complex<double> c = (1.0 - 1.0 / z) / rate * std::exp(-rate * offset);
    p.k1 = 2.0 * z.real();
    p.k2 = std::norm(z);
    p.current = c.imag();         // y[0]
    p.previous = (c / z).imag();  // y[-1]
    p.openGain = amplitude * lf.e0;
    // Step 1 from the opening instant on; the closing step: the open phase's flow from its
    // start to te, then the return phase's.
    p.firstValue = p.openGain * ((std::exp(rate * (1.0 - offset)) - 1.0) / rate).imag();
    const double last = static_cast<double>(p.openSteps) - offset;
    const double opened = lf.e0 * ((std::exp(rate * te) - std::exp(rate * last)) / rate).imag();
    double returned = 0;
    if (lf.ta > 0) {
        const double g = -1.0 / (lf.epsilon * lf.ta);
        const double into = last + 1.0 - te;
        returned = g * ((1.0 - std::exp(-lf.epsilon * into)) / lf.epsilon - lf.returnFloor * into);
        p.decay = std::exp(-lf.epsilon);
        p.r = std::exp(-lf.epsilon * (last - te));  // the closing step's; replaced there
        p.floor = lf.returnFloor * lf.epsilon / (1.0 - p.decay);
        p.returnGain = amplitude * g * (1.0 - p.decay) / lf.epsilon;
    }
    p.closingValue = amplitude * (opened + returned);
}

// The KLGLOTT88 pulse's step t >= 1: the flow's increase from t - 1 to t (less the offset).
[[gnu::always_inline]] inline double Klglott88Step(const KlattModelPulse& p, double t) {
    const double start = t - 1.0 - p.offset;
    if (start >= p.te) return 0.0;
    const double from = std::max(start, 0.0) * p.inverseTe;
    const double to = std::min(t - p.offset, p.te) * p.inverseTe;
    const double rise = to * to * (1.0 - to) - from * from * (1.0 - from);
    return p.amplitude * p.te * rise;
}

// The LF pulse's step t, the next in its open phase or its return phase: the flow's increase
// from t - 1 to t.
[[gnu::always_inline]] inline double LfStep(KlattModelPulse& p, std::int32_t t) {
    if (t <= p.openSteps) {
        const double next = p.k1 * p.current - p.k2 * p.previous;
        p.previous = p.current;
        p.current = next;
        return t == 1 ? p.firstValue : p.openGain * next;
    }
    const double value = t == p.openSteps + 1 ? p.closingValue : p.returnGain * (p.r - p.floor);
    p.r = p.r * p.decay;
    return value;
}

// The model's flow derivative at step t of the period (Klglott88Step or LfStep). Steps come in
// order t = 1, 2, ... (the LF phases are recursions); t = 0 gives 0.
[[gnu::always_inline]] inline double ModelPulseStep(KlattModelPulse& p, std::int32_t t) {
    if (t <= 0) return 0.0;
    if (p.model == kKlglott88Source) return Klglott88Step(p, t);
    return LfStep(p, t);
}

}  // namespace larkspur::klatt
