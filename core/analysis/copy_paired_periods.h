#pragma once
// A strongly diplophonic voice's pairs of periods (a long one ending in a weak pulse, then a
// short one ending in a strong pulse) are read by the copy's pitch track as one period an octave
// down, or, where that lies below the track's floor, as no voice or a formant's ringing. The
// copy reads the recording once more with a track whose floor is halved, proposes a pair
// wherever the periods at twice that track's F0 alternate as di makes them, and decides stretch
// by stretch which reading to keep by synthesizing both and comparing the pattern of the
// copies' correlations from period to period with the recording's.
//
// Threads: ChoosePairedReadings writes the one table given, which no other thread may use
// meanwhile; the rest are pure over their arguments. Throws: std::bad_alloc at most.

#include <cstddef>
#include <span>
#include <vector>

#include "analysis/copy_synthesis.h"
#include "analysis/pitch_track.h"

namespace larkspur {

class TrackTable;
struct CChannels;

// The pair track's floor as a share of the copy's own track's, and its window in periods of
// that floor (periods up to half the window are found).
inline constexpr double kPairTrackFloorShare = 0.5;
inline constexpr double kPairTrackWindowPeriods = 2.0;
// A proposed pair spreads over the neighbouring columns where the pair track stays voiced and
// its doubled F0 within this share of the neighbour's: the same voice up to a stretch's edges,
// where too few periods are left to measure an alternation.
inline constexpr double kPairContinuity = 0.15;

// The options of the pair track: those given with the floor scaled by kPairTrackFloorShare, the
// window made long enough for kPairTrackWindowPeriods of it, and the autocorrelation method.
PitchOptions PairTrackOptions(PitchOptions options);

// The paired reading of each column: its F0 (whole hertz), twice the pair track's F0 there
// (pairTrackF0, 0 unvoiced) where DiplophoniaTrack at that F0, measured by pairs, finds di,
// spread as kPairContinuity says, 0 where no pair is proposed; and its di, filled along each run
// by FillPairedDi. Where no run of the doubled F0 (ContinuousRuns) reaches kLeastPairedColumns,
// which no run of pairs can then reach either, none is proposed and nothing is measured.
struct PairedReading {
    std::vector<int> f0;
    std::vector<int> di;
};
PairedReading ProposePairs(std::span<const double> signal, double rate, double columnSeconds,
                           const std::vector<int>& pairTrackF0,
                           const std::vector<double>& openSeconds);

// A run of columns first ... end - 1.
struct ColumnRun {
    std::size_t first = 0;
    std::size_t end = 0;
};
// The runs of non-zero values, each broken where a value differs from the one before by more
// than kPairContinuity of it.
std::vector<ColumnRun> ContinuousRuns(const std::vector<int>& values);

// The periods around a column over which a reading's pattern is measured, and how far from two
// periods (in periods) the pair's correlation peak is sought.
inline constexpr double kPatternPeriods = 4.0;
inline constexpr double kPairLagReach = 0.2;

// What tells a pair of periods from one long period around `centre` (periods of
// `periodSamples`, the pair's half): the largest normalised autocorrelation of the first
// difference (over kPatternPeriods periods) within kPairLagReach of two periods, and the mean
// share of the weaker excitation of each pair in its stronger (the largest step of the signal
// from half a period to a period and a half after the pair's largest step, over that step). A
// diplophonic pair shows a weaker excitation of about 1 - di/100 a period or so after the strong
// one; one long period shows only the formants' ringing there; a copy that is not periodic over
// the pair (noise, a voice at another period) correlates little at two periods.
struct CorrelationPattern {
    double atPair = 0;
    double weakShare = 0;
};
CorrelationPattern MeasureCorrelationPattern(std::span<const double> signal, double centre,
                                             double periodSamples);

// The squared distance of two patterns.
double PatternDistance(const CorrelationPattern& a, const CorrelationPattern& b);

// A copy's voicing: what the recording says of each column, its F0 (whole hertz, 0 where
// unvoiced), which columns are read as alternating pairs, and its di.
struct CopyVoicing {
    std::vector<ColumnSource> columns;
    std::vector<int> f0;
    std::vector<bool> paired;
    std::vector<int> di;
};

// A paired column where the alternation is too irregular to measure (di 0 there) takes the di
// of the nearest paired column of its run that has one: the decision said the whole run
// alternates.
void FillPairedDi(std::vector<int>& di, const std::vector<bool>& paired);

// A run becomes pairs only where it spans this many columns (150 ms: diplophonia is a register a
// voice holds; espeak-ng's croak alternates over runs of 4 or 5 columns, and the one run of its
// modal voices that a pair's copy imitated well, among 135 recordings, spanned 13) and its pairs'
// copy lies closer to the recording than this share of the other reading's distance
// (engine-made diplophonic vowels: 0.3 ... 0.6).
inline constexpr std::size_t kLeastPairedColumns = 15;
inline constexpr double kPairedCloser = 0.65;

// For every run of the proposed pairs (ProposePairs), synthesizes the copy with the voicing
// given and with the run read as pairs (voiced, at the pairs' F0 and di): the table's f0, di, av,
// ah and af rows are written for each reading and synthesized once for all runs together (two
// syntheses per recording, none where no run reaches kLeastPairedColumns), and a run of
// kLeastPairedColumns or more takes the pairs where their
// copy's patterns lie closer to the recording's over the run than kPairedCloser of the other
// copy's (PatternDistance at the pairs' period, summed over the run's audible columns). The
// analysed recording is at `rate`. Those rows are put back as they were (the other cells are forced
// into their limits).
void ChoosePairedReadings(TrackTable& table, const CChannels& channel,
                          std::span<const double> analysed, double rate, double columnSeconds,
                          const PairedReading& proposed, CopyVoicing& voicing);

}  // namespace larkspur
