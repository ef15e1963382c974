/*
 * Computes the steps of a continuum between two tables, in memory only. ApplyContinuumStep turns
 * the step number into a fraction and, for each chosen row, has ContinuumValue convert both end
 * values to hertz, move between them on the row's scale and convert back to table units. ToScale
 * and FromScale must stay exact inverses of each other, or the steps would drift from the
 * endpoints. The shape check is expected to have passed before any step is made.
 */
#include "editing/continuum.h"

#include <algorithm>
#include <cmath>

#include "editing/cell_ops.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

namespace {

// Traunmüller's corrections at the ends of the Bark scale.
constexpr double kBarkLowEdge = 2.0;
constexpr double kBarkLowFactor = 0.15;
constexpr double kBarkHighEdge = 20.1;
constexpr double kBarkHighFactor = 0.22;

double HzToBark(double hz) {
    const double z = 26.81 * hz / (1960.0 + hz) - 0.53;
    // Below 2 Bark the value is pulled up towards the edge: 100 Hz gives about 0.77 before the
    // correction and 0.96 after it. At the edge itself the correction is zero, so the curve has no
    // jump.
    if (z < kBarkLowEdge) return z + kBarkLowFactor * (kBarkLowEdge - z);
    if (z > kBarkHighEdge) return z + kBarkHighFactor * (z - kBarkHighEdge);
    return z;
}

double BarkToHz(double bark) {
    // The corrections are linear in z and keep each side of their edge, so each inverts on its
    // own side.
    double z = bark;
    if (bark < kBarkLowEdge) {
        z = (bark - kBarkLowFactor * kBarkLowEdge) / (1.0 - kBarkLowFactor);
    } else if (bark > kBarkHighEdge) {
        z = (bark + kBarkHighFactor * kBarkHighEdge) / (1.0 + kBarkHighFactor);
    }
    // 26.28 is 26.81 - 0.53, from solving the forward formula for hz. A non-negative frequency
    // gives z below 26.28, so a value between two such frequencies keeps the divisor positive.
    return 1960.0 * (z + 0.53) / (26.28 - z);
}

bool ScaleTakes(ContinuumScale scale, double hz) {
    // The logarithm of zero is minus infinity and that of a negative number is NaN; either would
    // spoil the whole interpolation.
    return scale != ContinuumScale::Log || hz > 0;
}

}  // namespace

std::optional<ContinuumScale> ContinuumScaleNamed(const std::string& name) {
    // Searching through ContinuumScaleName keeps the names in one place. A new scale must be added
    // to this list as well as to the switches. The match is exact, so "Hz" is not found.
    for (ContinuumScale scale : {ContinuumScale::Hz, ContinuumScale::Bark, ContinuumScale::Mel,
                                 ContinuumScale::Erb, ContinuumScale::Log}) {
        if (name == ContinuumScaleName(scale)) return scale;
    }
    return std::nullopt;
}

const char* ContinuumScaleName(ContinuumScale scale) {
    switch (scale) {
        case ContinuumScale::Bark:
            return "bark";
        case ContinuumScale::Mel:
            return "mel";
        case ContinuumScale::Erb:
            return "erb";
        case ContinuumScale::Log:
            return "log";
        case ContinuumScale::Hz:
            break;
    }
    return "hz";
}

double ToScale(ContinuumScale scale, double hz) {
    switch (scale) {
        case ContinuumScale::Bark:
            return HzToBark(hz);
        case ContinuumScale::Mel:
            return 2595.0 * std::log10(1.0 + hz / 700.0);
        case ContinuumScale::Erb:
            return 21.4 * std::log10(1.0 + 0.00437 * hz);
        case ContinuumScale::Log:
            return std::log(hz);
        case ContinuumScale::Hz:
            break;
    }
    return hz;
}

double FromScale(ContinuumScale scale, double value) {
    switch (scale) {
        case ContinuumScale::Bark:
            return BarkToHz(value);
        case ContinuumScale::Mel:
            return 700.0 * (std::pow(10.0, value / 2595.0) - 1.0);
        case ContinuumScale::Erb:
            return (std::pow(10.0, value / 21.4) - 1.0) / 0.00437;
        case ContinuumScale::Log:
            return std::exp(value);
        case ContinuumScale::Hz:
            break;
    }
    return value;
}

bool IsFrequencyParameter(int row) {
    // The range test relies on the formant rows being adjacent, with kF8 the lowest row and kF1
    // the highest.
    return row == kF0 || (row >= kF8 && row <= kF1) || row == kFnz || row == kFnp;
}

double UnitsPerHertz(int row) {
    return row == kF0 ? kF0UnitsPerHertz : 1.0;
}

std::optional<std::string> ContinuumShapeMismatch(int columnsA, int intervalA, int columnsB,
                                                  int intervalB) {
    if (columnsA != columnsB) {
        return "A has " + std::to_string(columnsA) + " columns, B has " + std::to_string(columnsB);
    }
    if (intervalA != intervalB) {
        return "A's interval is " + std::to_string(intervalA) + " ms, B's is " +
               std::to_string(intervalB) + " ms";
    }
    // Two empty tables pass both tests above, so they are caught here; the averages taken over a
    // step's columns would otherwise divide by zero.
    if (columnsA <= 0) return std::string("the tables have no columns");
    return std::nullopt;
}

std::vector<int> DifferingParameters(const CellTable& a, const CellTable& b) {
    std::vector<int> rows;
    const int columns = std::min(a.ColumnCount(), b.ColumnCount());
    for (int row = 0; row < CellTable::RowCount(); ++row) {
        for (int c = 0; c < columns; ++c) {
            // The comparison is exact, without tolerance. One differing cell settles the row, so a
            // row is listed once, in ascending order.
            if (a.GetCellValue(c, row) != b.GetCellValue(c, row)) {
                rows.push_back(row);
                break;
            }
        }
    }
    return rows;
}

double ContinuumValue(double a, double b, double fraction, ContinuumScale scale,
                      double unitsPerHertz) {
    const double aHz = a / unitsPerHertz;
    const double bHz = b / unitsPerHertz;
    // One unsuitable end makes the whole move linear, as both ends must be on the same scale. For
    // f0 from 1000 to 2000 units (100 to 200 Hz), halfway is about 1414 on the log scale and 1500
    // in hertz.
    if (!ScaleTakes(scale, aHz) || !ScaleTakes(scale, bHz)) scale = ContinuumScale::Hz;
    const double between =
        ToScale(scale, aHz) + fraction * (ToScale(scale, bHz) - ToScale(scale, aHz));
    return FromScale(scale, between) * unitsPerHertz;
}

void ApplyContinuumStep(const CellTable& a, const CellTable& b,
                        std::span<const ContinuumParameter> chosen, int step, int steps,
                        const ParameterSet& bParameters, CellTable& table, ParameterSet& shown,
                        ClampLog& clamps) {
    // Needs steps of at least 2. Step 2 of 5 gives 0.25.
    const double fraction = static_cast<double>(step - 1) / (steps - 1);
    const int columns = std::min({a.ColumnCount(), b.ColumnCount(), table.ColumnCount()});
    for (const ContinuumParameter& p : chosen) {
        if (bParameters[static_cast<std::size_t>(p.row)].shown) {
            shown[static_cast<std::size_t>(p.row)].shown = true;
        }
        // The shown flag is dealt with before this, so step 1 also shows the parameters that b
        // shows, while its cells stay as copied from a.
        if (step == 1) continue;
        for (int c = 0; c < columns; ++c) {
            Cell& cell = table.At(c, p.row);
            if (step == steps) {
                // Copied rather than computed: rounding, the limits or the trip through the scale
                // could change b's value.
                cell.value = b.GetCellValue(c, p.row);
                continue;
            }
            const double value = ContinuumValue(a.GetCellValue(c, p.row), b.GetCellValue(c, p.row),
                                                fraction, p.scale, UnitsPerHertz(p.row));
            // Rounding comes first so that the limit has the last word, and a value moved only by
            // rounding is not noted as forced.
            cell.value = ForceIntoCellLimits(std::round(value), cell, p.row, clamps);
        }
    }
}

}  // namespace larkspur
