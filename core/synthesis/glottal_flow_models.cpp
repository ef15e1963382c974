#include "synthesis/glottal_flow_models.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <utility>

namespace larkspur::klatt {

namespace {

constexpr double kPi = 3.141592653589793;

// alpha te is looked for in this range; every speed quotient up to 1000 % has its root inside.
constexpr double kAlphaRange = 60.0;
// tp / te is kept above 1/2 by this much.
constexpr double kLeastPeakMargin = 0.01;
// The width of the bracket the false-position steps start from.
constexpr double kBracketWidth = 4.0;
constexpr int kMostSteps = 100;

// How far above a nearby solution the return constant's search starts (a share of it): the next
// period's root, under flutter, lies within a few thousandths of the last one's.
constexpr double kNearMargin = 0.02;

// The solution of epsilon ta = 1 - exp(-epsilon tb) by Newton's method from 1 / ta, or from
// just above `near` (a nearby solution; 0 for none) where the function is positive there: the
// function is convex and, beyond the root, positive, so the steps fall monotonically onto it.
double ReturnConstant(double ta, double tb, double near) {
    double epsilon = 1.0 / ta;
    const double start = near * (1.0 + kNearMargin);
    if (near > 0 && start < epsilon && start * ta - 1.0 + std::exp(-start * tb) > 0) {
        epsilon = start;
    }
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
    // The area and its slope at alpha, from one exponential: the area is -n / d with
    // n = alpha sine - omega cosine + omega exp(-alpha) and d = sine (alpha^2 + omega^2).
    std::pair<double, double> WithSlope(double alpha) const {
        const double fall = omega / std::exp(alpha);
        const double n = alpha * sine - omega * cosine + fall;
        const double d = sine * (alpha * alpha + omega * omega);
        return {-n / d, -((sine - fall) * d - n * 2.0 * sine * alpha) / (d * d)};
    }
};

// Newton's steps on the area from a nearby solution, which under flutter lies within a few
// thousandths of the root: they converge in two or three steps. NaN where they do not (a
// slope that does not fall, a step out of the range, no convergence in a few steps), and the
// caller brackets the root instead.
double NewtonAlpha(const OpenArea& area, double target, double near) {
    constexpr int kNewtonSteps = 6;
    double alpha = near;
    for (int i = 0; i < kNewtonSteps; ++i) {
        const auto [value, slope] = area.WithSlope(alpha);
        if (!(slope < 0)) break;
        const double step = (value - target) / slope;
        alpha -= step;
        if (!(std::abs(alpha) < kAlphaRange)) break;
        if (std::abs(step) <= 1e-13 * (1.0 + std::abs(alpha))) return alpha;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// False position with the Illinois modification on a bracket [low, high] of the root, the open
// area less the target positive at low and at most 0 at high.
double FalsePosition(const OpenArea& area, double target, double low, double lowValue, double high,
                     double highValue) {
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

// The alpha at which the open area (falling through the range) equals the target: a bracket
// of width kBracketWidth found by stepping out from 0 (the roots of every speed quotient lie
// within a few steps), then false position with the Illinois modification; from `near` (a
// nearby solution), Newton's steps where they converge.
double SolveAlpha(const OpenArea& area, double target, const double* near) {
    double low = 0, lowValue = 0, high = 0, highValue = 0;
    if (near != nullptr) {
        const double alpha = NewtonAlpha(area, target, *near);
        if (!std::isnan(alpha)) return alpha;
    }
    low = 0, lowValue = area(0) - target;
    high = low, highValue = lowValue;
    if (lowValue > 0) {
        do {
            low = high, lowValue = highValue;
            high = std::min(low + kBracketWidth, kAlphaRange);
            highValue = area(high) - target;
        } while (highValue > 0 && high < kAlphaRange);
    } else {
        do {
            high = low, highValue = lowValue;
            low = std::max(high - kBracketWidth, -kAlphaRange);
            lowValue = area(low) - target;
        } while (lowValue <= 0 && low > -kAlphaRange);
    }
    return FalsePosition(area, target, low, lowValue, high, highValue);
}

// The energy of the pulse with te = 1, from the values of the solution: the open phase is
// e0^2 / 2 times the integral of exp(2 alpha t) (1 - cos(2 omega t)), the return phase g^2
// times the integral of (exp(-epsilon s) - floor)^2 over the closed phase.
double NormalisedEnergy(double alpha, double growth, double sine, double cosine, double omega,
                        double e0, double ta, double tb, double epsilon, double floor) {
    const double growth2 = growth * growth;
    const double rising = std::abs(alpha) < 1e-12 ? 1.0 : (growth2 - 1.0) / (2.0 * alpha);
    const std::complex<double> rate(2.0 * alpha, 2.0 * omega);
    const std::complex<double> turn(cosine * cosine - sine * sine, 2.0 * sine * cosine);
    const double wave = ((growth2 * turn - 1.0) / rate).real();
    double energy = 0.5 * e0 * e0 * (rising - wave);
    if (ta > 0) {
        const double g = 1.0 / (epsilon * ta);
        energy += g * g *
                  ((1.0 - floor * floor) / (2.0 * epsilon) - 2.0 * floor * (1.0 - floor) / epsilon +
                   floor * floor * tb);
    }
    return energy;
}

}  // namespace

LfPulse SolveLfPulse(double te, double tp, double ta, double tc, const LfPulse* near) {
    LfPulse p;
    p.te = te;
    p.tc = tc;
    p.tp = std::clamp(tp, te * (0.5 + kLeastPeakMargin), te * (1.0 - kLeastPeakMargin));
    p.ta = std::clamp(ta, 0.0, 0.5 * (tc - te));

    // Solved with te as the unit of time, then scaled back.
    const double omega = kPi * te / p.tp;
    const double sine = std::sin(omega), cosine = std::cos(omega);
    const double ta1 = p.ta / te, tb1 = (tc - te) / te;
    const double nearEpsilon = near != nullptr ? near->epsilon * near->te : 0.0;
    const double epsilon1 = ta1 > 0 ? ReturnConstant(ta1, tb1, nearEpsilon) : 0.0;
    const double floor = ta1 > 0 ? std::exp(-epsilon1 * tb1) : 0.0;
    const double target = ta1 > 0 ? 1.0 / epsilon1 - tb1 * floor / (epsilon1 * ta1) : 0.0;
    const double nearAlpha = near != nullptr ? near->alpha * near->te : 0.0;
    const double alpha1 =
        SolveAlpha({omega, sine, cosine}, target, near != nullptr ? &nearAlpha : nullptr);
    const double growth = std::exp(alpha1);
    p.alpha = alpha1 / te;
    p.omega = omega / te;
    p.e0 = -1.0 / (growth * sine);
    p.epsilon = epsilon1 / te;
    p.returnFloor = floor;
    p.energy =
        te * NormalisedEnergy(alpha1, growth, sine, cosine, omega, p.e0, ta1, tb1, epsilon1, floor);
    return p;
}

double LfDerivative(const LfPulse& p, double t) {
    if (t < 0 || t > p.tc) return 0.0;
    if (t <= p.te) return p.e0 * std::exp(p.alpha * t) * std::sin(p.omega * t);
    if (p.ta <= 0) return 0.0;
    return -(std::exp(-p.epsilon * (t - p.te)) - p.returnFloor) / (p.epsilon * p.ta);
}

}  // namespace larkspur::klatt
