#include "analysis/copy_formants.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/formants.h"
#include "analysis/frame_prep.h"
#include "analysis/lpc.h"
#include "analysis/signal_view.h"
#include "common/median.h"

namespace larkspur {

namespace {

// The resampler's kernel reaches this many periods of the lower rate to either side.
constexpr double kResampleHalfWidth = 16.0;
constexpr double kResampleCutoffShare = 0.45;

// The kernel is tabulated at this many entries per period of the lower rate and interpolated
// linearly (its error stays below 1e-5), so that no sample needs a sine or a cosine.
constexpr int kResampleTableSteps = 512;

double Sinc(double x) {
    return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// The Hann-windowed low-pass at kResampleCutoffShare x the lower rate, over distances
// 0 ... kResampleHalfWidth periods of the lower rate (one entry more for the interpolation).
std::vector<double> ResampleKernel() {
    const auto size = static_cast<std::size_t>(kResampleHalfWidth * kResampleTableSteps) + 2;
    std::vector<double> kernel(size);
    for (std::size_t i = 0; i < size; ++i) {
        const double u = static_cast<double>(i) / kResampleTableSteps;  // periods
        const double window = u < kResampleHalfWidth
                                  ? 0.5 + 0.5 * std::cos(std::numbers::pi * u / kResampleHalfWidth)
                                  : 0.0;
        kernel[i] = window * Sinc(2 * kResampleCutoffShare * u);
    }
    return kernel;
}

// Every 0 entry takes the nearest non-zero entry's value, the later one on a tie.
void FillFromNearest(std::vector<double>& track) {
    const auto n = static_cast<long long>(track.size());
    std::vector<long long> previous(track.size(), -1);
    long long last = -1;
    for (long long i = 0; i < n; ++i) {
        if (track[static_cast<std::size_t>(i)] != 0) last = i;
        previous[static_cast<std::size_t>(i)] = last;
    }
    long long next = -1;
    for (long long i = n - 1; i >= 0; --i) {
        double& value = track[static_cast<std::size_t>(i)];
        if (value != 0) {
            next = i;
            continue;
        }
        const long long before = previous[static_cast<std::size_t>(i)];
        long long from = next;
        if (from < 0 || (before >= 0 && i - before < next - i)) from = before;
        if (from >= 0) value = track[static_cast<std::size_t>(from)];
    }
}

}  // namespace

void MeanSmooth(std::vector<double>& track, int width) {
    const auto n = static_cast<long long>(track.size());
    const long long half = width / 2;
    const std::vector<double> before = track;
    for (long long i = 0; i < n; ++i) {
        double sum = 0;
        long long count = 0;
        for (long long j = std::max(0LL, i - half); j <= std::min(n - 1, i + half); ++j) {
            sum += before[static_cast<std::size_t>(j)];
            ++count;
        }
        track[static_cast<std::size_t>(i)] = sum / static_cast<double>(count);
    }
}

std::vector<double> Resample(std::span<const double> x, double fromRate, double toRate) {
    if (fromRate <= 0 || toRate <= 0 || fromRate == toRate) return {x.begin(), x.end()};
    const double lower = std::min(fromRate, toRate);
    const std::vector<double> kernel = ResampleKernel();
    const double reach = kResampleHalfWidth / lower;  // seconds
    const auto count = static_cast<std::size_t>(std::floor(x.size() * toRate / fromRate));
    std::vector<double> y(count, 0.0);
    const auto last = static_cast<long long>(x.size()) - 1;
    // Kernel entries per second of distance, and the gain that keeps a passed sine's amplitude.
    const double steps = lower * kResampleTableSteps;
    const double gain = 2 * kResampleCutoffShare * lower / fromRate;
    for (std::size_t m = 0; m < count; ++m) {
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
            sum += x[static_cast<std::size_t>(k)] * w;
        }
        y[m] = sum * gain;
    }
    return y;
}

FormantQuad FrameFormants(std::span<const double> frame, double rate, int order) {
    FormantQuad out{};
    const std::size_t n = frame.size();
    if (n < 2 || rate <= 0) return out;
    std::vector<double> window(n - 1), real(n - 1), imag(n - 1);
    FillFrameWindow(window, FrameWindow::Hamming);
    PrepareFrame(frame, std::exp(-2 * std::numbers::pi * kCopyPreEmphasisHz / rate), window, real,
                 imag);
    LpcResult lpc;
    LpcWorkspace lpcWork;
    Lpc(real, order, lpc, lpcWork);
    if (!(lpc.residualEnergy > 0)) return out;
    FormantResult found;
    FormantWorkspace formantWork;
    const std::span<const double> predictor(lpc.predictor.data(),
                                            static_cast<std::size_t>(lpc.order) + 1);
    // Every root is a candidate here; the edges, not the bandwidth, tell tilt from formants.
    if (!FindFormants(lpc.order, rate, predictor, rate, found, formantWork)) return out;
    std::size_t k = 0;
    for (int i = 0; i < found.candidateCount && k < out.size(); ++i) {
        const double f = found.candidateFrequency[static_cast<std::size_t>(i)];
        if (f > kCopyFormantEdgeHz && f < rate / 2 - kCopyFormantEdgeHz) out[k++] = f;
    }
    return out;
}

void MedianSmooth(std::vector<double>& track, int width) {
    const auto n = static_cast<long long>(track.size());
    const long long half = width / 2;
    const std::vector<double> before = track;
    std::vector<double> near;
    for (long long i = 0; i < n; ++i) {
        if (before[static_cast<std::size_t>(i)] == 0) continue;
        near.clear();
        for (long long j = std::max(0LL, i - half); j <= std::min(n - 1, i + half); ++j) {
            if (before[static_cast<std::size_t>(j)] != 0)
                near.push_back(before[static_cast<std::size_t>(j)]);
        }
        track[static_cast<std::size_t>(i)] = MedianInPlace(near);
    }
}

std::vector<FormantQuad> CopyFormantTracks(const SignalView& recording, int columns,
                                           double intervalMs, const std::vector<bool>& analysed,
                                           const FormantQuad& highest) {
    std::vector<double> samples(recording.held);
    recording.CopyFrom(0, static_cast<long long>(samples.size()), samples.data());
    return CopyFormantTracks(samples, recording.sampleRate, columns, intervalMs, analysed, highest);
}

std::vector<FormantQuad> CopyFormantTracks(std::span<const double> samples, double sampleRate,
                                           int columns, double intervalMs,
                                           const std::vector<bool>& analysed,
                                           const FormantQuad& highest) {
    std::vector<FormantQuad> out(static_cast<std::size_t>(std::max(0, columns)), FormantQuad{});
    if (columns <= 0 || sampleRate <= 0 || intervalMs <= 0) return out;
    const double rate = std::min(sampleRate, kCopyFormantRateHz);
    const std::vector<double> signal = Resample(samples, sampleRate, rate);

    // The frame holds one sample more than the window for the pre-emphasis.
    const auto length = static_cast<long long>(std::lround(kCopyFormantWindowMs * rate / 1000));
    std::vector<double> frame(static_cast<std::size_t>(length) + 1);
    std::array<std::vector<double>, kCopyFormantCount> tracks;
    for (auto& track : tracks) track.assign(out.size(), 0.0);
    for (int c = 0; c < columns; ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (i < analysed.size() && !analysed[i]) continue;
        const double centre = (c + 0.5) * intervalMs / 1000 * rate;
        const auto first = static_cast<long long>(std::lround(centre)) - length / 2;
        for (long long k = 0; k <= length; ++k) {
            const long long at = first + k;
            frame[static_cast<std::size_t>(k)] =
                at >= 0 && at < static_cast<long long>(signal.size())
                    ? signal[static_cast<std::size_t>(at)]
                    : 0.0;
        }
        const FormantQuad f = FrameFormants(frame, rate, kCopyFormantOrder);
        bool fits = true;
        for (std::size_t k = 0; k < f.size(); ++k) fits = fits && f[k] > 0 && f[k] <= highest[k];
        if (!fits) continue;
        for (std::size_t k = 0; k < f.size(); ++k) tracks[k][i] = f[k];
    }
    for (std::size_t k = 0; k < tracks.size(); ++k) {
        MedianSmooth(tracks[k], kCopyFormantMedianWidth);
        FillFromNearest(tracks[k]);
        MeanSmooth(tracks[k], kCopyFormantMeanWidth);
        for (std::size_t i = 0; i < out.size(); ++i) out[i][k] = tracks[k][i];
    }
    return out;
}

}  // namespace larkspur
