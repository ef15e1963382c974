#include "analysis/spline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "analysis/vector_lanes.h"

namespace larkspur {

namespace {
constexpr double kNaturalThreshold = 0.99e30;
}

void Spline(std::span<const double> x, std::span<const double> y, int n, double startDerivative,
            double endDerivative, std::span<double> y2, std::span<double> work) {
    if (n < 1) return;
    if (n < 2) {
        y2[0] = 0.0;
        return;
    }
    double* u = work.data();
    if (startDerivative > kNaturalThreshold) {
        y2[0] = 0.0;
        u[0] = 0.0;
    } else {
        const double dx = x[1] - x[0];
        y2[0] = -0.5;
        u[0] = (3.0 / dx) * ((y[1] - y[0]) / dx - startDerivative);
    }
    for (int i = 1; i < n - 1; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        const double slopes =
            (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6.0 * slopes / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    double qn = 0.0;
    double un = 0.0;
    if (!(endDerivative > kNaturalThreshold)) {
        const double dx = x[n - 1] - x[n - 2];
        qn = 0.5;
        un = (3.0 / dx) * (endDerivative - (y[n - 1] - y[n - 2]) / dx);
    }
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0);
    for (int k = n - 2; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
}

void NaturalSplineOnBins(std::span<const double> y, int n, std::span<double> y2,
                         std::span<double> work) {
    if (n < 1) return;
    if (n < 2) {
        y2[0] = 0.0;
        return;
    }
    // Spline's recurrence with x[i] = i: sig = 1 / 2, the spacings 1 and 2 divide exactly.
    double* u = work.data();
    y2[0] = 0.0;
    u[0] = 0.0;
    const double sig = 0.5;
    for (int i = 1; i < n - 1; ++i) {
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        const double slopes = (y[i + 1] - y[i]) - (y[i] - y[i - 1]);
        u[i] = (6.0 * slopes / 2.0 - sig * u[i - 1]) / p;
    }
    const double qn = 0.0;
    const double un = 0.0;
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0);
    for (int k = n - 2; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
}

void NaturalSplinesOnBins(std::span<const double> a, std::span<const double> b, int n,
                          std::span<double> a2, std::span<double> b2, std::span<double> workA,
                          std::span<double> workB) {
    if (n < 2) {
        NaturalSplineOnBins(a, n, a2, workA);
        NaturalSplineOnBins(b, n, b2, workB);
        return;
    }
    // NaturalSplineOnBins' steps, for a and b in turn within each step.
    double* u = workA.data();
    double* v = workB.data();
    a2[0] = 0.0;
    u[0] = 0.0;
    b2[0] = 0.0;
    v[0] = 0.0;
    const double sig = 0.5;
    for (int i = 1; i < n - 1; ++i) {
        const double p = sig * a2[i - 1] + 2.0;
        const double q = sig * b2[i - 1] + 2.0;
        a2[i] = (sig - 1.0) / p;
        b2[i] = (sig - 1.0) / q;
        const double slopesA = (a[i + 1] - a[i]) - (a[i] - a[i - 1]);
        const double slopesB = (b[i + 1] - b[i]) - (b[i] - b[i - 1]);
        u[i] = (6.0 * slopesA / 2.0 - sig * u[i - 1]) / p;
        v[i] = (6.0 * slopesB / 2.0 - sig * v[i - 1]) / q;
    }
    const double qn = 0.0;
    const double un = 0.0;
    a2[n - 1] = (un - qn * u[n - 2]) / (qn * a2[n - 2] + 1.0);
    b2[n - 1] = (un - qn * v[n - 2]) / (qn * b2[n - 2] + 1.0);
    for (int k = n - 2; k >= 0; --k) {
        a2[k] = a2[k] * a2[k + 1] + u[k];
        b2[k] = b2[k] * b2[k + 1] + v[k];
    }
}

void Spline(std::span<const double> x, std::span<const double> y, int n, double startDerivative,
            double endDerivative, std::span<double> y2) {
    std::vector<double> work(n > 0 ? static_cast<std::size_t>(n) : 1);
    Spline(x, y, n, startDerivative, endDerivative, y2, work);
}

bool SplineValue(std::span<const double> x, std::span<const double> y, std::span<const double> y2,
                 int n, double position, double& result) {
    // Knots 1 .. n of the bisection are elements 0 .. n-1.
    int klo = 0;
    int khi = n - 1;
    while (khi - klo > 1) {
        const int k = (khi + klo) / 2;
        if (x[k] > position) {
            khi = k;
        } else {
            klo = k;
        }
    }
    const double h = x[khi] - x[klo];
    if (h == 0.0) return false;
    const double a = (x[khi] - position) / h;
    const double b = (position - x[klo]) / h;
    result = a * y[klo] + b * y[khi] +
             ((a * a * a - a) * y2[klo] + (b * b * b - b) * y2[khi]) * (h * h) / 6.0;
    return true;
}

namespace {

// The cubic of the interval [xlo, xhi] at position (knots one apart, so h = 1), on doubles or
// on lanes of doubles.
template <class T>
[[gnu::always_inline]] inline void UnitIntervalCubic(const T& xlo, const T& xhi, const T& ylo,
                                                     const T& yhi, const T& dlo, const T& dhi,
                                                     const T& position, T& value) {
    const double h = 1.0;
    const T a = (xhi - position) / h;
    const T b = (position - xlo) / h;
    value = a * ylo + b * yhi + ((a * a * a - a) * dlo + (b * b * b - b) * dhi) * (h * h) / 6.0;
}

// Positions (first + j) * step, j < out.size(), in the interval clamp(floor(position), 0, n-2).
void ValuesByFloor(std::span<const double> y, std::span<const double> y2, int n, double step,
                   std::size_t first, std::span<double> out) {
    const double lastInterval = n - 2;
    for (std::size_t j = 0; j < out.size(); ++j) {
        const double position = static_cast<double>(first + j) * step;
        double k = std::floor(position);
        if (!(k >= 0.0)) k = 0.0;  // also catches a position that is not a number
        if (k > lastInterval) k = lastInterval;
        const auto klo = static_cast<std::size_t>(k);
        const double khi = k + 1.0;
        UnitIntervalCubic(k, khi, y[klo], y[klo + 1], y2[klo], y2[klo + 1], position, out[j]);
    }
}

// Steps below a quarter of a bin: the four positions of a group lie less than one bin apart,
// so each of them is in the interval k of the group's first position or in the next one, and
// from one group to the next k grows by at most one. Lanes evaluate a group with the
// coefficients of the interval each position is in. Positions are (first + j) * step and k
// starts as the interval of the first one. Returns the number of positions done (a multiple
// of four); the interval of the first position left over is in k.
LARKSPUR_WIDE_VECTORS
int FineStepGroups(const double* y, const double* y2, int n, double step, int first, double* values,
                   int count, int& interval) {
    const int last = n - 2;
    int k = interval;
    Lanes j, stepLanes, four;
    for (std::size_t l = 0; l < kLanes; ++l)
        j[l] = static_cast<double>(first + static_cast<int>(l));
    Broadcast(stepLanes, step);
    Broadcast(four, static_cast<double>(kLanes));
    int done = 0;
    for (; done + static_cast<int>(kLanes) <= count; done += static_cast<int>(kLanes)) {
        const double start = static_cast<double>(first + done) * step;
        if (k < last && k + 1 <= start) ++k;
        const Lanes position = j * stepLanes;
        j += four;
        const auto lo = static_cast<std::size_t>(k);
        Lanes xlo, xhi, ylo, yhi, dlo, dhi;
        Broadcast(xlo, k), Broadcast(xhi, k + 1);
        Broadcast(ylo, y[lo]), Broadcast(yhi, y[lo + 1]);
        Broadcast(dlo, y2[lo]), Broadcast(dhi, y2[lo + 1]);
        if (k < last) {
            Lanes xnext, ynext, dnext;
            Broadcast(xnext, k + 2), Broadcast(ynext, y[lo + 2]), Broadcast(dnext, y2[lo + 2]);
            const auto next = position >= xhi;  // these positions are in interval k + 1
            xlo = next ? xhi : xlo;
            ylo = next ? yhi : ylo;
            dlo = next ? dhi : dlo;
            xhi = next ? xnext : xhi;
            yhi = next ? ynext : yhi;
            dhi = next ? dnext : dhi;
        }
        Lanes value;
        UnitIntervalCubic(xlo, xhi, ylo, yhi, dlo, dhi, position, value);
        Store(values + done, value);
    }
    if (done < count) {
        const double start = static_cast<double>(first + done) * step;
        if (k < last && k + 1 <= start) ++k;
    }
    interval = k;
    return done;
}

}  // namespace

void SplineValuesOnBins(std::span<const double> y, std::span<const double> y2, int n, double step,
                        std::span<double> out) {
    SplineValuesOnBins(y, y2, n, step, 0, out);
}

void SplineValuesOnBins(std::span<const double> y, std::span<const double> y2, int n, double step,
                        std::size_t first, std::span<double> out) {
    constexpr std::size_t kLargestWalk = 1u << 30;
    if (!(step > 0.0) || !std::isfinite(step) || first > kLargestWalk ||
        out.size() > kLargestWalk) {
        ValuesByFloor(y, y2, n, step, first, out);
        return;
    }
    // The positions grow with j, so their intervals follow one another: walk the intervals
    // forward from the interval of the first position and evaluate each interval's run of
    // positions with its coefficients. A position p goes to the interval k with
    // k <= p < k + 1 (the last interval takes every position beyond it), the interval
    // floor(p) of the other path.
    const int count = static_cast<int>(out.size());
    const int from = static_cast<int>(first);
    double* values = out.data();
    const double start = std::floor(static_cast<double>(first) * step);
    int k = start < n - 2 ? static_cast<int>(start) : n - 2;
    int j = 0;
    if (step < 0.25) j = FineStepGroups(y.data(), y2.data(), n, step, from, values, count, k);
    for (; j < count; ++k) {
        int end = count;
        if (k < n - 2) {
            const double next = k + 1;
            end = j;
            while (end < count && static_cast<double>(from + end) * step < next) ++end;
        }
        const double xlo = k;
        const double xhi = k + 1;
        const double ylo = y[static_cast<std::size_t>(k)];
        const double yhi = y[static_cast<std::size_t>(k) + 1];
        const double dlo = y2[static_cast<std::size_t>(k)];
        const double dhi = y2[static_cast<std::size_t>(k) + 1];
        for (; j < end; ++j) {
            const double position = static_cast<double>(from + j) * step;
            UnitIntervalCubic(xlo, xhi, ylo, yhi, dlo, dhi, position, values[j]);
        }
    }
}

}  // namespace larkspur
