#pragma once
// The interpolating cubic spline in second-derivative form, used to resample spectra onto
// display points and to refine the cepstral peak.
//
// Knot i (the spline's knots are numbered 1 .. n) is element i - 1 of the spans.
//
// Threads: pure over the arrays given; any number at once on different arrays. Throws:
// std::bad_alloc at most.

#include <span>

namespace larkspur {

// End derivatives above this value select a natural end (second derivative 0).
inline constexpr double kNaturalSplineEnd = 1e30;

// Computes the second-derivative table y2 of the spline through (x[i], y[i]), i < n. A start
// or end derivative greater than 0.99e30 makes that end natural. work holds at least n
// doubles of scratch space. x, y and y2 hold at least n elements; n < 2 leaves y2 zero.
void Spline(std::span<const double> x, std::span<const double> y, int n, double startDerivative,
            double endDerivative, std::span<double> y2, std::span<double> work);

// The same, with its scratch space taken from the heap.
void Spline(std::span<const double> x, std::span<const double> y, int n, double startDerivative,
            double endDerivative, std::span<double> y2);

// The natural spline (both ends natural) through knots at the abscissae 0, 1, ..., n-1: the
// table Spline computes for those knots, without reading or dividing by the knot spacing.
// y and y2 hold at least n elements, work at least n doubles of scratch space.
void NaturalSplineOnBins(std::span<const double> y, int n, std::span<double> y2,
                         std::span<double> work);

// Two such tables of n knots each at once (a into a2, b into b2), the two recurrences run
// side by side; the tables are those NaturalSplineOnBins gives.
void NaturalSplinesOnBins(std::span<const double> a, std::span<const double> b, int n,
                          std::span<double> a2, std::span<double> b2, std::span<double> workA,
                          std::span<double> workB);

// Evaluates the spline at position: finds the bracketing interval by bisection and applies the
// cubic of that interval (positions outside the knots are extrapolated with the cubic of the
// first or last interval). Returns true with the value in result, or false without touching
// result when the bracketing knots have equal abscissae. n must be at least 1.
bool SplineValue(std::span<const double> x, std::span<const double> y, std::span<const double> y2,
                 int n, double position, double& result);

// Evaluates the spline whose knots lie at the abscissae 0, 1, ..., n-1 (the bin numbers of a
// spectrum) at the positions j * step, j < out.size(), writing out[j]. Gives the same values
// as SplineValue over those knots: the bracketing interval of a position p is found directly
// as trunc(p) limited to 0 .. n-2. n must be at least 2.
void SplineValuesOnBins(std::span<const double> y, std::span<const double> y2, int n, double step,
                        std::span<double> out);
// The same for the positions (first + j) * step, j < out.size(), written to out[j].
void SplineValuesOnBins(std::span<const double> y, std::span<const double> y2, int n, double step,
                        std::size_t first, std::span<double> out);

}  // namespace larkspur
