#pragma once
// The copy's F0 per column chosen for the glottal periods the synthesizer starts in the column:
// the synthesizer gives a period the f0 of the column it starts in, and the period sounds over
// the time up to the next one, so each column's f0 is the recording's F0 over the periods that
// start in it (at their middles) rather than at one instant of the column.
//
// Threads: a plain function of its arguments. Throws: std::bad_alloc at most.

#include <span>
#include <vector>

namespace larkspur {

// How a pitch track lies in time: one F0 (Hz, 0 unvoiced) per stepSeconds, each the F0 of the
// middle of its step.
struct TimedPitchTrack {
    std::span<const double> f0Hz;
    double stepSeconds = 0;
};

// The track's F0 at `seconds`: interpolated between the two steps around it where both are
// voiced, the voiced one where only one is, 0 where neither is or outside the track.
double PitchAtTime(const TimedPitchTrack& track, double seconds);

// The f0 row (whole hertz) for columns of columnSeconds synthesized at synthesisRate: where
// `voiced`, the mean of the track's F0 at the middles of the periods that start in the column
// (the periods' lengths as the synthesizer counts them, from the first sample on) where that
// differs from the value given by more than a hertz and 1 %; elsewhere, and where the track has
// nothing there, the value given.
std::vector<int> PeriodMatchedF0(const TimedPitchTrack& track, const std::vector<int>& f0Hz,
                                 const std::vector<bool>& voiced, double columnSeconds,
                                 double synthesisRate);

}  // namespace larkspur
