#include "analysis/fft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace larkspur {

namespace {

// The twiddle factors of every stage, generated once by the recurrence of the transform:
// for the stage with half-span h, w_0 = 1 and w_(k+1) = w_k (cos theta - i sin theta) with
// theta = pi / h. They depend on h only, so one table serves every transform size; the stage
// of half-span h starts at index h - 1. The table is immutable once built.
struct Twiddles {
    std::vector<double> re;
    std::vector<double> im;

    Twiddles() : re(kMaxFftSize), im(kMaxFftSize) {
        for (std::size_t half = 1; half <= kMaxFftSize / 2; half *= 2) {
            const double theta = kAnalysisPi / static_cast<double>(half);
            const double c = std::cos(theta);
            const double s = std::sin(theta);
            double wr = 1.0;
            double wi = 0.0;
            for (std::size_t k = 0; k < half; ++k) {
                re[half - 1 + k] = wr;
                im[half - 1 + k] = wi;
                // w <- w (cos theta - i sin theta)
                const double nr = wr * c + wi * s;
                wi = wi * c - wr * s;
                wr = nr;
            }
        }
    }
};

const Twiddles& StageTwiddles() {
    static const Twiddles table;
    return table;
}

constexpr std::array<std::uint8_t, 256> MakeByteReversal() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = 0;
        for (unsigned b = 0; b < 8; ++b) r |= ((i >> b) & 1u) << (7 - b);
        table[i] = static_cast<std::uint8_t>(r);
    }
    return table;
}
constexpr std::array<std::uint8_t, 256> kByteReversal = MakeByteReversal();

// The log2n-bit reversal of i (log2n <= 16).
std::size_t ReverseBits(std::size_t i, int log2n) {
    const std::size_t r16 =
        (std::size_t{kByteReversal[i & 0xffu]} << 8) | std::size_t{kByteReversal[(i >> 8) & 0xffu]};
    return r16 >> (16 - log2n);
}

// Bit-reversal permutation. The running counter of the permutation (j advanced by the
// "subtract halves while they fit" rule) always equals the bit reversal of i, which is taken
// from a table here; the swap is done without a branch on i < j.
void BitReverse(double* re, double* im, std::size_t n, int log2n) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const std::size_t j = ReverseBits(i, log2n);
        const bool swap = i < j;
        const std::size_t a = swap ? i : 0;
        const std::size_t b = swap ? j : 0;
        const double ra = re[a];
        const double ia = im[a];
        re[a] = re[b];
        im[a] = im[b];
        re[b] = ra;
        im[b] = ia;
    }
}

// One butterfly run: for t < run, the pair (a[t], b[t]) with the twiddle (wr[t], wi[t]).
inline void Butterflies(double* __restrict__ ar, double* __restrict__ ai, double* __restrict__ br,
                        double* __restrict__ bi, const double* wr, const double* wi,
                        std::size_t run) {
    for (std::size_t t = 0; t < run; ++t) {
        const double tr = br[t] * wr[t] - bi[t] * wi[t];
        const double ti = br[t] * wi[t] + bi[t] * wr[t];
        br[t] = ar[t] - tr;
        bi[t] = ai[t] - ti;
        ar[t] += tr;
        ai[t] += ti;
    }
}

// The stage of span 2: every butterfly uses w = 1 + 0i.
void FirstStage(double* re, double* im, std::size_t n) {
    const double wr = 1.0;
    const double wi = 0.0;
    for (std::size_t j = 0; j < n; j += 2) {
        const double tr = re[j + 1] * wr - im[j + 1] * wi;
        const double ti = re[j + 1] * wi + im[j + 1] * wr;
        re[j + 1] = re[j] - tr;
        im[j + 1] = im[j] - ti;
        re[j] += tr;
        im[j] += ti;
    }
}

}  // namespace

void Fft(std::span<double> real, std::span<double> imag, int log2n) {
    if (log2n < 0 || log2n > kMaxFftLog2) return;
    const std::size_t n = std::size_t{1} << log2n;
    if (real.size() < n || imag.size() < n) return;
    double* re = real.data();
    double* im = imag.data();
    if (n < 2) return;
    BitReverse(re, im, n, log2n);
    FirstStage(re, im, n);

    const Twiddles& twiddles = StageTwiddles();
    for (std::size_t span = 4; span <= n; span *= 2) {
        const std::size_t half = span / 2;
        const double* wr = twiddles.re.data() + (half - 1);
        const double* wi = twiddles.im.data() + (half - 1);
        for (std::size_t base = 0; base < n; base += span) {
            Butterflies(re + base, im + base, re + base + half, im + base + half, wr, wi, half);
        }
    }
}

}  // namespace larkspur
