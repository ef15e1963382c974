#pragma once
// One second-order filter section of the synthesizer and its kernels. The same record serves
// as a resonator and as an antiresonator; only the update rule differs.
//
// Threads: kernels over the section they are given; different sections may be used at once on
// different threads. Throws: nothing.

#include <cmath>

namespace larkspur {

// The engine's filter sections, in the order the state keeps them.
enum KlattResonatorIndex : int {
    kNasalPoleParallel = 0,
    kParallel1,
    kParallel2,
    kParallel3,
    kParallel4,
    kParallel5,
    kParallel6,
    kCascade1,
    kCascade2,
    kCascade3,
    kCascade4,
    kCascade5,
    kCascade6,
    kCascade7,
    kCascade8,
    kNasalPoleCascade,
    kNasalZero,  // an antiresonator
    kGlottalLowPass,
    kOutputLowPass,
    kTrachealPole,  // the tracheal pole-zero pair, in the cascade only when pole and zero differ
    kTrachealZero,  // an antiresonator
    kResonatorCount
};

struct KlattResonator {
    double a = 0, b = 0, c = 0;
    double m1 = 0, m2 = 0;
};

// Resonator coefficients for a centre frequency and bandwidth in Hz. The memories are kept.
inline void SetResonator(KlattResonator& r, int frequency, int bandwidth, double minusPiT,
                         double twoPiT) {
    const double radius = std::exp(minusPiT * bandwidth);
    r.c = -(radius * radius);
    r.b = 2.0 * radius * std::cos(twoPiT * frequency);
    r.a = 1.0 - r.b - r.c;
}

// Resonator coefficients with the input coefficient scaled by a gain (parallel sections).
inline void SetScaledResonator(KlattResonator& r, int frequency, int bandwidth, double gain,
                               double minusPiT, double twoPiT) {
    SetResonator(r, frequency, bandwidth, minusPiT, twoPiT);
    r.a = r.a * gain;
}

// Antiresonator coefficients: the inverse of a resonator's transfer function. A frequency of
// 0 or below is treated as 1 Hz.
inline void SetAntiresonator(KlattResonator& r, int frequency, int bandwidth, double minusPiT,
                             double twoPiT) {
    const double f = frequency > 0 ? -static_cast<double>(frequency) : -1.0;
    const double radius = std::exp(minusPiT * bandwidth);
    const double c = -(radius * radius);
    const double b = 2.0 * radius * std::cos(twoPiT * f);
    r.a = 1.0 / (1.0 - b - c);
    r.b = -b * r.a;
    r.c = -c * r.a;
}

// y = a x + b y[n-1] + c y[n-2]
[[gnu::always_inline]] inline double Resonate(KlattResonator& r, double x) {
    const double y = r.a * x + r.b * r.m1 + r.c * r.m2;
    r.m2 = r.m1;
    r.m1 = y;
    return y;
}

// y = a x + b x[n-1] + c x[n-2]
[[gnu::always_inline]] inline double Antiresonate(KlattResonator& r, double x) {
    const double y = r.a * x + r.b * r.m1 + r.c * r.m2;
    r.m2 = r.m1;
    r.m1 = x;
    return y;
}

}  // namespace larkspur
