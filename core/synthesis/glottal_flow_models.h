#pragma once
// The glottal flow models besides the engine's own pulse, as plain functions of time: the
// polynomial flow of the KLGLOTT88 kind and the Liljencrants-Fant (LF) model of the flow
// derivative. Time is in any one unit the caller chooses (the engine uses quarter samples); t = 0
// is the opening instant. Both derivatives are given with their value at the end of the open
// phase at -1; their energies let a caller bring them to one level.
//
// Threads: pure functions and plain values. Throws: nothing.

#include <cmath>

namespace larkspur::klatt {

// KLGLOTT88: the flow U(t) = a t^2 - b t^3 over the open phase 0 <= t < te with U(te) = 0, and
// no flow in the closed phase. Normalised to U'(te) = -1, U'(t) = 2 x - 3 x^2 with x = t / te.
inline double Klglott88Derivative(double t, double te) {
    if (t < 0 || t >= te) return 0.0;
    const double x = t / te;
    return x * (2.0 - 3.0 * x);
}

// The energy of Klglott88Derivative over a period, the integral of its square: 2 te / 15.
inline double Klglott88Energy(double te) {
    return 2.0 * te / 15.0;
}

// The flow whose derivative Klglott88Derivative is: te (x^2 - x^3).
inline double Klglott88Flow(double t, double te) {
    if (t < 0 || t >= te) return 0.0;
    const double x = t / te;
    return te * x * x * (1.0 - x);
}

// The LF model of one period of length tc. Open phase, 0 <= t <= te:
//     E(t) = e0 exp(alpha t) sin(omega t), omega = pi / tp,
// where tp is the instant of peak flow. Return phase, te < t <= tc:
//     E(t) = -(1 / (epsilon ta)) (exp(-epsilon (t - te)) - exp(-epsilon (tc - te))),
// an exponential recovery of time constant about ta, with epsilon ta = 1 - exp(-epsilon (tc -
// te)) so that E is continuous at te. E(te) = -1, and alpha is chosen so that the net flow over
// the period is zero (the flow returns to its starting value at tc). ta = 0 is an abrupt
// closure: no return phase.
struct LfPulse {
    double te = 0, tp = 0, ta = 0, tc = 0;
    double alpha = 0, omega = 0, e0 = 0;
    double epsilon = 0;      // 0 when ta is 0
    double returnFloor = 0;  // exp(-epsilon (tc - te))
    double energy = 0;       // the integral of E^2 over the period
};

// The pulse for the given instants. The caller keeps 0 < tp < te < tc; tp is raised to just
// over te / 2 where it is below (at te = 2 tp the open-phase sine ends at zero and no
// excitation is left to normalise), and ta is limited to half the closed phase (beyond that
// the recovery no longer fits into the period). `near`, when given, is a pulse solved for
// nearby instants (the last period's): its alpha and epsilon start the searches, which then
// take a few steps instead of a dozen; the result is the same root, to within the searches'
// tolerance of 1e-13.
LfPulse SolveLfPulse(double te, double tp, double ta, double tc, const LfPulse* near = nullptr);

// E(t) of the pulse; 0 outside 0 <= t <= tc.
double LfDerivative(const LfPulse& pulse, double t);

// The energy of E over the period, the integral of its square (in closed form).
inline double LfEnergy(const LfPulse& pulse) {
    return pulse.energy;
}

// The LF pulse's instant of peak flow from its speed quotient in percent (the ratio of the
// opening time tp to the closing time te - tp): tp = te sq / (100 + sq).
inline double LfPeakInstant(double te, double speedQuotientPercent) {
    return te * speedQuotientPercent / (100.0 + speedQuotientPercent);
}

// The LF return phase that gives the spectral tilt tl: the return phase acts as a first-order
// low-pass of corner fa = 1 / (2 pi ta), which lowers the spectrum at 3 kHz by
// 10 log10(1 + (3000 / fa)^2) dB; this solves that for ta, in units of 1 / unitsPerSecond.
// 0 dB (or less) is an abrupt closure, ta = 0.
inline double LfReturnPhaseFromTilt(double tiltDb, double unitsPerSecond) {
    if (!(tiltDb > 0)) return 0.0;
    constexpr double kTiltReferenceHz = 3000.0;
    constexpr double kTwoPi = 6.283185307179586;
    const double corner = kTiltReferenceHz / std::sqrt(std::pow(10.0, tiltDb / 10.0) - 1.0);
    return unitsPerSecond / (kTwoPi * corner);
}

}  // namespace larkspur::klatt
