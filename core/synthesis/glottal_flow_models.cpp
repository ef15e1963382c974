#include "synthesis/glottal_flow_models.h"

#include <algorithm>
#include <complex>

namespace larkspur::klatt {

namespace {

constexpr double kPi = 3.141592653589793;

// alpha te is looked for in this range; every speed quotient up to 1000 % has its root inside.
constexpr double kAlphaRange = 60.0;
// tp / te is kept above 1/2 by this much.
constexpr double kLeastPeakMargin = 0.01;
// Bisection narrows the bracket to this width before the faster false-position steps.
constexpr double kBisectedWidth = 4.0;
constexpr int kMostSteps = 100;

// The solution of epsilon ta = 1 - exp(-epsilon tb) by Newton's method from 1 / ta, where the
// function is positive and convex: the steps fall monotonically onto the root.
double ReturnConstant(double ta, double tb) {
    double epsilon = 1.0 / ta;
    for (int i = 0; i < kMostSteps; ++i) {
        const double decay = std::exp(-epsilon * tb);
        const double step = (epsilon * ta - 1.0 + decay) / (ta - tb * decay);
        epsilon -= step;
        if (!(std::abs(step) > 1e-15 * epsilon)) break;
    }
    return epsilon;
}

// The area of the open phase with te = 1 and E(1) = -1.
struct OpenArea {
    double omega, sine, cosine;
    double operator()(double alpha) const {
        const double growth = std::exp(alpha);
        const double e0 = -1.0 / (growth * sine);
        return e0 * (growth * (alpha * sine - omega * cosine) + omega) /
               (alpha * alpha + omega * omega);
    }
};

// The magnitude of the return phase's (negative) area, with te = 1 and E(1) = -1.
double ReturnArea(double ta, double tb, double epsilon) {
    if (ta <= 0) return 0.0;
    return 1.0 / epsilon - tb * std::exp(-epsilon * tb) / (epsilon * ta);
}

// The alpha at which the open area (falling through the range) equals the target: bisection
// to a narrow bracket, then false position with the Illinois modification.
double SolveAlpha(const OpenArea& area, double target) {
    double low = -kAlphaRange, high = kAlphaRange;
    double lowValue = area(low) - target, highValue = area(high) - target;
    while (high - low > kBisectedWidth) {
        const double middle = 0.5 * (low + high);
        const double value = area(middle) - target;
        (value > 0 ? low : high) = middle;
        (value > 0 ? lowValue : highValue) = value;
    }
    int side = 0;
    for (int i = 0; i < kMostSteps && high - low > 1e-13 * (1.0 + std::abs(low)); ++i) {
        const double next = (low * highValue - high * lowValue) / (highValue - lowValue);
        if (!(next > low && next < high)) break;
        const double value = area(next) - target;
        if (value == 0) return next;
        if (value > 0) {
            low = next, lowValue = value;
            if (side == 1) highValue *= 0.5;
            side = 1;
        } else {
            high = next, highValue = value;
            if (side == -1) lowValue *= 0.5;
            side = -1;
        }
    }
    return lowValue < -highValue ? low : high;
}

}  // namespace

LfPulse SolveLfPulse(double te, double tp, double ta, double tc) {
    LfPulse p;
    p.te = te;
    p.tc = tc;
    p.tp = std::clamp(tp, te * (0.5 + kLeastPeakMargin), te * (1.0 - kLeastPeakMargin));
    p.ta = std::clamp(ta, 0.0, 0.5 * (tc - te));

    // Solved with te as the unit of time, then scaled back.
    const double omega = kPi * te / p.tp;
    const double ta1 = p.ta / te, tb1 = (tc - te) / te;
    const double epsilon1 = ta1 > 0 ? ReturnConstant(ta1, tb1) : 0.0;
    const double target = ReturnArea(ta1, tb1, epsilon1);
    const double alpha1 = SolveAlpha({omega, std::sin(omega), std::cos(omega)}, target);
    p.alpha = alpha1 / te;
    p.omega = omega / te;
    p.e0 = -1.0 / (std::exp(alpha1) * std::sin(omega));
    p.epsilon = epsilon1 / te;
    return p;
}

double LfDerivative(const LfPulse& p, double t) {
    if (t < 0 || t > p.tc) return 0.0;
    if (t <= p.te) return p.e0 * std::exp(p.alpha * t) * std::sin(p.omega * t);
    if (p.ta <= 0) return 0.0;
    return -(std::exp(-p.epsilon * (t - p.te)) - std::exp(-p.epsilon * (p.tc - p.te))) /
           (p.epsilon * p.ta);
}

double LfEnergy(const LfPulse& p) {
    // Open phase: e0^2 / 2 times the integral of exp(2 alpha t) (1 - cos(2 omega t)).
    const std::complex<double> rate(2.0 * p.alpha, 2.0 * p.omega);
    const double growth = std::abs(p.alpha) * p.te < 1e-12
                              ? p.te
                              : (std::exp(2.0 * p.alpha * p.te) - 1.0) / (2.0 * p.alpha);
    const double wave = ((std::exp(rate * p.te) - 1.0) / rate).real();
    double energy = 0.5 * p.e0 * p.e0 * (growth - wave);
    if (p.ta > 0) {
        // Return phase: g^2 times the integral of (exp(-epsilon s) - f)^2 over the closed phase.
        const double tb = p.tc - p.te, e = p.epsilon;
        const double f = std::exp(-e * tb), g = 1.0 / (e * p.ta);
        energy += g * g * ((1.0 - f * f) / (2.0 * e) - 2.0 * f * (1.0 - f) / e + f * f * tb);
    }
    return energy;
}

}  // namespace larkspur::klatt
