#include "analysis/analysis_rate.h"

#include <span>

#include "analysis/resample.h"

namespace larkspur {

AnalysisSignal::AnalysisSignal(const SignalView& signal, WorkerPool* pool)
    : original_(signal), analysed_(signal) {
    if (!(signal.sampleRate >= kLowestResampledRateHz) || signal.sampleRate == kAnalysisRateHz) {
        return;
    }
    samples_ = ResamplePcm16(std::span<const std::int16_t>(signal.samples, signal.held),
                             signal.sampleRate, kAnalysisRateHz, pool);
    analysed_.samples = samples_.data();
    analysed_.held = samples_.size();
    analysed_.sampleCount = signal.sampleCount * kAnalysisRateHz / signal.sampleRate;
    analysed_.sampleRate = kAnalysisRateHz;
    resampled_ = true;
}

Outcome MeasurePitchTrack(const AnalysisSignal& signal, int intervalMs, const PitchOptions& options,
                          PitchRules rules, PitchTrack& out, ProgressSink* progress) {
    Outcome done = ComputePitchTrack(signal.Analysed(), intervalMs, options, rules, out, progress);
    if (signal.Resampled()) out.step *= signal.Original().sampleRate / kAnalysisRateHz;
    return done;
}

Outcome MeasureSpectrogram(const AnalysisSignal& signal, const SpectrogramOptions& options,
                           int columns, int rows, Spectrogram& out, ProgressSink* progress) {
    if (!signal.Resampled()) {
        return ComputeSpectrogram(signal.Original(), options, columns, rows, out, progress);
    }
    SpectrogramOptions picture = options;
    picture.showFormants = false;
    if (Outcome made = ComputeSpectrogram(signal.Original(), picture, columns, rows, out, progress);
        !made) {
        return made;
    }
    if (options.showFormants) {
        out.formantsReady = ComputeSpectrogramFormants(signal.Analysed(), options, columns, rows,
                                                       out.formants, progress);
    }
    return Outcome::Done();
}

}  // namespace larkspur
