#pragma once
// Copy synthesis: what "Enter All Data" writes, and then what makes the copy sound and measure
// like the recording: F1 ... F4 estimated afresh over the synthesizer's band, the source
// amplitudes that make the copy voiced where the recording is voiced and silent where it is
// silent (av from each column's voicing and level, ah or af where the column is unvoiced but
// not silent), F0 held across unvoiced stretches, and av and F1 ... F3 corrected by
// synthesizing the table and analysing the copy.
//
// Threads: reads the document and writes the one table given, which no other thread may use
// meanwhile; different documents may be copied at once. Throws: std::bad_alloc at most.

#include <span>
#include <vector>

#include "analysis/enter_all_data.h"

namespace larkspur {

class CLarkspurDoc;

// A column this far below the loudest column's level is silence.
inline constexpr double kSilenceBelowPeakDb = 40.0;
// Unvoiced energy this high up the spectrum is frication, not aspiration.
inline constexpr double kFricationBandHz = 2500.0;
// An unvoiced column is fricative when its level above kFricationBandHz is within this many dB
// of its whole level (half its power or more lies up there); a whispered vowel, whose formants
// keep more of its power below, is aspiration.
inline constexpr double kFricationShareDb = 3.0;

// A column this many dB or more below the column before it, where that one is voiced or is
// such a tail itself, holds only the ringing of the last glottal period; the synthesizer rings
// by itself there, so the copy leaves it silent.
inline constexpr double kRingingFallDb = 12.0;

// The level of a block of samples in dB (20 log10 of the RMS; 0 for a block quieter than one
// step).
double BlockLevelDb(std::span<const double> samples);
// The level in dB of what lies at or above fromHz: the power of a Hann-windowed transform of the
// block over those bins, scaled like BlockLevelDb.
double HighBandLevelDb(std::span<const double> samples, double sampleRate, double fromHz);

// What the recording says of one table column.
struct ColumnSource {
    bool voiced = false;
    double levelDb = 0;
    double highLevelDb = 0;
};

// A voiced stretch shorter than this many columns is no voice the copy can make (two glottal
// periods of a low voice fill it): the pitch track's stray decisions in noise, which the copy
// makes unvoiced.
inline constexpr int kShortestVoicedColumns = 3;

// Makes every voiced stretch shorter than kShortestVoicedColumns unvoiced.
void DropShortVoicedStretches(std::vector<ColumnSource>& columns);

// Marks the ringing tails of voiced stretches (see kRingingFallDb) silent and unvoiced: their
// level becomes 0.
void SilenceRingingTails(std::vector<ColumnSource>& columns);

// The source amplitudes of each column: in voiced columns av is the default av less the
// column's distance in dB from the loudest column, ah = af = 0; in silent columns all three are
// 0; in other unvoiced columns av = 0 and af (frication) or ah (aspiration) takes the level on
// the same scale. Values are clamped to [minimum, maximum].
struct SourceAmplitudes {
    std::vector<int> av, ah, af;
};
SourceAmplitudes ComputeSourceAmplitudes(std::span<const ColumnSource> columns, int avDefault,
                                         int minimum, int maximum);

// F0 (Hz) of unvoiced columns: each takes the next voiced column's value, and those after the
// last voiced column the last voiced value; a track without voiced columns is left as it is.
void HoldF0AcrossUnvoiced(std::vector<int>& f0Hz, const std::vector<bool>& voiced);

// Enter All Data into the table, and then from the document's recording, measured on the
// synthesizer's column grid (SynthesizedColumnSeconds), and the analysis's pitch track (voiced
// where the track is non-zero, short stretches dropped, ringing tails silenced): the formant and
// bandwidth rows of CopyFormantTracks (silent columns take their neighbours'), F0 at each
// column's middle, di from the alternation of its periods (DiplophoniaTrack; stretches the pitch
// track hears an octave down are read as pairs where ChoosePairedReadings says so) and the source
// amplitudes above, then MatchSourceLevels, CorrectFormantsBySynthesis, the breathy columns'
// atu and tl (CopyBreathiness) and one more round of MatchSourceLevels, with every cell forced
// into its limits and MarkChanged called. The document is only
// read; its table is written through `table`. The outcome is Enter All Data's. Throws nothing
// beyond std::bad_alloc.
EnterAllDataOutcome CopySynthesis(TrackTable& table, const CLarkspurDoc& doc,
                                  const TracingAnalysis& analysis, TrackSlots& slots);

}  // namespace larkspur
