#include "analysis/cepstral_pitch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

#include "analysis/fft.h"
#include "analysis/frame_prep.h"
#include "analysis/spline.h"
#include "analysis/vector_lanes.h"

namespace larkspur {

namespace {

int Log2OfCepstralSize(int fftSize) {
    switch (fftSize) {
        case 4096:
            return 12;
        case 2048:
            return 11;
        case 1024:
            return 10;
        case 512:
            return 9;
        case 256:
            return 8;
        case 128:
            return 7;
        default:
            return -1;
    }
}

// The number of samples the frame takes from trunc(start): windowLength + 5, or what is left of
// the buffer (the rest of the frame is silence), at most frameSize.
std::size_t FrameSamples(std::size_t bufferSize, double start, double total, int windowLength,
                         std::size_t frameSize) {
    const double available = std::min(total, static_cast<double>(bufferSize));
    const double first = std::trunc(start);
    double end = available;
    if (total >= start + windowLength + 5) end = std::trunc(start + windowLength + 5);
    end = std::min({end, available, first + static_cast<double>(frameSize)});
    if (end <= first) return 0;
    return static_cast<std::size_t>(end - first);
}

// The Hamming window of windowLength samples, as far as the largest transform reaches. It is
// recomputed only when the length changes.
const double* HammingWindow(int windowLength, CepstralWorkspace& work) {
    if (work.windowOf != windowLength) {
        const int count = std::clamp(windowLength, 0, kMaxCepstralFftSize);
        for (int i = 0; i < count; ++i) {
            work.window[static_cast<std::size_t>(i)] =
                0.54 - 0.46 * std::cos(kAnalysisTwoPi * static_cast<double>(i) / windowLength);
        }
        work.windowOf = windowLength;
    }
    return work.window.data();
}

// Windows the frame of `copied` samples from `first` into re (zeros past the window and past
// the samples) and clears im.
// The frame's mean is taken off first: a constant offset (a recorder's DC) would otherwise
// put the window's own spectrum into the low bins, whose ripple the cepstrum reads as a
// period, and voice a constant signal.
void WindowFrame(const std::int16_t* first, std::size_t copied, const double* window,
                 std::size_t windowed, std::size_t size, double* re, double* im) {
    const std::size_t filled = std::min(copied, windowed);
    double sum = 0.0;
    for (std::size_t i = 0; i < filled; ++i) sum += static_cast<double>(first[i]);
    const double mean = filled > 0 ? sum / static_cast<double>(filled) : 0.0;
    for (std::size_t i = 0; i < filled; ++i) {
        re[i] = window[i] * (static_cast<double>(first[i]) - mean);
    }
    for (std::size_t i = filled; i < size; ++i) re[i] = 0.0;
    for (std::size_t i = 0; i < size; ++i) im[i] = 0.0;
}

// Holds the levels of the bins above kCepstralBandHz at the level of the last bin within it
// (levels holds the whole transform, its upper half mirroring the lower). Above 11025 Hz the
// band past 5512.5 Hz holds little of a voice's harmonics: a recording converted from a lower
// rate has only its rounding noise there, and speech its weak, noisy upper harmonics. Their
// levels in dB scatter by several dB from bin to bin: over three quarters of the spectrum at
// 44100 Hz, that scatter outweighs the harmonics' ripple in the cepstrum and its peak lies at
// a lag unrelated to F0. Held, the band above adds nothing but a level, and the cepstrum sees
// the band the method was made for at every rate. At 11025 Hz and below nothing changes.
void HoldAboveCepstralBand(std::span<double> levels, double fs) {
    const std::size_t size = levels.size();
    const double edge = std::floor(static_cast<double>(size) * kCepstralBandHz / fs);
    if (!(edge < static_cast<double>(size / 2))) return;
    const auto last = static_cast<std::size_t>(edge);
    for (std::size_t k = last + 1; k < size - last; ++k) levels[k] = levels[last];
}

// The largest value of values[0 .. count-1] that is greater than 0 (0 when there is none);
// values that are not numbers never count.
LARKSPUR_WIDE_VECTORS
double LargestPositive(const double* values, std::size_t count) {
    Lanes best;
    Broadcast(best, 0.0);
    std::size_t k = 0;
    for (; k + kLanes <= count; k += kLanes) {
        Lanes v;
        Load(v, values + k);
        best = v > best ? v : best;
    }
    double largest = 0.0;
    for (std::size_t l = 0; l < kLanes; ++l) largest = best[l] > largest ? best[l] : largest;
    for (; k < count; ++k) largest = values[k] > largest ? values[k] : largest;
    return largest;
}

// Refined positions per block: four knot intervals at a tenth of a sample.
constexpr std::size_t kRefinedBlock = 40;

// The interval of the refined position m (at 0.1 m): floor(0.1 m), at most last.
int IntervalOf(std::size_t m, int last) {
    const double k = std::floor(static_cast<double>(m) * 0.1);
    return k < last ? static_cast<int>(k) : last;
}

// Upper bounds of the spline's computed values on the intervals k < count - 2 (not the last
// one), into bound[k]. On such an interval a = (k + 1) - p and b = p - k lie in [0, 1] with
// a + b = 1 (to one rounding), so the value a y[k] + b y[k+1] + ((a^3 - a) y2[k] +
// (b^3 - b) y2[k+1]) / 6 is at most max |y| + 0.0642 (|y2[k]| + |y2[k+1]|); the factor and
// the tiny term cover the roundings many times over. Returns false (no bounds) when a knot
// value or a second derivative is not finite.
bool IntervalBounds(const double* y, const double* y2, int count, double* bound) {
    double check = 0.0;  // x - x is 0 for finite x and not a number otherwise
    for (int k = 0; k < count; ++k) check += (y[k] - y[k]) + (y2[k] - y2[k]);
    if (check != 0.0) return false;
    for (int k = 0; k + 2 < count; ++k) {
        const double level = std::max(std::fabs(y[k]), std::fabs(y[k + 1]));
        const double bend = std::fabs(y2[k]) + std::fabs(y2[k + 1]);
        bound[k] = (level + 0.07 * bend) * (1.0 + 1e-9) + 1e-300;
    }
    return true;
}

// Refines the spline through the knots (j, knotY[j]) at 0.1 m for m < total into
// fine[m] and returns the m of the first largest positive value (total when none is positive):
// the peak the scan "keep every value greater than the best so far, starting from 0" finds.
// A block of positions whose bound lies below a positive value already found cannot hold the
// peak and is not evaluated. Blocks reaching the last interval (where positions may lie past
// the last knot) are always evaluated.
std::size_t RefinedPeak(CepstralWorkspace& work, int count, std::size_t total, double* fine) {
    const double* y = work.knotY.data();
    const double* y2 = work.knotY2.data();
    const int last = count - 2;
    const std::size_t blocks = (total + kRefinedBlock - 1) / kRefinedBlock;
    const double unbounded = std::numeric_limits<double>::infinity();
    double* intervalBound = work.splineWork.data();  // free once the spline is set up
    const bool bounded = IntervalBounds(y, y2, count, intervalBound);
    std::size_t likeliest = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t from = b * kRefinedBlock;
        const std::size_t to = std::min(total, from + kRefinedBlock);
        const int k1 = IntervalOf(to - 1, last);
        double bound = unbounded;
        if (bounded && k1 < last) {
            bound = 0.0;
            for (int k = IntervalOf(from, last); k <= k1; ++k) {
                bound = std::max(bound, intervalBound[k]);
            }
        }
        work.blockBound[b] = bound;
        work.blockDone[b] = false;
        if (bound != unbounded && !(work.blockBound[likeliest] >= bound)) likeliest = b;
    }

    double best = 0.0;
    auto evaluate = [&](std::size_t b) {
        const std::size_t from = b * kRefinedBlock;
        const std::size_t length = std::min(total, from + kRefinedBlock) - from;
        SplineValuesOnBins(work.knotY, work.knotY2, count, 0.1, from,
                           std::span<double>(fine + from, length));
        best = std::max(best, LargestPositive(fine + from, length));
        work.blockDone[b] = true;
    };
    evaluate(likeliest);
    for (std::size_t b = 0; b < blocks; ++b) {
        if (!work.blockDone[b] && !(work.blockBound[b] < best)) evaluate(b);
    }
    if (!(best > 0.0)) return total;
    // Values of the skipped blocks lie below best, so the first index holding best is found
    // among the evaluated ones.
    for (std::size_t b = 0; b < blocks; ++b) {
        if (!work.blockDone[b]) continue;
        const std::size_t to = std::min(total, (b + 1) * kRefinedBlock);
        for (std::size_t m = b * kRefinedBlock; m < to; ++m) {
            if (fine[m] == best) return m;
        }
    }
    return total;
}

// The estimate up to the spline knots: the window, the two transforms, the power cepstrum
// and the knots (j, c[lo + j]) in work.knotY. Returns the number of knots, or 0 with the
// estimate in result when it is decided before the spline (-1.0 or 0.0).
int CepstrumKnots(std::span<const std::int16_t> samples, double start, double total, double fs,
                  double minF0, double maxF0, int fftSize, int windowLength,
                  CepstralWorkspace& work, double& result) {
    result = 0.0;
    const int log2n = Log2OfCepstralSize(fftSize);
    if (log2n < 0) {
        result = -1.0;
        return 0;
    }
    if (!(fs > 0.0) || !(minF0 > 0.0) || !(maxF0 >= minF0)) return 0;
    if (!std::isfinite(start) || !std::isfinite(total) || !std::isfinite(fs)) return 0;
    const auto size = static_cast<std::size_t>(fftSize);
    const std::size_t half = size / 2;

    // The frame holds the samples from trunc(start) on (the part past the buffer is 0).
    const double from = std::max(start, 0.0);
    const std::size_t copied =
        FrameSamples(samples.size(), from, total, windowLength, work.frame.size());
    const std::int16_t* frameStart =
        copied > 0 ? samples.data() + static_cast<std::size_t>(std::trunc(from)) : samples.data();
    double* re = work.real.data();
    double* im = work.imag.data();
    const auto windowed = static_cast<std::size_t>(std::clamp(windowLength, 0, fftSize));
    WindowFrame(frameStart, copied, HammingWindow(windowLength, work), windowed, size, re, im);

    Fft(work.real, work.imag, log2n);
    // The level of every bin in dB (Decibels, written out so the powers are computed in one
    // pass and only the logarithms remain per bin).
    for (std::size_t k = 0; k < size; ++k) {
        re[k] = re[k] * re[k] + im[k] * im[k];
        im[k] = 0.0;
    }
    for (std::size_t k = 0; k < size; ++k) re[k] = re[k] > 0 ? 10.0 * std::log10(re[k]) : 0.0;
    HoldAboveCepstralBand(std::span<double>(re, size), fs);
    Fft(work.real, work.imag, log2n);
    // The frame is no longer needed and holds the cepstrum.
    double* cepstrum = work.frame.data();
    for (std::size_t n = 0; n < half; ++n) cepstrum[n] = re[n] * re[n] + im[n] * im[n];

    // The lag range, limited to the cepstrum values that exist.
    const double lo = std::trunc(fs / maxF0);
    const double hi = std::min(std::trunc(fs / minF0), static_cast<double>(half));
    if (hi - lo < 2) return 0;
    const int first = static_cast<int>(lo);
    const int count = static_cast<int>(hi - lo);
    std::copy(cepstrum + first, cepstrum + first + count, work.knotY.begin());
    return count;
}

// The estimate from the spline through the count knots (work.knotY2 set up): the values
// refined to tenths of a sample and their peak. Knot j is the lag trunc(fs / maxF0) + j, so
// fine index m (position 0.1 m from the first knot) is held at 10 trunc(fs / maxF0) + m and
// every fine index is ten times its lag, whatever fraction of a sample fs / maxF0 has.
double PitchFromSpline(double fs, double minF0, double maxF0, int count, CepstralWorkspace& work) {
    const auto fineStart = static_cast<std::size_t>(10.0 * std::trunc(fs / maxF0));
    const std::size_t fineCount = 10 * static_cast<std::size_t>(count);
    const std::size_t fineEnd = std::min({static_cast<std::size_t>(std::trunc(10.0 * fs / minF0)),
                                          fineStart + fineCount, work.fine.size()});
    std::size_t bestIndex = 0;
    if (fineEnd > fineStart) {
        const std::size_t total = fineEnd - fineStart;
        const std::size_t peak = RefinedPeak(work, count, total, work.fine.data() + fineStart);
        if (peak < total) bestIndex = fineStart + peak;
    }
    if (bestIndex == 0) bestIndex = 1;
    const double f0 = fs / (static_cast<double>(bestIndex) / 10.0);
    if (f0 > maxF0 || f0 < minF0) return 0.0;
    return f0;
}

}  // namespace

double CepstralPitch(std::span<const std::int16_t> samples, double start, double total, double fs,
                     double minF0, double maxF0, int fftSize, int windowLength,
                     CepstralWorkspace& work) {
    double result = 0.0;
    const int count =
        CepstrumKnots(samples, start, total, fs, minF0, maxF0, fftSize, windowLength, work, result);
    if (count == 0) return result;
    NaturalSplineOnBins(work.knotY, count, work.knotY2, work.splineWork);
    return PitchFromSpline(fs, minF0, maxF0, count, work);
}

void CepstralPitchPair(std::span<const std::int16_t> samples, const std::array<double, 2>& starts,
                       double total, double fs, double minF0, double maxF0, int fftSize,
                       int windowLength, CepstralWorkspace& first, CepstralWorkspace& second,
                       std::array<double, 2>& f0) {
    const int count = CepstrumKnots(samples, starts[0], total, fs, minF0, maxF0, fftSize,
                                    windowLength, first, f0[0]);
    const int count2 = CepstrumKnots(samples, starts[1], total, fs, minF0, maxF0, fftSize,
                                     windowLength, second, f0[1]);
    if (count > 0 && count == count2) {
        NaturalSplinesOnBins(first.knotY, second.knotY, count, first.knotY2, second.knotY2,
                             first.splineWork, second.splineWork);
    } else {
        if (count > 0) NaturalSplineOnBins(first.knotY, count, first.knotY2, first.splineWork);
        if (count2 > 0) {
            NaturalSplineOnBins(second.knotY, count2, second.knotY2, second.splineWork);
        }
    }
    if (count > 0) f0[0] = PitchFromSpline(fs, minF0, maxF0, count, first);
    if (count2 > 0) f0[1] = PitchFromSpline(fs, minF0, maxF0, count2, second);
}

}  // namespace larkspur
