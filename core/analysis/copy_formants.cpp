#include "analysis/copy_formants.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/formants.h"
#include "analysis/frame_prep.h"
#include "analysis/lpc.h"
#include "analysis/resample.h"
#include "analysis/signal_view.h"
#include "common/median.h"

namespace larkspur {

namespace {

// Every 0 entry takes the nearest non-zero entry's value, the later one on a tie.
void FillFromNearest(std::vector<double>& track) {
    const auto n = static_cast<long long>(track.size());
    // The forward pass notes for each position the last non-zero index up to it, or -1. The
    // backward pass below can then overwrite the track in place, because it reads only entries
    // that were non-zero from the start.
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
        // In {5, 0, 0, 0, 9} entry 1 takes 5 (distance 1 against 3), while entry 2 is 2 away from
        // both and takes 9. With no non-zero entry on either side, from stays -1 and the 0
        // remains.
        if (from < 0 || (before >= 0 && i - before < next - i)) from = before;
        if (from >= 0) value = track[static_cast<std::size_t>(from)];
    }
}

}  // namespace

void SmoothTrack(std::vector<double>& track) {
    MedianSmooth(track, kCopyFormantMedianWidth);
    FillFromNearest(track);
    MeanSmooth(track, kCopyFormantMeanWidth);
}

void MeanSmooth(std::vector<double>& track, int width) {
    const auto n = static_cast<long long>(track.size());
    const long long half = width / 2;
    // The means are taken from a copy, so that entries already smoothed don't feed into later
    // ones. The reach is width / 2 on both sides, so a width of 15 covers 15 entries and an even
    // width of 4 covers 5.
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

namespace {

// The predictor of a windowed frame; false for a frame without energy.
bool FramePredictor(std::span<const double> windowed, int order, LpcResult& lpc) {
    LpcWorkspace work;
    Lpc(windowed, order, lpc, work);
    return lpc.residualEnergy > 0;
}

// z^order A(z) at a real z.
double PredictorAt(const LpcResult& lpc, double z) {
    double value = 0;
    for (int i = 0; i <= lpc.order; ++i)
        value = value * z + lpc.predictor[static_cast<std::size_t>(i)];
    return value;
}

// The predictor has a real root between exp(-pi kCopyLowResonanceHz / rate) and 1: a resonance
// at 0 Hz at most kCopyLowResonanceHz wide. (A stable predictor is positive at 1, so a sign
// change on the way there is a root.)
bool HoldsLowResonance(const LpcResult& lpc, double rate) {
    constexpr int kSteps = 32;
    const double lowest = std::exp(-std::numbers::pi * kCopyLowResonanceHz / rate);
    const double atOne = PredictorAt(lpc, 1.0);
    for (int i = 0; i < kSteps; ++i) {
        const double z = lowest + (1.0 - lowest) * i / kSteps;
        if ((PredictorAt(lpc, z) > 0) != (atOne > 0)) return true;
    }
    return false;
}

// The Hamming window FrameFormants puts on a frame of n samples (one fewer than the frame).
std::vector<double> FormantFrameWindow(std::size_t n) {
    std::vector<double> window(n > 1 ? n - 1 : 0);
    FillFrameWindow(window, FrameWindow::Hamming);
    return window;
}

// FrameFormants with the frame's window given (FormantFrameWindow of the frame's length), so
// that a track of many frames computes it once.
FormantQuad WindowedFrameFormants(std::span<const double> frame, std::span<const double> window,
                                  double rate, int order, FormantQuad* bandwidths) {
    FormantQuad out{};
    if (bandwidths != nullptr) *bandwidths = FormantQuad{};
    const std::size_t n = frame.size();
    if (n < 2 || rate <= 0) return out;
    std::vector<double> real(n - 1), imag(n - 1);
    PrepareFrame(frame, std::exp(-2 * std::numbers::pi * kCopyPreEmphasisHz / rate), window, real,
                 imag);
    LpcResult lpc;
    if (!FramePredictor(real, order, lpc)) return out;
    // A first formant close above F0 (a low voice's /i/, /u/ or /j/) can take a real root at
    // 0 Hz when the order has no pole pair to spare for it; the formants above then move down
    // a place. A larger order gives it its pair.
    if (HoldsLowResonance(lpc, rate) &&
        !FramePredictor(real, order + kCopyLowResonanceExtraOrder, lpc)) {
        return out;
    }
    FormantResult found;
    FormantWorkspace formantWork;
    const std::span<const double> predictor(lpc.predictor.data(),
                                            static_cast<std::size_t>(lpc.order) + 1);
    // Every root is a candidate here; the edges, not the bandwidth, tell tilt from formants.
    if (!FindFormants(lpc.order, rate, predictor, rate, found, formantWork)) return out;
    std::size_t k = 0;
    for (int i = 0; i < found.candidateCount && k < out.size(); ++i) {
        const double f = found.candidateFrequency[static_cast<std::size_t>(i)];
        if (f <= kCopyFormantEdgeHz || f >= rate / 2 - kCopyFormantEdgeHz) continue;
        if (bandwidths != nullptr) {
            (*bandwidths)[k] = found.candidateBandwidth[static_cast<std::size_t>(i)];
        }
        out[k++] = f;
    }
    return out;
}

}  // namespace

FormantQuad FrameFormants(std::span<const double> frame, double rate, int order,
                          FormantQuad* bandwidths) {
    return WindowedFrameFormants(frame, FormantFrameWindow(frame.size()), rate, order, bandwidths);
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
                                           const FormantQuad& highest,
                                           std::vector<FormantQuad>* bandwidths) {
    std::vector<double> samples(recording.held);
    recording.CopyFrom(0, static_cast<long long>(samples.size()), samples.data());
    return CopyFormantTracks(samples, recording.sampleRate, columns, intervalMs, analysed, highest,
                             bandwidths);
}

std::vector<FormantQuad> CopyFormantTracks(std::span<const double> samples, double sampleRate,
                                           int columns, double intervalMs,
                                           const std::vector<bool>& analysed,
                                           const FormantQuad& highest,
                                           std::vector<FormantQuad>* bandwidths) {
    std::vector<FormantQuad> out(static_cast<std::size_t>(std::max(0, columns)), FormantQuad{});
    if (bandwidths != nullptr) bandwidths->assign(out.size(), FormantQuad{});
    if (columns <= 0 || sampleRate <= 0 || intervalMs <= 0) return out;
    const double rate = std::min(sampleRate, kCopyFormantRateHz);
    const std::vector<double> signal = Resample(samples, sampleRate, rate);

    // The frame holds one sample more than the window for the pre-emphasis.
    const auto length = static_cast<long long>(std::lround(kCopyFormantWindowMs * rate / 1000));
    std::vector<double> frame(static_cast<std::size_t>(length) + 1);
    const std::vector<double> window = FormantFrameWindow(frame.size());
    std::array<std::vector<double>, kCopyFormantCount> tracks, widths;
    for (auto& track : tracks) track.assign(out.size(), 0.0);
    for (auto& track : widths) track.assign(out.size(), 0.0);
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
        FormantQuad b{};
        const FormantQuad f = WindowedFrameFormants(frame, window, rate, kCopyFormantOrder, &b);
        bool fits = true;
        for (std::size_t k = 0; k < f.size(); ++k) fits = fits && f[k] > 0 && f[k] <= highest[k];
        if (!fits) continue;
        for (std::size_t k = 0; k < f.size(); ++k) {
            tracks[k][i] = f[k];
            widths[k][i] = b[k] > 0 ? b[k] : 1e-9;  // 0 would read as no estimate
        }
    }
    for (std::size_t k = 0; k < tracks.size(); ++k) {
        SmoothTrack(tracks[k]);
        for (std::size_t i = 0; i < out.size(); ++i) out[i][k] = tracks[k][i];
        if (bandwidths == nullptr) continue;
        SmoothTrack(widths[k]);
        for (std::size_t i = 0; i < out.size(); ++i) (*bandwidths)[i][k] = widths[k][i];
    }
    return out;
}

}  // namespace larkspur
