/*
 * Turns a signal into a pitch track by cutting it into overlapping or spaced frames, gathering
 * pitch candidates for each, and then choosing one path through them. The window length and the
 * signal's peak are settled first, because every frame reads them. Frames are analysed in parallel
 * and in no assumed order, with scratch space held per worker. The path search runs once, after
 * the last frame, and only then is the track marked ready.
 */
#include "analysis/autocorrelation_track.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "analysis/parallel_range.h"
#include "document/progress.h"

namespace larkspur {

namespace {

// Largest absolute deviation from the mean over everything the buffer holds.
double GlobalPeak(const SignalView& signal) {
    if (signal.held == 0) return 0;
    double mean = 0;
    for (std::size_t i = 0; i < signal.held; ++i) mean += signal.samples[i];
    mean /= static_cast<double>(signal.held);
    double peak = 0;
    for (std::size_t i = 0; i < signal.held; ++i) {
        peak = std::max(peak, std::fabs(signal.samples[i] - mean));
    }
    return peak;
}

// The window of windowMs, cut to what the transforms hold.
PitchWindow ChooseAutocorrelationWindow(double sampleRate, double windowMs) {
    PitchWindow window;
    window.windowMs = windowMs;
    // Whole samples, so the comparison below is exact: 35 ms at 44100 Hz is 1543.5, cut to 1543,
    // and windowMs stays 35.
    const double wanted = std::trunc(window.windowMs * sampleRate / 1000.0);
    window.windowLength =
        static_cast<int>(std::clamp(wanted, 3.0, double{kMaxAutocorrelationWindow}));
    // Differs only when the clamp acted, which includes a very short window raised to 3 samples.
    if (window.windowLength != wanted) {
        window.reduced = true;
        window.windowMs = window.windowLength * 1000.0 / sampleRate;
    }
    return window;
}

}  // namespace

AutocorrelationSettings AutocorrelationSettingsFrom(const PitchOptions& options) {
    AutocorrelationSettings settings;
    settings.floorHz = options.rangeLowHz;
    settings.ceilingHz = options.rangeHighHz;
    settings.silenceThreshold = 1.5 * options.thresholdPercent / 100.0;
    return settings;
}

Outcome ComputeAutocorrelationPitchTrack(const SignalView& signal, int intervalMs,
                                         const PitchOptions& options, PitchRules rules,
                                         PitchTrack& out, ProgressSink* progress) {
    // Cleared before the checks, so a refused call never leaves an earlier result in out.
    out = PitchTrack{};
    if (signal.sampleCount < kMinimumPitchSamples || intervalMs <= 0 || signal.sampleRate <= 0 ||
        options.rangeLowHz <= 0 || options.rangeHighHz <= options.rangeLowHz) {
        return PitchTrackRefusal(signal.sampleCount);
    }
    NullProgress silent;
    ProgressScope scope(progress ? *progress : silent, ProgressKind::Pitch);

    PitchWindow window = ChooseAutocorrelationWindow(signal.sampleRate, options.windowMs);
    // May be fractional: 5 ms at 44100 Hz is 220.5 samples.
    const double step = signal.sampleRate / 1000.0 * intervalMs;
    long long frames = static_cast<long long>(signal.sampleCount / step);
    if (rules == PitchRules::Tracing) --frames;
    // Checked while still 64 bits wide, so the narrowing to int below cannot overflow.
    if (frames <= 0 || frames > (1LL << 30)) return PitchTrackRefusal(signal.sampleCount);
    const int frameCount = static_cast<int>(frames);

    const AutocorrelationSettings settings = AutocorrelationSettingsFrom(options);
    const double globalPeak = GlobalPeak(signal);
    std::vector<std::vector<PitchCandidate>> candidates(static_cast<std::size_t>(frameCount));

    AutocorrelationWorkspace probe(window.windowLength);
    window.fftSize = probe.fftSize();
    const double cost = 20.0 * window.fftSize * std::log2(window.fftSize);
    const int threads = ChooseThreadCount(frameCount, cost, options.threads);
    struct Worker {
        std::unique_ptr<AutocorrelationWorkspace> work;
        std::vector<double> frame;
    };
    // One slot per worker index, filled on that worker's first frame, so no scratch space is
    // shared and none is built for a worker that gets no frame.
    std::vector<std::optional<Worker>> workers(static_cast<std::size_t>(threads));
    const int half = window.windowLength / 2;
    auto analyseFrame = [&](int worker, int i) {
        std::optional<Worker>& w = workers[static_cast<std::size_t>(worker)];
        if (!w) {
            w.emplace();
            w->work = std::make_unique<AutocorrelationWorkspace>(window.windowLength);
            w->frame.resize(static_cast<std::size_t>(window.windowLength));
        }
        // Multiplied out from i, so the fraction of a step does not add up to a drift: with a step
        // of 220.5, frame 2 is centred at 551.
        const auto centre = static_cast<long long>((i + 0.5) * step);
        // The start is negative for early frames whose half window reaches before the signal.
        signal.CopyFrom(centre - half, window.windowLength, w->frame.data());
        // Needs no lock: the outer vector has its full size already and each frame writes its own
        // element.
        candidates[static_cast<std::size_t>(i)] =
            FrameCandidates(w->frame, signal.sampleRate, globalPeak, settings, *w->work);
        return true;
    };
    auto report = [&](int done) { scope.Step(frameCount, done); };
    if (!ForEachIndex(frameCount, threads, analyseFrame, report, options.pool)) {
        return PitchTrackRefusal(signal.sampleCount);
    }

    out.f0 = BestPitchPath(candidates, step / signal.sampleRate, settings);
    out.window = window;
    out.step = step;
    out.ready = true;
    return Outcome::Done();
}

}  // namespace larkspur
