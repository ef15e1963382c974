#include "document/klattgrid_tilt.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace larkspur {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTiltDecayPerStep = 0.033;  // the engine's tilt decay of one tl step
constexpr double kReferenceHz = 3000;
constexpr double kLargestDecay = 0.999;

double Cosine(double rate) {
    return std::cos(2 * kPi * kReferenceHz / rate);
}

// The one-pole's gain at the reference g = (1 - d) / |1 - d e^-jw| solved for d:
// d^2 - 2 b d + 1 = 0 with b = (1 - g^2 cos w) / (1 - g^2), whose root below 1 is the decay.
double ExactTl(double decibels, double rate) {
    const double g2 = std::pow(10.0, -decibels / 10);
    const double b = (1 - g2 * Cosine(rate)) / (1 - g2);
    const double decay = std::min(kLargestDecay, b - std::sqrt(b * b - 1));
    return decay / kTiltDecayPerStep;
}

}  // namespace

// Of the two whole tl around the exact one, the one whose loss comes nearer.
double TlFromTiltDecibels(double decibels, double rate) {
    if (!(decibels > 0)) return 0;
    const double exact = ExactTl(decibels, rate);
    const double below = std::floor(exact), above = std::ceil(exact);
    const double missBelow = std::abs(TiltDecibelsFromTl(below, rate) - decibels);
    const double missAbove = std::abs(TiltDecibelsFromTl(above, rate) - decibels);
    return missBelow <= missAbove ? below : above;
}

double TiltDecibelsFromTl(double tl, double rate) {
    const double decay = std::clamp(tl * kTiltDecayPerStep, 0.0, kLargestDecay);
    const double w = 2 * kPi * kReferenceHz / rate;
    const double gain = (1 - decay) / std::abs(1.0 - decay * std::polar(1.0, -w));
    return -20 * std::log10(gain);
}

}  // namespace larkspur
