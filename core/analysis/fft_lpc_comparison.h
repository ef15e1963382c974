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

// The frame block holds 8192 points and 10 spare values at the analysis rate; at a higher rate
// it holds the samples of the same time (the largest window's), at most kLargestComparisonFrame
// (the largest transform and its spare values).
inline constexpr int kComparisonFrameLength = 8202;
inline constexpr int kLargestComparisonFrame = (1 << 15) + 10;

// The frame block's length at the rate: round(8192 fs / 11025) + 10 within kComparisonFrameLength
// and kLargestComparisonFrame.
int ComparisonFrameBlock(double sampleRate);

// The start sample of the window for a selected table column: sampleCount / columnCount * c.
double ComparisonStartSample(double sampleCount, int columnCount, int column);

// The number of samples loaded for an applied window: trunc(ms * fs / 1000 + 0.5) + 2, at most
// the frame block at the rate (ComparisonFrameBlock).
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

// The FFT magnitude: a Hamming window over the time N points span at the analysis rate
// (round(N fs / 11025) samples of the frame, N itself at 11025 Hz), padded to a power of two,
// no pre-emphasis, shifted so that its minimum is 0. Nothing (not ready) where that window
// needs a transform beyond the largest (8192 points above 44100 Hz).
SpectrumCurve ComputeFftCurve(CMathFunc& math, const std::vector<double>& frame, double sampleRate,
                              const ComparisonOptions& options, int points);

// The LPC envelope: the inverse filter's level turned upside down and shifted so that its
// minimum is 0.
SpectrumCurve ComputeLpcEnvelope(CMathFunc& math, const std::vector<double>& frame,
                                 double sampleRate, const ComparisonOptions& options, int points);

}  // namespace larkspur
