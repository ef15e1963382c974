#include "analysis/fft_lpc_comparison.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/analysis_rate.h"
#include "analysis/math_func.h"
#include "analysis/nyquist_hold.h"
#include "analysis/spectrogram_frame.h"
#include "common/saturating_trunc.h"

namespace larkspur {

namespace {

// A working block big enough for the frame with its spare values and for every plot point.
std::vector<double> WorkingBlock(int frameValues, int points) {
    // Widening to long long keeps the added 10 from overflowing when the frame length is near the
    // int limit. A 256-point frame with 600 plot points still gets 8202 values.
    const long long size = std::max<long long>(
        {static_cast<long long>(frameValues) + 10, points, kComparisonFrameLength});
    return std::vector<double>(static_cast<std::size_t>(size), 0.0);
}

}  // namespace

double ComparisonStartSample(double sampleCount, int columnCount, int column) {
    if (columnCount <= 0) return 0;
    // With 16000 samples and 400 columns, column 10 starts at sample 400. A fraction is kept here
    // and dropped when the frame is loaded.
    return sampleCount / columnCount * column;
}

int ComparisonFrameBlock(double sampleRate) {
    const double largest = std::round(8192.0 * sampleRate / kAnalysisRateHz) + 10;
    if (!(largest > kComparisonFrameLength)) return kComparisonFrameLength;
    return static_cast<int>(std::min(largest, static_cast<double>(kLargestComparisonFrame)));
}

int ComparisonFrameSamples(double sampleRate, int appliedWindowMs) {
    const double loaded = std::trunc(appliedWindowMs * sampleRate / 1000.0 + 0.5) + 2;
    return static_cast<int>(
        std::clamp(loaded, 0.0, static_cast<double>(ComparisonFrameBlock(sampleRate))));
}

std::vector<double> LoadComparisonFrame(const SignalView& signal, double start,
                                        int appliedWindowMs) {
    std::vector<double> frame(static_cast<std::size_t>(ComparisonFrameBlock(signal.sampleRate)),
                              0.0);
    const int n = ComparisonFrameSamples(signal.sampleRate, appliedWindowMs);
    signal.CopyFrom(static_cast<long long>(std::max(0.0, start)), n, frame.data());
    return frame;
}

SpectrumCurve ComputeFftCurve(CMathFunc& math, const std::vector<double>& frame, double sampleRate,
                              const ComparisonOptions& options, int points) {
    SpectrumCurve curve;
    const int n = options.fftWindowPoints;
    // The transform takes frames of up to 8192 points (the largest the options offer).
    if (points <= 0 || n <= 0 || n > kComparisonFrameLength || sampleRate <= 0) return curve;
    // The points count at the analysis rate, as the spectrogram's do: the window spans the
    // same time at every rate and parts the harmonics alike.
    const std::optional<SpectrogramFrame> shape = SpectrogramFrameAt(n, 0.0, sampleRate);
    if (!shape) return curve;
    std::vector<double> block = WorkingBlock(shape->transformPoints, points);
    const auto count = std::min(static_cast<std::size_t>(shape->windowSamples), frame.size());
    std::copy_n(frame.begin(), count, block.begin());
    if (!math.PaddedFftSpectrum(block, shape->windowSamples, shape->transformPoints, 0.0,
                                FrameWindow::Hamming, Resampling::On, points,
                                options.frequencyRangeHz, sampleRate)) {
        return curve;
    }
    curve.values.assign(block.begin(), block.begin() + points);
    HoldAboveNyquist(curve.values, options.frequencyRangeHz, sampleRate);
    double low = 1e8;
    double high = -1e8;
    for (double v : curve.values) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    for (double& v : curve.values) v = std::max(0.0, v - low);
    curve.minimum = 0;
    curve.maximum = high - low;
    curve.ready = true;
    return curve;
}

SpectrumCurve ComputeLpcEnvelope(CMathFunc& math, const std::vector<double>& frame,
                                 double sampleRate, const ComparisonOptions& options, int points) {
    SpectrumCurve curve;
    // The analysis stops at order 400, and so does the frame length; frames longer than the
    // frame block read zeros past it.
    const int lpcLength =
        SaturatingTrunc(sampleRate / 1000.0 * std::min(options.lpcOrder, kMaxLpcOrder));
    // Order 14 at 8000 Hz gives 112 samples; a very low rate can truncate the length to 0, which
    // ends here.
    if (points <= 0 || lpcLength <= 0 || options.lpcOrder <= 0) {
        return curve;
    }
    std::vector<double> block = WorkingBlock(lpcLength, points);
    const auto count = std::min(static_cast<std::size_t>(lpcLength) + 10, frame.size());
    std::copy_n(frame.begin(), count, block.begin());
    if (!math.LpcSpectrum(block, options.lpcOrder, lpcLength, 0.0, FrameWindow::Hamming,
                          Resampling::On, points, options.frequencyRangeHz, sampleRate,
                          FormantSearch::Skip, LpcCurve::Write)) {
        return curve;
    }
    curve.values.assign(block.begin(), block.begin() + points);
    HoldAboveNyquist(curve.values, options.frequencyRangeHz, sampleRate);

    // The curve is the level of the inverse filter: turn it upside down, then put its floor
    // at 0.
    double low = 1000;
    double high = -1000;
    for (double v : curve.values) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // Levels -20, 5 and -3 become 25, 0 and 8, so the deepest dip of the inverse filter becomes
    // the highest peak. The flip changes the extremes, hence the second search.
    for (double& v : curve.values) v = high - v;
    low = 1000;
    high = -1000;
    for (double v : curve.values) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    for (double& v : curve.values) v -= low;
    curve.minimum = 0;
    curve.maximum = high - low;
    curve.ready = true;
    return curve;
}

}  // namespace larkspur
