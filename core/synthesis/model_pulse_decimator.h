#pragma once
// The decimation of a flow model's quarter-sample steps to the output rate. The steps are the
// flow's exact increases over each quarter sample, the flow derivative at four times the
// output rate; a sample is their low-pass through a linear-phase FIR (a Kaiser-windowed sinc
// cut off at half the output rate), so that what the derivative has above half the output
// rate (its jump or kink at the closing instant) is taken out rather than folded over, alike in
// every period wherever in a sample it starts. The filter runs in its transposed form: each
// step is added, weighted, into the sums of the kDecimatorSamples samples it reaches, and a
// sample takes the oldest sum.
//
// The taps are worked out at compile time (the sine, square root and Bessel function below are
// constexpr series), so that every instruction set's kernel uses the same values.
//
// Threads: plain values and functions over them. Throws: nothing.

namespace larkspur::klatt {

// The output samples each step reaches: the filter is 4 kDecimatorSamples taps long. An odd
// count makes the filter's delay a whole number of samples beyond the half sample of a step
// mean (see kDecimatorDelaySteps).
inline constexpr int kDecimatorSamples = 9;
inline constexpr int kDecimatorTaps = 4 * kDecimatorSamples;
// The cut-off, as a share of the output rate, and the Kaiser window's beta: the response is
// flat (within 0.1 dB) up to 0.3 of the output rate, 2.5 dB down at 0.4, 12 dB at 0.5 and 45 dB
// or more from 0.6 up (a sample's plain mean of its steps is 1.3, 2.4 and 3.9 dB down at 0.3,
// 0.4 and 0.5 and lets through all that folds over). 36 taps are a trade of cost against
// sharpness: what lies between 0.4 and 0.6 of the rate is in the transition.
inline constexpr double kDecimatorCutoff = 0.45;
inline constexpr double kDecimatorBeta = 4.0;
// The delay of the filtered voicing behind that of the flow's mean increase over a sample,
// in quarter samples: the filter's centre lies (kDecimatorTaps - 1) / 2 steps back, the mean's
// 3 / 2.
inline constexpr int kDecimatorDelaySteps = 2 * (kDecimatorSamples - 1);

namespace decimator_detail {

inline constexpr double kPi = 3.141592653589793;

constexpr double Sine(double x) {
    // Reduced to -pi..pi, then the Taylor series, whose terms there fall below 1e-17 by the
    // 30th.
    while (x > kPi) x -= 2 * kPi;
    while (x < -kPi) x += 2 * kPi;
    double term = x, sum = x;
    for (int k = 1; k < 30; ++k) {
        term *= -x * x / ((2.0 * k) * (2.0 * k + 1.0));
        sum += term;
    }
    return sum;
}

constexpr double SquareRoot(double x) {
    if (x <= 0) return 0.0;
    double r = x > 1 ? x : 1.0;
    for (int i = 0; i < 100; ++i) r = 0.5 * (r + x / r);
    return r;
}

// The modified Bessel function of the first kind, order 0, by its power series.
constexpr double BesselI0(double x) {
    double term = 1.0, sum = 1.0;
    for (int k = 1; k < 60; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

}  // namespace decimator_detail

// Tap j of the filter (j = 0 weighs the newest step), before the taps are scaled to sum to 1.
constexpr double DecimatorTapShape(int j) {
    using namespace decimator_detail;
    const double centre = (kDecimatorTaps - 1) / 2.0;
    const double x = (j - centre) / centre;  // -1..1 over the taps
    const double window =
        BesselI0(kDecimatorBeta * SquareRoot(1.0 - x * x)) / BesselI0(kDecimatorBeta);
    // The cut-off as a share of the step rate, four times the output rate.
    const double cutoff = kDecimatorCutoff / 4.0;
    const double u = 2.0 * cutoff * (j - centre);
    const double sinc = u == 0 ? 1.0 : Sine(kPi * u) / (kPi * u);
    return window * sinc;
}

// The sums and weights are kept in pairs of samples (kDecimatorSlots, one more than
// kDecimatorSamples when that is odd, the extra slot's weights 0), so that a sample's steps are
// added two sums at a time.
inline constexpr int kDecimatorSlots = kDecimatorSamples + kDecimatorSamples % 2;

// The weights, by the step's place within its sample (0..3) and the sample it reaches, counted
// from the one the step is in: weight[p][m] is tap 4 m + 3 - p. They sum to 1 over all steps,
// so that a steady flow derivative passes unchanged.
struct DecimatorWeights {
    double weight[4][kDecimatorSlots];
};

constexpr DecimatorWeights MakeDecimatorWeights() {
    double total = 0;
    for (int j = 0; j < kDecimatorTaps; ++j) total += DecimatorTapShape(j);
    DecimatorWeights w{};
    for (int p = 0; p < 4; ++p) {
        for (int m = 0; m < kDecimatorSamples; ++m) {
            w.weight[p][m] = DecimatorTapShape(4 * m + 3 - p) / total;
        }
    }
    return w;
}

inline constexpr DecimatorWeights kDecimatorWeights = MakeDecimatorWeights();

// The sums of the samples the steps under way reach: sum[0] is the current sample's.
struct DecimatorSums {
    double sum[kDecimatorSlots] = {};
};

// Adds the four steps of the current sample into the sums, each sum taking them in order.
[[gnu::always_inline]] inline void AddDecimatorSample(DecimatorSums& d, const double (&step)[4]) {
    typedef double Pair __attribute__((vector_size(16)));
    for (int m = 0; m < kDecimatorSlots; m += 2) {
        Pair sum;
        __builtin_memcpy(&sum, d.sum + m, sizeof sum);
        for (int p = 0; p < 4; ++p) {
            Pair weight;
            __builtin_memcpy(&weight, kDecimatorWeights.weight[p] + m, sizeof weight);
            sum = sum + weight * step[p];
        }
        __builtin_memcpy(d.sum + m, &sum, sizeof sum);
    }
}

// The current sample's value; the sums move on by one sample.
[[gnu::always_inline]] inline double TakeDecimatedSample(DecimatorSums& d) {
    const double value = d.sum[0];
    for (int m = 0; m + 1 < kDecimatorSamples; ++m) d.sum[m] = d.sum[m + 1];
    d.sum[kDecimatorSamples - 1] = 0.0;
    return value;
}

// True while a step is still to come out of the sums.
inline bool HasDecimatorTail(const DecimatorSums& d) {
    for (double v : d.sum) {
        if (v != 0) return true;
    }
    return false;
}

}  // namespace larkspur::klatt
