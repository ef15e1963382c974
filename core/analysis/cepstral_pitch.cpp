#include "analysis/cepstral_pitch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/fft.h"
#include "analysis/frame_prep.h"
#include "analysis/spline.h"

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

// Copies windowLength + 5 samples from trunc(start), or what is left of the buffer followed by
// zeros.
void CopyFrame(std::span<const std::int16_t> samples, double start, double total, int windowLength,
               std::span<double> frame) {
    std::fill(frame.begin(), frame.end(), 0.0);
    const double available = std::min(total, static_cast<double>(samples.size()));
    const double first = std::trunc(start);
    double end = available;
    if (total >= start + windowLength + 5) end = std::trunc(start + windowLength + 5);
    end = std::min({end, available, first + static_cast<double>(frame.size())});
    if (end <= first) return;
    const auto begin = static_cast<std::size_t>(first);
    const auto count = static_cast<std::size_t>(end - first);
    for (std::size_t i = 0; i < count; ++i) frame[i] = samples[begin + i];
}

}  // namespace

double CepstralPitch(std::span<const std::int16_t> samples, double start, double total, double fs,
                     double minF0, double maxF0, int fftSize, int windowLength,
                     CepstralWorkspace& work) {
    const int log2n = Log2OfCepstralSize(fftSize);
    if (log2n < 0) return -1.0;
    if (!(fs > 0.0) || !(minF0 > 0.0) || !(maxF0 >= minF0)) return 0.0;
    if (!std::isfinite(start) || !std::isfinite(total) || !std::isfinite(fs)) return 0.0;
    const auto size = static_cast<std::size_t>(fftSize);
    const std::size_t half = size / 2;

    CopyFrame(samples, std::max(start, 0.0), total, windowLength, work.frame);
    double* re = work.real.data();
    double* im = work.imag.data();
    const auto windowed = static_cast<std::size_t>(std::clamp(windowLength, 0, fftSize));
    const double scale = kAnalysisTwoPi / windowLength;
    for (std::size_t i = 0; i < size; ++i) {
        re[i] = i < windowed
                    ? (0.54 - 0.46 * std::cos(scale * static_cast<double>(i))) * work.frame[i]
                    : 0.0;
        im[i] = 0.0;
    }

    Fft(work.real, work.imag, log2n);
    for (std::size_t k = 0; k < size; ++k) {
        re[k] = Decibels(re[k], im[k]);
        im[k] = 0.0;
    }
    Fft(work.real, work.imag, log2n);
    // The frame is no longer needed and holds the cepstrum.
    double* cepstrum = work.frame.data();
    for (std::size_t n = 0; n < half; ++n) cepstrum[n] = re[n] * re[n] + im[n] * im[n];

    // The lag range, limited to the cepstrum values that exist.
    const double lo = std::trunc(fs / maxF0);
    const double hi = std::min(std::trunc(fs / minF0), static_cast<double>(half));
    if (hi - lo < 2) return 0.0;
    const int first = static_cast<int>(lo);
    const int count = static_cast<int>(hi - lo);

    // The spline knots (j, c[lo + j]), j = 0 .. count-1.
    for (int j = 0; j < count; ++j) {
        work.knotX[j] = j;
        work.knotY[j] = cepstrum[first + j];
    }
    Spline(work.knotX, work.knotY, count, kNaturalSplineEnd, kNaturalSplineEnd, work.knotY2,
           work.splineWork);

    // Values refined to tenths of a sample from fine index trunc(10 fs / maxF0) on.
    const auto fineStart = static_cast<std::size_t>(std::trunc(10.0 * fs / maxF0));
    const std::size_t fineCount = 10 * static_cast<std::size_t>(count);
    const std::size_t fineEnd = std::min({static_cast<std::size_t>(std::trunc(10.0 * fs / minF0)),
                                          fineStart + fineCount, work.fine.size()});
    double* fine = work.fine.data();
    for (std::size_t m = 0; fineStart + m < fineEnd; ++m) {
        double value = 0.0;
        SplineValue(work.knotX, work.knotY, work.knotY2, count, 0.1 * static_cast<double>(m),
                    value);
        fine[fineStart + m] = value;
    }

    double best = 0.0;
    std::size_t bestIndex = 0;
    for (std::size_t k = fineStart; k < fineEnd; ++k) {
        if (fine[k] > best) {
            best = fine[k];
            bestIndex = k;
        }
    }
    if (bestIndex == 0) bestIndex = 1;
    const double f0 = fs / (static_cast<double>(bestIndex) / 10.0);
    if (f0 > maxF0 || f0 < minF0) return 0.0;
    return f0;
}

}  // namespace larkspur
