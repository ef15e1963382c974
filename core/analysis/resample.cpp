#include "analysis/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <numeric>

#include "analysis/parallel_range.h"

namespace larkspur {

namespace {

// The kernel reaches this many periods of the lower rate to either side.
constexpr double kHalfWidth = 16.0;
constexpr double kCutoffShare = 0.45;

// Between two rates that are whole numbers of hertz the output times fall on a few fractions
// of an input period (phases), and the kernel's weights are tabulated for each of them, as
// long as the table stays this small.
constexpr std::size_t kMostPhaseWeights = std::size_t{1} << 21;
// Otherwise the kernel is tabulated at this many entries per period of the lower rate and
// interpolated linearly (its error stays below 1e-5).
constexpr int kTableSteps = 512;

double Sinc(double x) {
    return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// The Hann-windowed low-pass at u periods of the lower rate from the output time.
double Kernel(double u) {
    u = std::fabs(u);
    if (u >= kHalfWidth) return 0.0;
    const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * u / kHalfWidth);
    return window * Sinc(2 * kCutoffShare * u);
}

// The gain that keeps a passed sine's amplitude: the kernel's weights, one per input sample,
// sum to about 1 / gain.
double Gain(double fromRate, double toRate) {
    return 2 * kCutoffShare * std::min(fromRate, toRate) / fromRate;
}

std::size_t OutputCount(std::size_t inputCount, double fromRate, double toRate) {
    return static_cast<std::size_t>(
        std::floor(static_cast<double>(inputCount) * toRate / fromRate));
}

// fromRate / toRate as p / l in lowest terms, when both rates are whole numbers of hertz.
bool WholeRatio(double fromRate, double toRate, long long& p, long long& l) {
    constexpr double kLargestWholeRate = 1e9;
    if (fromRate > kLargestWholeRate || toRate > kLargestWholeRate) return false;
    if (fromRate != std::floor(fromRate) || toRate != std::floor(toRate)) return false;
    const auto from = static_cast<long long>(fromRate);
    const auto to = static_cast<long long>(toRate);
    const long long common = std::gcd(from, to);
    p = from / common;
    l = to / common;
    return true;
}

// Sum of a[t] w[t] over t < n in four running sums (which the compiler can keep in vector
// registers).
template <typename Sample>
double Dot(const Sample* a, const double* w, std::size_t n) {
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    std::size_t t = 0;
    for (; t + 4 <= n; t += 4) {
        s0 += static_cast<double>(a[t]) * w[t];
        s1 += static_cast<double>(a[t + 1]) * w[t + 1];
        s2 += static_cast<double>(a[t + 2]) * w[t + 2];
        s3 += static_cast<double>(a[t + 3]) * w[t + 3];
    }
    for (; t < n; ++t) s0 += static_cast<double>(a[t]) * w[t];
    return (s0 + s1) + (s2 + s3);
}

// Outputs are computed in blocks of this many, the blocks spread over threads.
constexpr std::size_t kOutputBlock = 4096;

// Output m lies at input position m p / l = i + phase / l. Its taps are the input samples
// i + 1 - reach ... i + reach, weighted by the phase's row of the table; taps before the
// first sample or past the last count as 0.
template <typename Sample>
bool ResampleByPhases(std::span<const Sample> x, double fromRate, double toRate, WorkerPool* pool,
                      std::vector<double>& y) {
    long long p = 0, l = 0;
    if (!WholeRatio(fromRate, toRate, p, l)) return false;
    const double scale = std::min(fromRate, toRate) / fromRate;  // kernel periods per sample
    const auto reach = static_cast<long long>(std::ceil(kHalfWidth / scale)) + 1;
    const auto taps = static_cast<std::size_t>(2 * reach);
    const auto phases = static_cast<std::size_t>(l);
    if (phases > kMostPhaseWeights / taps) return false;

    const double gain = Gain(fromRate, toRate);
    std::vector<double> weights(phases * taps);
    for (std::size_t phase = 0; phase < phases; ++phase) {
        const double fraction = static_cast<double>(phase) / static_cast<double>(l);
        for (std::size_t t = 0; t < taps; ++t) {
            const double distance =
                static_cast<double>(t) + 1.0 - static_cast<double>(reach) - fraction;
            weights[phase * taps + t] = gain * Kernel(distance * scale);
        }
    }
    const auto n = static_cast<long long>(x.size());
    auto output = [&](long long i, std::size_t phase) {
        const double* w = weights.data() + phase * taps;
        const long long first = i + 1 - reach;
        if (first >= 0 && first + static_cast<long long>(taps) <= n) {
            return Dot(x.data() + first, w, taps);
        }
        double sum = 0;
        for (std::size_t t = 0; t < taps; ++t) {
            const long long k = first + static_cast<long long>(t);
            if (k >= 0 && k < n) sum += static_cast<double>(x[static_cast<std::size_t>(k)]) * w[t];
        }
        return sum;
    };
    const auto block = [&](int, int b) {
        const std::size_t from = static_cast<std::size_t>(b) * kOutputBlock;
        const std::size_t to = std::min(y.size(), from + kOutputBlock);
        // Rates up to 1e9 Hz and fewer than 1e9 outputs keep m p below 2^64.
        const std::uint64_t position =
            static_cast<std::uint64_t>(from) * static_cast<std::uint64_t>(p);
        auto i = static_cast<long long>(position / static_cast<std::uint64_t>(l));
        auto phase = static_cast<std::size_t>(position % static_cast<std::uint64_t>(l));
        const long long whole = p / l;
        const auto rest = static_cast<std::size_t>(p % l);
        for (std::size_t m = from; m < to; ++m) {
            y[m] = output(i, phase);
            i += whole;
            phase += rest;
            if (phase >= phases) {
                phase -= phases;
                ++i;
            }
        }
        return true;
    };
    const auto blocks = static_cast<int>((y.size() + kOutputBlock - 1) / kOutputBlock);
    const int threads = ChooseThreadCount(blocks, static_cast<double>(kOutputBlock * taps), 0);
    ForEachIndex(blocks, threads, block, {}, pool);
    return true;
}

// Any two rates: the kernel from a table at kTableSteps entries per period of the lower rate,
// interpolated linearly at every tap's distance.
template <typename Sample>
void ResampleByTable(std::span<const Sample> x, double fromRate, double toRate,
                     std::vector<double>& y) {
    const double lower = std::min(fromRate, toRate);
    const auto size = static_cast<std::size_t>(kHalfWidth * kTableSteps) + 2;
    std::vector<double> kernel(size);
    for (std::size_t i = 0; i < size; ++i) {
        kernel[i] = Kernel(static_cast<double>(i) / kTableSteps);
    }
    const double reach = kHalfWidth / lower;  // seconds
    const auto last = static_cast<long long>(x.size()) - 1;
    const double steps = lower * kTableSteps;  // kernel entries per second of distance
    const double gain = Gain(fromRate, toRate);
    for (std::size_t m = 0; m < y.size(); ++m) {
        const double t = static_cast<double>(m) / toRate;
        const auto first = std::max(0LL, static_cast<long long>(std::ceil((t - reach) * fromRate)));
        const auto end = std::min(last, static_cast<long long>(std::floor((t + reach) * fromRate)));
        double sum = 0;
        for (long long k = first; k <= end; ++k) {
            const double at = std::fabs(t - static_cast<double>(k) / fromRate) * steps;
            const auto i = static_cast<std::size_t>(at);
            if (i + 1 >= kernel.size()) continue;
            const double w =
                kernel[i] + (at - static_cast<double>(i)) * (kernel[i + 1] - kernel[i]);
            sum += static_cast<double>(x[static_cast<std::size_t>(k)]) * w;
        }
        y[m] = sum * gain;
    }
}

bool Resamplable(double fromRate, double toRate) {
    return fromRate > 0 && toRate > 0 && fromRate != toRate && std::isfinite(fromRate) &&
           std::isfinite(toRate);
}

template <typename Sample>
std::vector<double> Resampled(std::span<const Sample> x, double fromRate, double toRate,
                              WorkerPool* pool) {
    std::vector<double> y(OutputCount(x.size(), fromRate, toRate), 0.0);
    if (!ResampleByPhases(x, fromRate, toRate, pool, y)) ResampleByTable(x, fromRate, toRate, y);
    return y;
}

}  // namespace

std::vector<double> Resample(std::span<const double> x, double fromRate, double toRate,
                             WorkerPool* pool) {
    if (!Resamplable(fromRate, toRate)) return {x.begin(), x.end()};
    return Resampled(x, fromRate, toRate, pool);
}

std::vector<std::int16_t> ResamplePcm16(std::span<const std::int16_t> x, double fromRate,
                                        double toRate, WorkerPool* pool) {
    if (!Resamplable(fromRate, toRate)) return {x.begin(), x.end()};
    const std::vector<double> resampled = Resampled(x, fromRate, toRate, pool);
    std::vector<std::int16_t> out(resampled.size());
    constexpr double kLowest = std::numeric_limits<std::int16_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int16_t>::max();
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::int16_t>(std::clamp(std::round(resampled[i]), kLowest, kHighest));
    }
    return out;
}

}  // namespace larkspur
