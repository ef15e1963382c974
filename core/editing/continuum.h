#pragma once
// Stimulus continua: the steps between two endpoint tables of the same shape, each chosen
// parameter moved a fraction of the way from the first table's value to the second's on a
// scale of its own (linear hertz, or a perceptual frequency scale).
//
// Threads: the step functions only read their endpoints and write the table given: steps may be
// made at once on different threads from shared endpoints that do not change meanwhile. Throws:
// std::bad_alloc at most.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/cell_table.h"
#include "document/clamp_log.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

enum class ContinuumScale { Hz, Bark, Mel, Erb, Log };

// "hz", "bark", "mel", "erb", "log"; nothing for any other name.
std::optional<ContinuumScale> ContinuumScaleNamed(const std::string& name);
const char* ContinuumScaleName(ContinuumScale scale);

// Frequency in Hz to the scale and back. Bark: Traunmüller (1990), z = 26.81 f / (1960 + f)
// - 0.53, raised by 0.15 (2 - z) below 2 Bark and by 0.22 (z - 20.1) above 20.1 Bark; mel:
// 2595 log10(1 + f / 700); ERB-rate: 21.4 log10(1 + 0.00437 f); log: the natural logarithm.
// Hz is the identity.
double ToScale(ContinuumScale scale, double hz);
double FromScale(ContinuumScale scale, double value);

// The parameters whose values are frequencies (f0, f1 ... f8, fnz, fnp): only these may be
// moved on a scale other than Hz.
bool IsFrequencyParameter(int row);
// How many table units make one hertz for a frequency parameter: 10 for f0 (held in tenths of
// a hertz), 1 for the others.
double UnitsPerHertz(int row);

struct ContinuumParameter {
    int row = 0;
    ContinuumScale scale = ContinuumScale::Hz;
};

// What keeps two endpoints from making a continuum ("A has 50 columns, B has 60", "A's
// interval is 10 ms, B's is 5 ms"), or nothing when they have the same shape.
std::optional<std::string> ContinuumShapeMismatch(int columnsA, int intervalA, int columnsB,
                                                  int intervalB);

// The rows in which some cell of a differs from b's.
std::vector<int> DifferingParameters(const CellTable& a, const CellTable& b);

// The value at fraction (0 ... 1) from a to b on the scale, before rounding. A frequency that
// the scale cannot take (zero or below on the log scale) is moved linearly.
double ContinuumValue(double a, double b, double fraction, ContinuumScale scale,
                      double unitsPerHertz);

// Step `step` (1 ... steps, steps >= 2) of the continuum into `table`, which holds a copy of
// a: every chosen parameter's cells take the value at fraction (step - 1) / (steps - 1),
// rounded to a whole number and forced into the cell's limits (a value that moves is noted in
// `clamps`); the last step takes b's values exactly and the first keeps a's. Anchors and every
// other cell stay a's. `shown` (a's parameter records) marks the chosen parameters shown when b
// shows them.
void ApplyContinuumStep(const CellTable& a, const CellTable& b,
                        std::span<const ContinuumParameter> chosen, int step, int steps,
                        const ParameterSet& bParameters, CellTable& table, ParameterSet& shown,
                        ClampLog& clamps);

}  // namespace larkspur
