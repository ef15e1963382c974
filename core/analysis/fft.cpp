#include "analysis/fft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/vector_lanes.h"

namespace larkspur {

namespace {

// The twiddle factors of every stage, generated once by the recurrence of the transform:
// for the stage with half-span h, w_0 = 1 and w_(k+1) = w_k (cos theta - i sin theta) with
// theta = pi / h. They depend on h only, so one table serves every transform size; the stage
// of half-span h starts at index h - 1. The table is immutable once built.
struct Twiddles {
    std::vector<double> re;
    std::vector<double> im;

    Twiddles() : re(kLargestFftSize), im(kLargestFftSize) {
        for (std::size_t half = 1; half <= kLargestFftSize / 2; half *= 2) {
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

// The swaps of the bit-reversal permutation of every size: the pairs (i, j) with i < j and
// j the log2n-bit reversal of i, in increasing i. These are the swaps of the running-counter
// method, whose counter always equals the bit reversal of i. Immutable once built.
struct ReversalSwaps {
    std::vector<std::uint16_t> first;
    std::vector<std::uint16_t> second;
    std::array<std::size_t, kLargestFftLog2 + 2> begin{};  // the swaps of log2n start here

    ReversalSwaps() {
        for (int log2n = 0; log2n <= kLargestFftLog2; ++log2n) {
            begin[static_cast<std::size_t>(log2n)] = first.size();
            const std::size_t n = std::size_t{1} << log2n;
            for (std::size_t i = 0; i < n; ++i) {
                std::size_t j = 0;
                for (int b = 0; b < log2n; ++b) j |= ((i >> b) & 1u) << (log2n - 1 - b);
                if (i < j) {
                    first.push_back(static_cast<std::uint16_t>(i));
                    second.push_back(static_cast<std::uint16_t>(j));
                }
            }
        }
        begin[kLargestFftLog2 + 1] = first.size();
    }
};

const ReversalSwaps& Swaps() {
    static const ReversalSwaps table;
    return table;
}

void BitReverse(double* re, double* im, int log2n) {
    const ReversalSwaps& swaps = Swaps();
    const std::size_t end = swaps.begin[static_cast<std::size_t>(log2n) + 1];
    for (std::size_t s = swaps.begin[static_cast<std::size_t>(log2n)]; s < end; ++s) {
        const std::size_t a = swaps.first[s];
        const std::size_t b = swaps.second[s];
        std::swap(re[a], re[b]);
        std::swap(im[a], im[b]);
    }
}

// The butterfly b = a - t, a = a + t with t = b w, on doubles or on lanes of doubles.
template <class T>
[[gnu::always_inline]] inline void Butterfly(T& ar, T& ai, T& br, T& bi, const T& wr, const T& wi) {
    const T tr = br * wr - bi * wi;
    const T ti = br * wi + bi * wr;
    br = ar - tr;
    bi = ai - ti;
    ar += tr;
    ai += ti;
}

// The stages of span 2 and 4, run before the bit-reversal permutation on the points where
// it will take them: the block of four that the permutation puts at 4q, 4q+1, 4q+2, 4q+3 is
// (x[r], x[r + n/2], x[r + n/4], x[r + 3n/4]) with r the reversal of 4q, and r runs over
// 0 ... n/4 - 1. The span-2 butterflies use w = 1 + 0i, the span-4 ones w0 and w1 of the
// table. n is at least 4.
template <class T>
[[gnu::always_inline]] inline void FirstTwoButterflies(T& r0, T& i0, T& r1, T& i1, T& r2, T& i2,
                                                       T& r3, T& i3, const T& oneR, const T& oneI,
                                                       const T& w0r, const T& w0i, const T& w1r,
                                                       const T& w1i) {
    // (r0, r1, r2, r3) are the points the permutation moves to 4q, 4q+1, 4q+2, 4q+3.
    Butterfly(r0, i0, r1, i1, oneR, oneI);
    Butterfly(r2, i2, r3, i3, oneR, oneI);
    Butterfly(r0, i0, r2, i2, w0r, w0i);
    Butterfly(r1, i1, r3, i3, w1r, w1i);
}

LARKSPUR_WIDE_VECTORS
void FirstTwoStages(double* re, double* im, std::size_t n, const double* w2r, const double* w2i) {
    const std::size_t q = n / 4;
    double* a = re;          // x[r]: position 4q
    double* b = re + 2 * q;  // x[r + n/2]: position 4q + 1
    double* c = re + q;      // x[r + n/4]: position 4q + 2
    double* d = re + 3 * q;  // x[r + 3n/4]: position 4q + 3
    double* ai = im;
    double* bi = im + 2 * q;
    double* ci = im + q;
    double* di = im + 3 * q;
    std::size_t r = 0;
    if (q % kLanes == 0) {
        Lanes oneR, oneI, w0r, w0i, w1r, w1i;
        Broadcast(oneR, 1.0), Broadcast(oneI, 0.0);
        Broadcast(w0r, w2r[0]), Broadcast(w0i, w2i[0]), Broadcast(w1r, w2r[1]),
            Broadcast(w1i, w2i[1]);
        for (; r < q; r += kLanes) {
            Lanes r0, i0, r1, i1, r2, i2, r3, i3;
            Load(r0, a + r), Load(i0, ai + r), Load(r1, b + r), Load(i1, bi + r);
            Load(r2, c + r), Load(i2, ci + r), Load(r3, d + r), Load(i3, di + r);
            FirstTwoButterflies(r0, i0, r1, i1, r2, i2, r3, i3, oneR, oneI, w0r, w0i, w1r, w1i);
            Store(a + r, r0), Store(ai + r, i0), Store(b + r, r1), Store(bi + r, i1);
            Store(c + r, r2), Store(ci + r, i2), Store(d + r, r3), Store(di + r, i3);
        }
    }
    const double oneR = 1.0, oneI = 0.0;
    for (; r < q; ++r) {
        FirstTwoButterflies(a[r], ai[r], b[r], bi[r], c[r], ci[r], d[r], di[r], oneR, oneI, w2r[0],
                            w2i[0], w2r[1], w2i[1]);
    }
}

// Two stages in one pass: the stage of half-span h (twiddles w) and the next one of half-span
// 2h (twiddles v), over blocks of 4h points. Point t of a block meets t + h in the first stage
// and t + 2h in the second, exactly as when the stages run one after the other. h is a
// multiple of four.
LARKSPUR_WIDE_VECTORS
void StagePair(double* re, double* im, std::size_t n, std::size_t h, const double* wr,
               const double* wi, const double* vr, const double* vi) {
    for (std::size_t base = 0; base < n; base += 4 * h) {
        double* r = re + base;
        double* i = im + base;
        for (std::size_t t = 0; t < h; t += kLanes) {
            Lanes a0, a1, a2, a3, b0, b1, b2, b3, w1r, w1i, w2r, w2i, w3r, w3i;
            Load(a0, r + t), Load(a1, r + h + t), Load(a2, r + 2 * h + t), Load(a3, r + 3 * h + t);
            Load(b0, i + t), Load(b1, i + h + t), Load(b2, i + 2 * h + t), Load(b3, i + 3 * h + t);
            Load(w1r, wr + t), Load(w1i, wi + t);
            Load(w2r, vr + t), Load(w2i, vi + t);
            Load(w3r, vr + h + t), Load(w3i, vi + h + t);
            Butterfly(a0, b0, a1, b1, w1r, w1i);
            Butterfly(a2, b2, a3, b3, w1r, w1i);
            Butterfly(a0, b0, a2, b2, w2r, w2i);
            Butterfly(a1, b1, a3, b3, w3r, w3i);
            Store(r + t, a0), Store(r + h + t, a1), Store(r + 2 * h + t, a2),
                Store(r + 3 * h + t, a3);
            Store(i + t, b0), Store(i + h + t, b1), Store(i + 2 * h + t, b2),
                Store(i + 3 * h + t, b3);
        }
    }
}

// One stage of half-span h on its own (the last one when the count of stages is odd).
LARKSPUR_WIDE_VECTORS
void SingleStage(double* re, double* im, std::size_t n, std::size_t h, const double* wr,
                 const double* wi) {
    for (std::size_t base = 0; base < n; base += 2 * h) {
        double* r = re + base;
        double* i = im + base;
        if (h % kLanes == 0) {
            for (std::size_t t = 0; t < h; t += kLanes) {
                Lanes a0, a1, b0, b1, w1r, w1i;
                Load(a0, r + t), Load(a1, r + h + t), Load(b0, i + t), Load(b1, i + h + t);
                Load(w1r, wr + t), Load(w1i, wi + t);
                Butterfly(a0, b0, a1, b1, w1r, w1i);
                Store(r + t, a0), Store(r + h + t, a1), Store(i + t, b0), Store(i + h + t, b1);
            }
        } else {
            for (std::size_t t = 0; t < h; ++t) {
                Butterfly(r[t], i[t], r[h + t], i[h + t], wr[t], wi[t]);
            }
        }
    }
}

}  // namespace

void Fft(std::span<double> real, std::span<double> imag, int log2n) {
    if (log2n < 0 || log2n > kLargestFftLog2) return;
    const std::size_t n = std::size_t{1} << log2n;
    if (real.size() < n || imag.size() < n) return;
    double* re = real.data();
    double* im = imag.data();
    if (n < 2) return;

    // The stages in increasing span. Every butterfly computes what it computes in the plain
    // order of the transform; only the order of independent butterflies and the place where
    // the first two stages meet their points differ.
    const Twiddles& twiddles = StageTwiddles();
    const auto stageRe = [&](std::size_t half) { return twiddles.re.data() + (half - 1); };
    const auto stageIm = [&](std::size_t half) { return twiddles.im.data() + (half - 1); };
    std::size_t half = 1;
    if (n >= 4) {
        FirstTwoStages(re, im, n, stageRe(2), stageIm(2));
        half = 4;
    }
    BitReverse(re, im, log2n);
    for (; 4 * half <= n; half *= 4) {
        StagePair(re, im, n, half, stageRe(half), stageIm(half), stageRe(2 * half),
                  stageIm(2 * half));
    }
    if (2 * half <= n) SingleStage(re, im, n, half, stageRe(half), stageIm(half));
}

}  // namespace larkspur
