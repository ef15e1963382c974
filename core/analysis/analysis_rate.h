#pragma once
// Every analysis of a signal's formants and pitch measures it at the rate its methods were
// made for, 11025 Hz, whatever rate the signal has: the LPC frames and orders, the pitch
// windows and transforms and the cepstral lag ranges are all set for that band, and at other
// rates they find other things (an order-14 predictor spends its poles above 5 kHz at
// 22050 Hz and above). A signal at another rate is analysed through a copy resampled to
// 11025 Hz; the pictures (spectrogram levels) and the time axis stay at the signal's own rate.

#include <cstdint>
#include <vector>

#include "analysis/fft_lpc_comparison.h"
#include "analysis/pitch_track.h"
#include "analysis/signal_view.h"
#include "analysis/spectrogram.h"

namespace larkspur {

class ProgressSink;

inline constexpr double kAnalysisRateHz = 11025.0;
// Below this rate a signal holds no speech band to measure and is analysed at its own rate:
// resampling it would multiply its samples many times over (a recording at 1 Hz into 11025
// samples a second).
inline constexpr double kLowestResampledRateHz = 4000.0;

// A signal together with its samples at the analysis rate: the signal itself when it has
// that rate (or lies below kLowestResampledRateHz), otherwise a resampled copy this object owns
// (not copyable: the view points into it).
class AnalysisSignal {
  public:
    // pool: the threads the resampling runs on (see ForEachIndex), or null for its own.
    explicit AnalysisSignal(const SignalView& signal, WorkerPool* pool = nullptr);
    AnalysisSignal(const AnalysisSignal&) = delete;
    AnalysisSignal& operator=(const AnalysisSignal&) = delete;

    const SignalView& Original() const { return original_; }
    const SignalView& Analysed() const { return analysed_; }
    bool Resampled() const { return resampled_; }

  private:
    SignalView original_;
    SignalView analysed_;
    std::vector<std::int16_t> samples_;  // the resampled copy
    bool resampled_ = false;
};

// The pitch track of the signal measured at the analysis rate: ComputePitchTrack on the
// analysed samples, with out.step given back in samples of the signal's own rate (frame i
// lies at the same time either way). out.window describes the window at the analysis rate.
Outcome MeasurePitchTrack(const AnalysisSignal& signal, int intervalMs, const PitchOptions& options,
                          PitchRules rules, PitchTrack& out, ProgressSink* progress);

// The spectrogram of the signal at its own rate, with the formants of every column measured
// at the analysis rate (the columns lie at the same times). At the analysis rate itself this
// is ComputeSpectrogram.
Outcome MeasureSpectrogram(const AnalysisSignal& signal, const SpectrogramOptions& options,
                           int columns, int rows, Spectrogram& out, ProgressSink* progress);

// Samples [first, first + count) of the signal's copy at the analysis rate, as an
// AnalysisSignal of it holds them (zeros outside what it holds), resampled from only the
// stretch of the signal they need when the two rates are whole numbers of hertz (otherwise
// from the whole signal). A signal that is analysed at its own rate gives its own samples.
std::vector<std::int16_t> AnalysisRateStretch(const SignalView& signal, long long first,
                                              long long count);

struct ComparisonCurves {
    SpectrumCurve fft;
    SpectrumCurve lpc;
};

// The curves of the FFT/LPC window for the frame from sample `start` of the signal's own
// rate, for `points` plot points from 0 Hz up to options.frequencyRangeHz: the FFT curve of
// the signal itself, and the LPC envelope of the same stretch of time measured at the
// analysis rate (its order counts milliseconds at 11025 Hz and places its poles for that
// band), held at its last level above 5512 Hz. At the analysis rate both are
// ComputeFftCurve and ComputeLpcEnvelope of the one frame. Only the frame's stretch of the
// signal is resampled, so this is cheap at any length of signal.
ComparisonCurves MeasureComparisonCurves(const SignalView& signal, double start,
                                         const ComparisonOptions& options, int points);

}  // namespace larkspur
