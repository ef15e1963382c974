#include "analysis/fft.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace larkspur {

namespace {

// Running-counter bit reversal of both arrays.
void BitReverse(double* re, double* im, std::size_t n) {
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
}

}  // namespace

void Fft(std::span<double> real, std::span<double> imag, int log2n) {
    if (log2n < 0 || log2n > kMaxFftLog2) return;
    const std::size_t n = std::size_t{1} << log2n;
    if (real.size() < n || imag.size() < n) return;
    double* re = real.data();
    double* im = imag.data();
    BitReverse(re, im, n);

    for (std::size_t span = 2; span <= n; span *= 2) {
        const std::size_t half = span / 2;
        const double theta = kAnalysisPi / static_cast<double>(half);
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (std::size_t k = 0; k < half; ++k) {
            for (std::size_t j = k; j < n; j += span) {
                const std::size_t l = j + half;
                const double tr = re[l] * wr - im[l] * wi;
                const double ti = re[l] * wi + im[l] * wr;
                re[l] = re[j] - tr;
                im[l] = im[j] - ti;
                re[j] += tr;
                im[j] += ti;
            }
            // w <- w (cos theta - i sin theta)
            const double nr = wr * c + wi * s;
            wi = wi * c - wr * s;
            wr = nr;
        }
    }
}

}  // namespace larkspur
