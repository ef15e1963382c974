/*
 * Turns a signal into one F0 value per interval, with 0 where a step counts as unvoiced.
 * ComputePitchTrack either hands the whole job to the autocorrelation method or fixes a window,
 * estimates the cepstral F0 and energy of the frames in parallel, and then cleans the estimates in
 * sequence. The parallel stage writes to two arrays indexed by frame, so the order in which frames
 * finish does not matter. The clean-up runs only once every frame has succeeded, and its order
 * matters: deviation filter, smoothing, then the energy threshold.
 */
#include "analysis/pitch_track.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <span>

#include "analysis/autocorrelation_track.h"
#include "analysis/cepstral_pitch.h"
#include "analysis/parallel_range.h"
#include "common/saturating_trunc.h"
#include "document/progress.h"

namespace larkspur {

namespace {

constexpr int kTracingTransform = 1024;

// Mean square of the samples of one step (not of the analysis window).
double StepEnergy(const SignalView& signal, double from, double step) {
    // Both bounds are truncated from fractional positions, so neighbouring steps meet with
    // practically no gap or overlap. With a step of 110.25, frame 1 covers samples 110 to 219,
    // while the sum is still divided by 110.25.
    const auto first = static_cast<long long>(from);
    const auto end = static_cast<long long>(from + step);
    double sum = 0;
    for (long long k = first; k < end; ++k) {
        const double x = signal.At(k);
        sum += x * x;
    }
    return sum / step;
}

// A relative estimate of the work in one frame, used only to choose the thread count: a transform
// term plus a term for the lags searched. Without a positive lower limit, half the transform
// stands in for the longest lag.
double FrameCost(const PitchWindow& window, double sampleRate, const PitchOptions& options) {
    const double n = window.fftSize;
    const double lags =
        options.rangeLowHz > 0 ? sampleRate / options.rangeLowHz : window.fftSize / 2.0;
    return 10.0 * n * std::log2(n) + 60.0 * lags;
}

}  // namespace

PitchWindow ChoosePitchWindow(double sampleRate, double windowMs, PitchRules rules) {
    const double samplesPerMs = sampleRate / 1000.0;
    PitchWindow window;
    window.windowMs = windowMs;
    window.windowLength = SaturatingTrunc(windowMs * samplesPerMs);
    if (rules == PitchRules::Tracing) {
        window.fftSize = kTracingTransform;
        if (window.windowLength > kTracingTransform) {
            // The shortened window is cut to whole milliseconds and its length derived again, so
            // the two agree and the length fits the transform. At 44100 Hz, 1024 samples last 23.2
            // ms, which gives 23 ms and 1014 samples.
            window.windowMs = std::trunc(1000.0 / sampleRate * kTracingTransform);
            window.windowLength = SaturatingTrunc(window.windowMs * samplesPerMs);
            window.reduced = true;
        }
        return window;
    }
    // The comparisons are strict: a window of exactly 1024 samples takes the 2048 transform, and
    // one of exactly 4096 is shortened below, unlike the tracing rules, which keep a window equal
    // to their transform.
    if (window.windowLength < 1024) {
        window.fftSize = 1024;
    } else if (window.windowLength < 2048) {
        window.fftSize = 2048;
    } else {
        window.fftSize = kLargestPitchTransform;
    }
    if (window.windowLength >= kLargestPitchTransform) {
        window.windowMs = std::trunc(1000.0 / sampleRate * kLargestPitchTransform);
        window.windowLength = SaturatingTrunc(window.windowMs * samplesPerMs);
        window.reduced = true;
    }
    return window;
}

std::vector<double> DeviationFilter(const std::vector<double>& raw, int deviationHz,
                                    PitchRules rules) {
    std::vector<double> out(raw.size(), 0.0);
    const auto close = [&](double a, double b) {
        const double difference = std::fabs(a - b);
        return rules == PitchRules::Tracing ? difference < deviationHz
                                            : std::trunc(difference) < deviationHz;
    };
    // Tests read raw, never out, so one rejected value does not drag its neighbours down. A voiced
    // run loses its ends: 0, 120, 122, 121, 0 with a deviation of 10 keeps only 122. Writing the
    // bound as i + 1 also keeps an empty vector from wrapping below zero.
    for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
        if (close(raw[i - 1], raw[i]) && close(raw[i + 1], raw[i])) out[i] = raw[i];
    }
    return out;
}

void SmoothThreePoints(std::vector<double>& track) {
    for (std::size_t i = 0; i + 3 < track.size(); ++i) {
        if (track[i] != 0 && track[i + 1] != 0 && track[i + 2] != 0) {
            // Works in place because the two later values are still unsmoothed when read. For
            // example, 120, 123, 125 stores 122 in the first position.
            track[i] = std::trunc((track[i] + track[i + 1] + track[i + 2]) / 3.0);
        }
    }
}

void ApplyVoicingThreshold(std::vector<double>& track, const std::vector<double>& energy,
                           double thresholdPercent) {
    double loudest = 0;
    for (double e : energy) loudest = std::max(loudest, e);
    const double threshold = thresholdPercent * loudest / 100.0;
    for (std::size_t i = 0; i < track.size() && i < energy.size(); ++i) {
        // Energy is a mean square, so a threshold of 4 percent corresponds to 20 percent of the
        // loudest step's RMS amplitude. Equality also clears, so an all-silent signal ends up
        // unvoiced even at a threshold of 0.
        if (energy[i] - threshold <= 0) track[i] = 0;
    }
}

Outcome PitchTrackRefusal(double sampleCount) {
    return Outcome::Refused(sampleCount < kMinimumPitchSamples
                                ? "too short for a pitch track (fewer than 1100 samples)"
                                : "the pitch options or the interval do not give a pitch track");
}

Outcome ComputePitchTrack(const SignalView& signal, int intervalMs, const PitchOptions& options,
                          PitchRules rules, PitchTrack& out, ProgressSink* progress) {
    if (options.method == PitchMethod::Autocorrelation) {
        return ComputeAutocorrelationPitchTrack(signal, intervalMs, options, rules, out, progress);
    }
    // Resetting first means that every refusal below leaves an empty track with ready false.
    out = PitchTrack{};
    if (signal.sampleCount < kMinimumPitchSamples || intervalMs <= 0 || signal.sampleRate <= 0) {
        return PitchTrackRefusal(signal.sampleCount);
    }
    NullProgress silent;
    ProgressScope scope(progress ? *progress : silent, ProgressKind::Pitch);

    const PitchWindow window = ChoosePitchWindow(signal.sampleRate, options.windowMs, rules);
    const double step = signal.sampleRate / 1000.0 * intervalMs;
    // A partial step at the end is dropped; a signal shorter than one step gives no frames and is
    // refused.
    long long frames = static_cast<long long>(signal.sampleCount / step);
    if (rules == PitchRules::Tracing) --frames;
    if (frames <= 0 || frames > (1LL << 30)) return PitchTrackRefusal(signal.sampleCount);
    const int frameCount = static_cast<int>(frames);

    // The cepstral frame reads only what the buffer holds; the rest of a frame is silence.
    const double total = std::min(signal.sampleCount, static_cast<double>(signal.held));
    const std::span<const std::int16_t> held(signal.samples, signal.held);
    std::vector<double> raw(static_cast<std::size_t>(frameCount), 0.0);
    std::vector<double> energy(static_cast<std::size_t>(frameCount), 0.0);

    const int threads = ChooseThreadCount(frameCount, FrameCost(window, signal.sampleRate, options),
                                          options.threads);
    // Each thread estimates two frames at a time (their spline set-ups overlap) and keeps the
    // second estimate for its next call; a pair whose second frame goes to another thread
    // only costs that one estimate twice. Every frame's estimate is computed on its own, so
    // the pairing does not change it.
    struct Worker {
        std::unique_ptr<CepstralWorkspace> first = std::make_unique<CepstralWorkspace>();
        std::unique_ptr<CepstralWorkspace> second = std::make_unique<CepstralWorkspace>();
        int kept = -1;  // the frame whose estimate is kept
        double keptF0 = 0;
    };
    std::vector<std::optional<Worker>> workers(static_cast<std::size_t>(threads));
    auto analyseFrame = [&](int worker, int i) {
        std::optional<Worker>& w = workers[static_cast<std::size_t>(worker)];
        // Workspaces are created on a worker's first frame, so a worker that gets no frame
        // allocates none.
        if (!w) w.emplace();
        const double start = i * step;
        double f0 = 0;
        // A worker taking frames 0, 1, 2 in turn computes 0 and 1 together, reuses 1, then
        // computes 2 with 3. The last frame of an odd count has no partner and is estimated alone.
        if (w->kept == i) {
            f0 = w->keptF0;
        } else if (i + 1 < frameCount) {
            std::array<double, 2> pair{};
            CepstralPitchPair(held, {start, (i + 1) * step}, total, signal.sampleRate,
                              options.rangeLowHz, options.rangeHighHz, window.fftSize,
                              window.windowLength, *w->first, *w->second, pair);
            f0 = pair[0];
            w->kept = i + 1;
            w->keptF0 = pair[1];
        } else {
            f0 = CepstralPitch(held, start, total, signal.sampleRate, options.rangeLowHz,
                               options.rangeHighHz, window.fftSize, window.windowLength, *w->first);
        }
        // Checked after all three branches, so a failed estimate kept from a pair is caught when
        // its own frame comes up.
        if (f0 == -1.0) return false;
        raw[static_cast<std::size_t>(i)] = f0;
        energy[static_cast<std::size_t>(i)] = StepEnergy(signal, start, step);
        return true;
    };
    auto report = [&](int done) { scope.Step(frameCount, done); };
    if (!ForEachIndex(frameCount, threads, analyseFrame, report, options.pool)) {
        return PitchTrackRefusal(signal.sampleCount);
    }

    out.f0 = DeviationFilter(raw, options.deviationHz, rules);
    SmoothThreePoints(out.f0);
    // Thresholding comes last so that quiet steps still serve as neighbours in the two stages
    // before it.
    ApplyVoicingThreshold(out.f0, energy, options.thresholdPercent);
    out.window = window;
    out.step = step;
    out.ready = true;
    return Outcome::Done();
}

}  // namespace larkspur
