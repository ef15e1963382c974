#pragma once
// The voice-quality rows of a copy: what the recording's periods and spectrum say of the
// voice beyond its pitch and formants (the alternation of a diplophonic or creaky voice as di).
//
// Threads: pure over the samples and tracks given. Throws: std::bad_alloc at most.

#include <span>
#include <vector>

namespace larkspur {

// The columns over which the measured di is median-smoothed: one odd pair of periods is no
// diplophonia, and a di that jumps from column to column makes the copy's pitch jump.
inline constexpr int kDiplophoniaSmoothingColumns = 5;

// di (percent, rounded) of each column: DiplophoniaPercent of the periods around the middle of
// each voiced column (f0Hz > 0 there; the column renders from columnSeconds x c on) in the
// signal at `rate`, with the closed share the column's pulse has (its open phase lasts
// openSeconds[c]; kUnknownClosedShare for columns openSeconds does not reach),
// median-smoothed over kDiplophoniaSmoothingColumns voiced columns; 0 in unvoiced columns.
// Columns where byPairs is set are measured by pairs (MeasurePairedAlternation).
std::vector<int> DiplophoniaTrack(std::span<const double> signal, double rate, double columnSeconds,
                                  const std::vector<int>& f0Hz,
                                  const std::vector<double>& openSeconds,
                                  const std::vector<bool>& byPairs = {});

}  // namespace larkspur

namespace larkspur {

class TrackTable;
struct CChannels;

// A breathy column's voicing: its normalised autocorrelation at the period (of the first
// difference, over kPeriodicityWindowMs or two periods, whichever is longer) is below this.
// Engine-made breathy vowels measure 0.4 ... 0.6, modal ones 0.98; at 0.75 the transitions of
// modal espeak-ng speech counted as breathy too, and their noisier copies lowered the share of
// frames whose F0 Praat reads within 5 % of the recording's (0.9807 -> 0.9799).
inline constexpr double kBreathyPeriodicity = 0.6;
inline constexpr double kPeriodicityWindowMs = 30.0;
// The band whose share of the level tells the spectral tilt.
inline constexpr double kTiltBandHz = 2000.0;
inline constexpr double kTiltWindowMs = 25.0;

// The largest normalised autocorrelation of the samples around `centre` at a lag within 10 % of
// the period (1 for a periodic signal, near 0 for noise); 0 without the samples.
double Periodicity(std::span<const double> signal, double centre, double periodSamples);

// The level at and above kTiltBandHz less the whole level (dB, at most 0) of kTiltWindowMs
// around `centre`; 0 for silence.
double HighBandShareDb(std::span<const double> signal, double rate, double centre);

// What the voiced columns of a recording measure, column by column (0 = not measured; the
// high-band share only in the breathy columns).
struct BreathyColumns {
    std::vector<bool> breathy;
    std::vector<double> periodicity, highShareDb;
};
BreathyColumns MeasureBreathyColumns(std::span<const double> signal, double rate,
                                     double columnSeconds, const std::vector<int>& f0Hz);

// Synthesizes the table once and, in the recording's breathy columns, raises tl by as many dB as
// the copy's high band has more of the level than the recording's, and atu from its current value
// by as many dB as the copy's voicing is less noisy (noise-to-periodic power) than the
// recording's; both within their limits, median-smoothed over the breathy columns.
void CopyBreathiness(TrackTable& table, const CChannels& channel, const BreathyColumns& recording,
                     double columnSeconds, const std::vector<int>& f0Hz);

}  // namespace larkspur
