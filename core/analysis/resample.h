#pragma once
// The one sample-rate converter of the analyses: a Hann-windowed sinc low-pass at 0.45 x the
// lower of the two rates, evaluated at every output time. The copy synthesis's formant
// analysis and every analysis that measures a signal at its own working rate (see
// analysis_rate.h) resample through it.

#include <cstdint>
#include <span>
#include <vector>

namespace larkspur {

class WorkerPool;

// x at toRate; x itself when the rates agree or either is not positive. Sample m of the
// result lies at time m / toRate; the result holds floor(x.size() * toRate / fromRate)
// samples. Samples before the first and past the last count as 0. pool: the threads to run on
// (see ForEachIndex), or null for threads of its own.
std::vector<double> Resample(std::span<const double> x, double fromRate, double toRate,
                             WorkerPool* pool = nullptr);

// The same of 16-bit samples, rounded to the nearest step and held to the 16-bit range.
std::vector<std::int16_t> ResamplePcm16(std::span<const std::int16_t> x, double fromRate,
                                        double toRate, WorkerPool* pool = nullptr);

}  // namespace larkspur
