#pragma once
// The steps of copy synthesis that work on whole rows of the table: the re-estimated formant
// tracks written in, and the two corrections made by synthesizing the table and analysing the
// copy as the recording was analysed (its formants, its level).
//
// Threads: each call writes the one table it is given, which no other thread may use meanwhile; the
// syntheses it makes use engines of their own. Throws: std::bad_alloc at most.

#include <span>
#include <vector>

#include "analysis/copy_formants.h"
#include "analysis/copy_levels.h"
#include "analysis/copy_synthesis.h"

namespace larkspur {

class TrackTable;
struct CChannels;
struct ParameterInfo;

// The formants the correction by synthesis moves (F1 ... F3), and the columns over which what
// the copy misses is median-smoothed: the correction follows slow differences (a formant's
// bias in the synthesizer), not the frame-to-frame scatter of two analyses, which would make
// the tracks jump again.
inline constexpr std::size_t kCorrectedFormants = 3;
inline constexpr int kFormantCorrectionWidth = 7;
// The least distance kept between the new F4 and F5.
inline constexpr double kFormantGapHz = 250.0;

// values[c] x factor into the row of the parameter named symbol, column by column.
void WriteTableRow(TrackTable& table, const char* symbol, const std::vector<int>& values,
                   int factor);

// The highest value of f1 ... f4 in the channel's parameter limits.
FormantQuad HighestFormants(const CChannels& channel);

// tracks[c] (Hz, rounded; 0 = leave the cell) into f1 ... f4 of column c; f5 is moved up to
// F4 + kFormantGapHz where it would lie closer to the new F4 or below it.
void WriteFormantRows(TrackTable& table, const std::vector<FormantQuad>& tracks);

// The bandwidths the copy writes lie within these limits: a narrower measured resonance is
// mostly the analysis's scatter, and one so narrow rings on from period to period until the
// copy's own periodicity is lost under it; a wider one is no formant the table should hold.
inline constexpr double kCopyBandwidthLowestHz = 80.0;
inline constexpr double kCopyBandwidthHighestHz = 150.0;
inline constexpr std::size_t kCopyBandwidths = 3;  // b1 ... b3

// bandwidths[c] (Hz, rounded, within the limits above; 0 = leave the cell) into b1 ... b3.
void WriteBandwidthRows(TrackTable& table, const std::vector<FormantQuad>& bandwidths);

// Synthesizes the table, estimates the copy's formants as CopyFormantTracks estimated the
// recording's (`target`, with the same `analysed` columns), and moves F1 ... F3 of every voiced
// column by the difference, median-smoothed over kFormantCorrectionWidth columns; cells end
// within their limits. A synthesized resonance is not always read where it was put (a low F1
// between two harmonics reads high), and this makes the copy show the recording's formants.
void CorrectFormantsBySynthesis(TrackTable& table, const CChannels& channel,
                                const std::vector<FormantQuad>& target,
                                const std::vector<bool>& analysed, const std::vector<bool>& voiced);

// `rounds` rounds of synthesis and, against the same synthesis, CorrectVoicedAv of
// the columns where av > 0 and CorrectNoiseAmplitudes of those with ah or af, against the
// recorded levels (dB per column, smoothed as SmoothLevelsDb), each round written into the av,
// ah and af rows. `amplitudes` ends as written last.
void MatchSourceLevels(TrackTable& table, const CChannels& channel,
                       std::span<const double> recordedDb, SourceAmplitudes& amplitudes, int floor,
                       int maximum, int rounds = kLevelMatchRounds);

}  // namespace larkspur
