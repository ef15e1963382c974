#pragma once
// The transform and the cepstral pitch estimate written out step by step, with no tables,
// caches or shortcuts: the window cosine of every sample, twiddles by recurrence, the spline
// interval found by bisection for every refined position. The optimised kernels must give
// exactly these values.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/spline.h"

namespace larkspur::testing {

// For each k of a stage, the butterflies of every block, with the twiddle advanced by the
// recurrence after each k.
inline void LiteralFft(std::vector<double>& re, std::vector<double>& im, int log2n) {
    const std::size_t n = std::size_t{1} << log2n;
    std::size_t j = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        std::size_t m = n / 2;
        while (m > 0 && m <= j) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
    for (std::size_t span = 2; span <= n; span *= 2) {
        const std::size_t half = span / 2;
        const double theta = 3.1415926535898 / static_cast<double>(half);
        double wr = 1.0, wi = 0.0;
        for (std::size_t k = 0; k < half; ++k) {
            for (std::size_t b = k; b < n; b += span) {
                const double tr = re[b + half] * wr - im[b + half] * wi;
                const double ti = re[b + half] * wi + im[b + half] * wr;
                re[b + half] = re[b] - tr;
                im[b + half] = im[b] - ti;
                re[b] += tr;
                im[b] += ti;
            }
            const double nr = wr * std::cos(theta) + wi * std::sin(theta);
            wi = wi * std::cos(theta) - wr * std::sin(theta);
            wr = nr;
        }
    }
}

// What one cepstral estimate computes on the way to its result.
struct LiteralCepstrum {
    double f0 = 0;
    std::vector<double> cepstrum;  // fftSize / 2 power cepstrum values
    std::size_t fineStart = 0;     // first refined index
    std::vector<double> fine;      // refined values from fineStart on
};

// The estimate for a frame starting at sample trunc(start) of a buffer of `total` samples,
// for transform sizes 128 ... 4096 and a meaningful range (minF0 <= maxF0, both positive).
inline LiteralCepstrum LiteralCepstralPitch(const std::vector<std::int16_t>& samples, double start,
                                            double total, double fs, double minF0, double maxF0,
                                            int fftSize, int windowLength) {
    LiteralCepstrum out;
    const auto size = static_cast<std::size_t>(fftSize);
    int log2n = 0;
    while ((std::size_t{1} << log2n) < size) ++log2n;

    // The frame: windowLength + 5 samples, or what the buffer has left followed by zeros.
    std::vector<double> frame(size + 10, 0.0);
    const double available = std::min(total, static_cast<double>(samples.size()));
    const double first = std::trunc(start);
    double end =
        total >= start + windowLength + 5 ? std::trunc(start + windowLength + 5) : available;
    end = std::min({end, available, first + static_cast<double>(frame.size())});
    for (double k = first; k < end; k += 1) {
        frame[static_cast<std::size_t>(k - first)] = samples[static_cast<std::size_t>(k)];
    }

    // The mean of the samples under the window (not of the zeros past the buffer) is taken off.
    const std::size_t windowed = std::min(size, static_cast<std::size_t>(windowLength));
    const std::size_t copied = end > first ? static_cast<std::size_t>(end - first) : 0;
    const std::size_t counted = std::min(windowed, copied);
    double sum = 0.0;
    for (std::size_t i = 0; i < counted; ++i) sum += frame[i];
    const double mean = counted > 0 ? sum / static_cast<double>(counted) : 0.0;

    std::vector<double> re(size, 0.0), im(size, 0.0);
    for (std::size_t i = 0; i < counted; ++i) {
        const double w =
            0.54 - 0.46 * std::cos(6.2831853071796 * static_cast<double>(i) / windowLength);
        re[i] = w * (frame[i] - mean);
    }
    LiteralFft(re, im, log2n);
    for (std::size_t k = 0; k < size; ++k) {
        const double power = re[k] * re[k] + im[k] * im[k];
        re[k] = power > 0 ? 10.0 * std::log10(power) : 0.0;
        im[k] = 0.0;
    }
    // Above 5512.5 Hz (half of 11025 Hz) every bin, and its mirror, takes the level of the last
    // bin at or below it.
    const std::size_t edge = static_cast<std::size_t>(std::floor(fftSize * 5512.5 / fs));
    if (edge < size / 2) {
        for (std::size_t k = edge + 1; k < size - edge; ++k) re[k] = re[edge];
    }
    LiteralFft(re, im, log2n);
    const std::size_t half = size / 2;
    out.cepstrum.resize(half);
    for (std::size_t n = 0; n < half; ++n) out.cepstrum[n] = re[n] * re[n] + im[n] * im[n];

    // Lags from trunc(fs / maxF0) to trunc(fs / minF0), within the cepstrum.
    const double lo = std::trunc(fs / maxF0);
    const double hi = std::min(std::trunc(fs / minF0), static_cast<double>(half));
    if (hi - lo < 2) return out;
    const int count = static_cast<int>(hi - lo);
    std::vector<double> x(static_cast<std::size_t>(count)), y(x.size()), y2(x.size());
    for (int j = 0; j < count; ++j) {
        x[static_cast<std::size_t>(j)] = j;
        y[static_cast<std::size_t>(j)] = out.cepstrum[static_cast<std::size_t>(lo) + j];
    }
    Spline(x, y, count, kNaturalSplineEnd, kNaturalSplineEnd, y2);

    // Knot j is the lag lo + j: the refined index k is ten times its lag.
    out.fineStart = static_cast<std::size_t>(10.0 * lo);
    const auto fineEnd = std::min(static_cast<std::size_t>(std::trunc(10.0 * fs / minF0)),
                                  out.fineStart + 10 * static_cast<std::size_t>(count));
    double best = 0;
    std::size_t bestIndex = 0;
    for (std::size_t k = out.fineStart; k < fineEnd; ++k) {
        const double position = 0.1 * static_cast<double>(k - out.fineStart);
        // Bisection for the interval, then the cubic of that interval.
        int klo = 0, khi = count - 1;
        while (khi - klo > 1) {
            const int mid = (khi + klo) / 2;
            if (x[static_cast<std::size_t>(mid)] > position) {
                khi = mid;
            } else {
                klo = mid;
            }
        }
        const double h = x[static_cast<std::size_t>(khi)] - x[static_cast<std::size_t>(klo)];
        const double a = (x[static_cast<std::size_t>(khi)] - position) / h;
        const double b = (position - x[static_cast<std::size_t>(klo)]) / h;
        const double value = a * y[static_cast<std::size_t>(klo)] +
                             b * y[static_cast<std::size_t>(khi)] +
                             ((a * a * a - a) * y2[static_cast<std::size_t>(klo)] +
                              (b * b * b - b) * y2[static_cast<std::size_t>(khi)]) *
                                 (h * h) / 6.0;
        out.fine.push_back(value);
        if (value > best) {
            best = value;
            bestIndex = k;
        }
    }
    if (bestIndex == 0) bestIndex = 1;
    const double f0 = fs / (static_cast<double>(bestIndex) / 10.0);
    out.f0 = (f0 > maxF0 || f0 < minF0) ? 0.0 : f0;
    return out;
}

}  // namespace larkspur::testing
