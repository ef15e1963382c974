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

namespace larkspur {

class TrackTable;
struct CChannels;
struct ParameterInfo;

// The formants the correction by synthesis moves (F1 ... F3), and the columns over which what
// the copy misses is median-smoothed: the correction follows slow differences (a formant's
// bias in the synthesizer), not the frame-to-frame scatter of two analyses, which would make
// the tracks jump again.
inline constexpr std::size_t kCorrectedFormants = 3;
inline constexpr int kFormantCorrectionWidth = 21;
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

// Synthesizes the table, estimates the copy's formants as CopyFormantTracks estimated the
// recording's (`target`, with the same `analysed` columns), and moves F1 ... F3 of every voiced
// column by the difference, median-smoothed over kFormantCorrectionWidth columns; cells end
// within their limits. A synthesized resonance is not always read where it was put (a low F1
// between two harmonics reads high), and this makes the copy show the recording's formants.
void CorrectFormantsBySynthesis(TrackTable& table, const CChannels& channel,
                                const std::vector<FormantQuad>& target,
                                const std::vector<bool>& analysed, const std::vector<bool>& voiced);

// kLevelMatchRounds rounds of synthesis and CorrectVoicedAv of the columns where av > 0,
// against the recorded levels (dB per column, smoothed as SmoothLevelsDb), each written into
// the av row. Returns the av written last.
std::vector<int> MatchVoicedLevels(TrackTable& table, const CChannels& channel,
                                   std::span<const double> recordedDb, std::vector<int> av,
                                   int floor, int maximum);

}  // namespace larkspur
