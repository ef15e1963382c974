#pragma once
// The complex radix-2 transform shared by every analysis.
//
// Threads: the transform's twiddle and reversal tables are made once, on first use, safely from any
// thread; after that any number of transforms may run at once on different arrays. Throws:
// std::bad_alloc at most (when the first call makes the tables).

#include <span>

namespace larkspur {

// The analysis code uses pi and 2 pi to thirteen decimals, not to full double precision; the
// window and the twiddle factors are computed with these values.
inline constexpr double kAnalysisPi = 3.1415926535898;
inline constexpr double kAnalysisTwoPi = 6.2831853071796;

// The largest frame the options offer (8192 points); working storage starts at this size.
inline constexpr int kMaxFftLog2 = 13;
inline constexpr int kMaxFftSize = 1 << kMaxFftLog2;
// The largest transform computed: a spectrogram frame spans as long at every rate as its
// points do at 11025 Hz, and its 512 points take 8916 samples at 192000 Hz.
inline constexpr int kLargestFftLog2 = 15;
inline constexpr int kLargestFftSize = 1 << kLargestFftLog2;

// In-place, forward, unscaled complex DFT of n = 2^log2n points held in two separate arrays:
// X[k] = sum_j x[j] e^(-2 pi i jk/n), output in natural order. Both spans must hold at least
// n elements; log2n must lie in 0..kLargestFftLog2 (other values leave the arrays unchanged).
// The bit-reversal uses the running-counter method; each stage advances its twiddle factor by
// complex multiplication with (cos theta - i sin theta), theta = pi / (span / 2).
void Fft(std::span<double> real, std::span<double> imag, int log2n);

}  // namespace larkspur
