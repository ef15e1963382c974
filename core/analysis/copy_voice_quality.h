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
// signal at `rate`, median-smoothed over kDiplophoniaSmoothingColumns voiced columns; 0 in
// unvoiced columns.
std::vector<int> DiplophoniaTrack(std::span<const double> signal, double rate, double columnSeconds,
                                  const std::vector<int>& f0Hz);

}  // namespace larkspur
