#pragma once
// The two synthesis rates and the engine set-up a table's synthesis starts from: the document's
// synthesis run and copy synthesis both begin here. Plain functions of their arguments: any
// thread may call them at any time, and none throws.

#include <cstdint>

#include "synthesis/klatt_engine.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

// Five cascade formants at the low rate; eight, and the high rate, when a parameter of the
// high band is shown (AnyHighBandShown).
inline constexpr int kLowSynthesisRate = 11025;
inline constexpr int kHighSynthesisRate = 22050;

// kHighSynthesisRate when a high-band parameter is shown, else kLowSynthesisRate.
int SynthesisRateFor(const ParameterSet& parameters);

// Samples per table column: (rate * interval) / 1000 in integer arithmetic.
long long SamplesPerFrame(int sampleRate, int intervalMs);

// The engine's configuration for a table: the cascade-parallel or parallel-only model, the rate
// and cascade formant count the shown parameters need, and `samplesPerFrame` (which the caller
// has checked). Exact pitch periods stay off; the caller sets them when wanted.
KlattState SynthesisSetUp(const ParameterSet& parameters, bool cascadeParallel,
                          std::int32_t samplesPerFrame);

}  // namespace larkspur
