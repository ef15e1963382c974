#pragma once
// The formant tracks copy synthesis writes: F1 ... F4 of every table column estimated afresh
// from the recording by linear prediction over a 0 ... 5.5 kHz band (the band the synthesizer
// renders at its low rate), whatever the recording's own rate, and smoothed across columns.
//
// Threads: pure over the signal given, which must not change meanwhile; any number of calls at
// once. Throws: std::bad_alloc at most.

#include <array>
#include <span>
#include <vector>

#include "analysis/resample.h"
#include "synthesis/synthesis_setup.h"

namespace larkspur {

struct SignalView;

// The rate the formants are analysed at: a recording above it is resampled to it first.
inline constexpr double kCopyFormantRateHz = kLowSynthesisRate;
// The analysis frame (Hamming window) centred on a column, and the predictor's order.
inline constexpr double kCopyFormantWindowMs = 25.0;
inline constexpr int kCopyFormantOrder = 10;
// The pre-emphasis rises from this frequency up (coefficient exp(-2 pi f / rate)).
inline constexpr double kCopyPreEmphasisHz = 50.0;
// Candidates this close to 0 Hz or to half the rate are the frame's spectral tilt, not
// formants.
inline constexpr double kCopyFormantEdgeHz = 90.0;
// A real root of the predictor near 0 Hz with a bandwidth of at most this is a low first formant
// (close above a low F0) that the order had no pole pair for, not the spectrum's tilt: the frame
// is analysed again with an order this much larger, which gives it its pair.
inline constexpr double kCopyLowResonanceHz = 500.0;
inline constexpr int kCopyLowResonanceExtraOrder = 2;
// The columns of the median smoothing (against single wrong frames) and of the moving mean
// after it: a formant that steps far from one 10 ms column to the next makes the synthesized
// voicing ring differently in every period, and the copy then loses its periodicity; a mean
// much wider than three columns pulls every formant towards its neighbours' (over 15 columns,
// 150 ms, the per-frame F1 error of a copy is about three times what it is over three).
inline constexpr int kCopyFormantMedianWidth = 5;
inline constexpr int kCopyFormantMeanWidth = 3;

inline constexpr int kCopyFormantCount = 4;
using FormantQuad = std::array<double, kCopyFormantCount>;  // Hz, 0 = no estimate

// The lowest four formant candidates (ascending) of one frame sampled at `rate`: pre-emphasis,
// Hamming window, autocorrelation predictor of the given order (kCopyLowResonanceExtraOrder more
// where it holds a low resonance, see kCopyLowResonanceHz), roots of the predictor; the
// candidates within kCopyFormantEdgeHz of 0 Hz or of half the rate are left out. Entries
// without a candidate are 0; all are 0 for a silent frame.
// With `bandwidths`, the candidates' bandwidths (Hz) are written there in the same order.
FormantQuad FrameFormants(std::span<const double> frame, double rate, int order,
                          FormantQuad* bandwidths = nullptr);

// Replaces every entry by the median of the non-zero entries within width / 2 of it (entries
// that are 0 stay 0).
void MedianSmooth(std::vector<double>& track, int width);

// Replaces every entry by the mean of the entries within width / 2 of it (fewer at the ends).
void MeanSmooth(std::vector<double>& track, int width);

// MedianSmooth over kCopyFormantMedianWidth, every 0 entry filled from the nearest non-zero
// one (the later on a tie), then MeanSmooth over kCopyFormantMeanWidth.
void SmoothTrack(std::vector<double>& track);

// F1 ... F4 of `columns` columns of intervalMs each, one frame centred on every column's
// middle. Columns where `analysed` is false (silence) are not measured, and a frame whose
// formant k lies above highest[k] (a burst or a fricative, whose poles lie high up and which
// the table cannot hold) counts as without an estimate; they take the nearest measured
// column's value (the later one on a tie).
// Every track is median-smoothed, filled, then mean-smoothed. A recording without any
// estimate gives all zeros. With `bandwidths`, the formants' bandwidths go there, tracked and
// smoothed alike.
std::vector<FormantQuad> CopyFormantTracks(std::span<const double> samples, double sampleRate,
                                           int columns, double intervalMs,
                                           const std::vector<bool>& analysed,
                                           const FormantQuad& highest,
                                           std::vector<FormantQuad>* bandwidths = nullptr);
// The same of a recording's samples.
std::vector<FormantQuad> CopyFormantTracks(const SignalView& recording, int columns,
                                           double intervalMs, const std::vector<bool>& analysed,
                                           const FormantQuad& highest,
                                           std::vector<FormantQuad>* bandwidths = nullptr);

}  // namespace larkspur
