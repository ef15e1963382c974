/*
 * Measures formants and pitch at kAnalysisRateHz while keeping pictures and time axes at the
 * signal's own rate. AnalysisSignal holds both views of a signal, and the Measure functions choose
 * between them and convert results back. For a single comparison frame, AnalysisRateStretch
 * resamples just the surrounding samples, aligned so that they match a copy of the whole signal.
 */
#include "analysis/analysis_rate.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

#include "analysis/math_func.h"
#include "analysis/resample.h"

namespace larkspur {

AnalysisSignal::AnalysisSignal(const SignalView& signal, WorkerPool* pool)
    : original_(signal), analysed_(signal) {
    // Written as a negation so that a NaN rate is also left alone. Both views then describe the
    // caller's samples, which must outlive this object in either case because original_ refers to
    // them.
    if (!(signal.sampleRate >= kLowestResampledRateHz) || signal.sampleRate == kAnalysisRateHz) {
        return;
    }
    samples_ = ResamplePcm16(std::span<const std::int16_t>(signal.samples, signal.held),
                             signal.sampleRate, kAnalysisRateHz, pool);
    analysed_.samples = samples_.data();
    analysed_.held = samples_.size();
    // The length is scaled as a double and may keep a fraction, while held is the number of
    // samples really stored.
    analysed_.sampleCount = signal.sampleCount * kAnalysisRateHz / signal.sampleRate;
    analysed_.sampleRate = kAnalysisRateHz;
    resampled_ = true;
}

Outcome MeasurePitchTrack(const AnalysisSignal& signal, int intervalMs, const PitchOptions& options,
                          PitchRules rules, PitchTrack& out, ProgressSink* progress) {
    Outcome done = ComputePitchTrack(signal.Analysed(), intervalMs, options, rules, out, progress);
    // A step counted in analysis samples covers more samples at a higher rate: 110.25 at 11025 Hz
    // becomes 441 at 44100 Hz.
    if (signal.Resampled()) out.step *= signal.Original().sampleRate / kAnalysisRateHz;
    return done;
}

Outcome MeasureSpectrogram(const AnalysisSignal& signal, const SpectrogramOptions& options,
                           int columns, int rows, Spectrogram& out, ProgressSink* progress) {
    if (!signal.Resampled()) {
        return ComputeSpectrogram(signal.Original(), options, columns, rows, out, progress);
    }
    SpectrogramOptions picture = options;
    // The picture is computed without formants because those would be measured at the signal's own
    // rate; they are added below from the resampled view.
    picture.showFormants = false;
    if (Outcome made = ComputeSpectrogram(signal.Original(), picture, columns, rows, out, progress);
        !made) {
        return made;
    }
    // A failure here shows only in formantsReady: the picture is complete, so the outcome is still
    // Done.
    if (options.showFormants) {
        out.formantsReady = ComputeSpectrogramFormants(signal.Analysed(), options, columns, rows,
                                                       out.formants, progress);
    }
    return Outcome::Done();
}

namespace {

// Must agree with the test in the AnalysisSignal constructor, or the stretch and comparison
// functions would treat a signal differently from the full copy.
bool AnalysedAtOwnRate(double sampleRate) {
    // The rule of AnalysisSignal.
    return !(sampleRate >= kLowestResampledRateHz) || sampleRate == kAnalysisRateHz;
}

// The signal's rate over the analysis rate as p / l in lowest terms, when the rate is a whole
// number of hertz.
bool WholeRateRatio(double sampleRate, long long& p, long long& l) {
    constexpr double kLargestWholeRate = 1e9;
    // The upper bound keeps the cast to long long in range and, being negated, rejects NaN as
    // well.
    if (!(sampleRate <= kLargestWholeRate) || sampleRate != std::floor(sampleRate)) return false;
    const auto from = static_cast<long long>(sampleRate);
    const auto to = static_cast<long long>(kAnalysisRateHz);
    // At 44100 Hz the common divisor is 11025, giving p = 4 and l = 1; at 48000 Hz it is 75,
    // giving 640 and 147.
    const long long common = std::gcd(from, to);
    p = from / common;
    l = to / common;
    return true;
}

std::vector<std::int16_t> Copied(const SignalView& view, long long first, long long count) {
    // A negative count gives an empty result instead of wrapping to a huge size.
    std::vector<std::int16_t> out(static_cast<std::size_t>(std::max(0LL, count)), 0);
    for (std::size_t k = 0; k < out.size(); ++k) {
        out[k] = static_cast<std::int16_t>(view.At(first + static_cast<long long>(k)));
    }
    return out;
}

}  // namespace

std::vector<std::int16_t> AnalysisRateStretch(const SignalView& signal, long long first,
                                              long long count) {
    if (AnalysedAtOwnRate(signal.sampleRate)) return Copied(signal, first, count);
    long long p = 0, l = 0;
    if (!WholeRateRatio(signal.sampleRate, p, l) || count <= 0) {
        // With no whole-number ratio there is no exact point at which a stretch could start in
        // step with the full copy, so the entire signal is resampled.
        const AnalysisSignal whole(signal);
        return Copied(whole.Analysed(), first, count);
    }
    // Output j of the whole copy lies at input position j p / l and is made of the inputs
    // within the kernel's reach of it. A stretch that starts at a multiple k p of p has its
    // output 0 at the whole copy's k l, with the same weights on the same inputs.
    const double inputsPerOutput = static_cast<double>(p) / static_cast<double>(l);
    // The reach widens with the rate ratio: at 44100 Hz it is 32 * 4 + 2 = 130 input samples on
    // either side.
    const auto reach = static_cast<long long>(std::ceil(32 * std::max(1.0, inputsPerOutput))) + 2;
    const auto held = static_cast<long long>(signal.held);
    const long long lowest = static_cast<long long>(std::floor(first * inputsPerOutput)) - reach;
    // Rounds down to a multiple of p. At 44100 Hz with first = 1000, lowest is 4000 - 130 = 3870,
    // so k = 967 and the stretch begins at input 3868.
    const long long k = std::max(0LL, lowest) / p;
    // Limiting begin to held keeps the bounds of the clamp below in order; a request beyond the
    // signal's end gives an empty stretch.
    const long long begin = std::min(held, k * p);
    const long long end = std::clamp(
        static_cast<long long>(std::ceil((first + count) * inputsPerOutput)) + reach, begin, held);
    const std::vector<std::int16_t> stretch =
        ResamplePcm16(std::span<const std::int16_t>(signal.samples + begin,
                                                    static_cast<std::size_t>(end - begin)),
                      signal.sampleRate, kAnalysisRateHz);
    // What the whole copy holds: floor(held l / p) samples.
    const long long wholeHeld = static_cast<long long>(
        std::floor(static_cast<double>(held) * static_cast<double>(l) / static_cast<double>(p)));
    SignalView view;
    view.samples = stretch.data();
    view.held = stretch.size();
    // Output 0 of the stretch is output k l of the full copy, so the wanted samples start at first
    // - k l, which is 1000 - 967 = 33 in the example above.
    std::vector<std::int16_t> out = Copied(view, first - k * l, count);
    // Clears whatever lies at or past the full copy's end, so both ways of resampling agree there.
    for (long long j = std::max(first, wholeHeld); j < first + count; ++j) {
        out[static_cast<std::size_t>(j - first)] = 0;
    }
    return out;
}

ComparisonCurves MeasureComparisonCurves(const SignalView& signal, double start,
                                         const ComparisonOptions& options, int points) {
    ComparisonCurves curves;
    CMathFunc math;
    // This frame is at the signal's own rate. It serves the FFT curve, and the LPC envelope too
    // when no resampling applies.
    const std::vector<double> frame = LoadComparisonFrame(signal, start, options.appliedWindowMs);
    curves.fft = ComputeFftCurve(math, frame, signal.sampleRate, options, points);
    if (AnalysedAtOwnRate(signal.sampleRate)) {
        curves.lpc = ComputeLpcEnvelope(math, frame, signal.sampleRate, options, points);
        return curves;
    }
    // The same frame of the copy at the analysis rate: its samples from the same time on.
    const double analysedStart = std::max(0.0, start * kAnalysisRateHz / signal.sampleRate);
    // The fraction is dropped: start 1001 at 44100 Hz maps to 250.25 and the frame begins at
    // analysis sample 250.
    const auto first = static_cast<long long>(analysedStart);
    const std::vector<std::int16_t> stretch = AnalysisRateStretch(
        signal, first, ComparisonFrameSamples(kAnalysisRateHz, options.appliedWindowMs));
    SignalView analysed;
    analysed.samples = stretch.data();
    analysed.held = stretch.size();
    analysed.sampleCount = static_cast<double>(stretch.size());
    analysed.sampleRate = kAnalysisRateHz;
    // The stretch already begins at the frame's first sample, so it is loaded from 0; passing the
    // original start would shift the frame a second time.
    const std::vector<double> analysedFrame =
        LoadComparisonFrame(analysed, 0, options.appliedWindowMs);
    curves.lpc = ComputeLpcEnvelope(math, analysedFrame, kAnalysisRateHz, options, points);
    return curves;
}

}  // namespace larkspur
