#pragma once
// Level matching of copy synthesis: the synthesizer's output level of a column depends on its
// formants as much as on av (close formants add up, a low F1 passes less), so av is corrected
// by synthesizing the table and comparing each voiced column's level with the recording's.
//
// Threads: the level functions are pure; those that synthesize a table use an engine of their own
// and only read the table, which must not change meanwhile; different tables at once. Throws:
// std::bad_alloc at most.

#include <span>
#include <vector>

namespace larkspur {

class TrackTable;
struct CChannels;

// Rounds of synthesis and correction, and the share of the measured difference each round
// corrects: av takes effect at the next glottal period, so a column's level answers partly to
// its neighbour's av, and a full correction would swing from round to round.
inline constexpr int kLevelMatchRounds = 3;
inline constexpr double kLevelMatchStep = 0.7;
// Levels are compared over a column and this many neighbours on either side.
inline constexpr int kLevelSmoothingReach = 1;

// The table synthesized as a run of the program would: samplesPerColumn samples per column
// at `rate` (0 samples for an interval too short for one sample).
struct SynthesizedTable {
    std::vector<double> samples;
    double rate = 0;
    int samplesPerColumn = 0;
};
// The length in seconds of one column as the synthesizer renders it: a whole number of
// samples at its rate (110 at 11025 Hz for 10 ms, so 9.977 ms), not the table's interval. The
// copy measures the recording on this grid, or its output would drift early by 0.23 % of the
// time (11 ms after 5 s). 0 for an interval too short for one sample.
double SynthesizedColumnSeconds(const CChannels& channel);

// The table synthesized with the channel's interval, model and rate (the high rate when a
// high-band parameter is shown) by a fresh engine.
SynthesizedTable SynthesizeTrackTable(const TrackTable& table, const CChannels& channel);

// The level in dB (as BlockLevelDb) of every column of the table synthesized as above,
// smoothed as SmoothLevelsDb.
std::vector<double> SynthesizedColumnLevelsDb(const TrackTable& table, const CChannels& channel);

// Every level in dB replaced by the level of the mean power over it and its
// kLevelSmoothingReach neighbours on either side (a level of 0 counts as no power).
std::vector<double> SmoothLevelsDb(std::span<const double> levels);

// One correction of the voiced columns' av: each moves by kLevelMatchStep x (the median over
// the voiced columns of (synthesized - recorded) less its own (synthesized - recorded)), so
// that the copy's level follows the recording's from column to column, and is rounded and
// clamped to [floor, maximum]. Columns where voiced is false keep their av.
void CorrectVoicedAv(std::vector<int>& av, std::span<const double> synthesizedDb,
                     std::span<const double> recordedDb, const std::vector<bool>& voiced, int floor,
                     int maximum);

// One correction of the noise columns' amplitude (ah or af, whichever is above 0 in a column
// that is not voiced): each moves by kLevelMatchStep x (the typical excess less its own), the
// typical excess being the voiced columns' median as in CorrectVoicedAv, so that fricatives and
// aspiration keep their level against the vowels; in a recording without voice it is 0 and
// the copy takes the recording's own level (the synthesizer's output, 16-bit scale). Rounded and
// clamped to [floor, maximum].
void CorrectNoiseAmplitudes(std::vector<int>& ah, std::vector<int>& af,
                            std::span<const double> synthesizedDb,
                            std::span<const double> recordedDb, const std::vector<bool>& voiced,
                            int floor, int maximum);

}  // namespace larkspur
