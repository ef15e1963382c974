#pragma once
// The spectra of the FFT/LPC comparison window: the frame of one signal at a start sample,
// its FFT curve and its LPC envelope, both sampled at a given number of plot points from 0 Hz
// up to the frequency range.
//
// Threads: pure over the signal and analysis object given; one CMathFunc per thread, different ones
// at once. Throws: std::bad_alloc at most.

#include <vector>

#include "analysis/signal_view.h"

namespace larkspur {

class CMathFunc;

struct ComparisonOptions {
    int fftWindowPoints = 256;  // FFT frame length N, 32 ... 8192
    int appliedWindowMs = 23;   // the part of the frame that holds samples
    int frequencyRangeHz = 5000;
    int lpcOrder = 14;  // the LPC frame is this many milliseconds long
};

// The frame block holds 8192 points and 10 spare values.
inline constexpr int kComparisonFrameLength = 8202;

// The start sample of the window for a selected table column: sampleCount / columnCount * c.
double ComparisonStartSample(double sampleCount, int columnCount, int column);

// The number of samples loaded for an applied window: trunc(ms * fs / 1000 + 0.5) + 2, at most
// the frame block.
int ComparisonFrameSamples(double sampleRate, int appliedWindowMs);

// The frame block: the loaded samples from trunc(start) on, zeros past the end of the signal
// and after the loaded samples.
std::vector<double> LoadComparisonFrame(const SignalView& signal, double start,
                                        int appliedWindowMs);

struct SpectrumCurve {
    std::vector<double> values;  // one per plot point, dB above the curve's minimum
    double minimum = 0;          // always 0 once computed
    double maximum = 0;          // the curve's range in dB
    bool ready = false;
};

// The FFT magnitude: N points of the frame, Hamming window, no pre-emphasis, shifted so that
// its minimum is 0.
SpectrumCurve ComputeFftCurve(CMathFunc& math, const std::vector<double>& frame, double sampleRate,
                              const ComparisonOptions& options, int points);

// The LPC envelope: the inverse filter's level turned upside down and shifted so that its
// minimum is 0.
SpectrumCurve ComputeLpcEnvelope(CMathFunc& math, const std::vector<double>& frame,
                                 double sampleRate, const ComparisonOptions& options, int points);

}  // namespace larkspur
