// Continuum steps between two tables: the scales against their published formulas (written out
// here on their own), the endpoints, rounding and limits, and the shape checks.
#include "editing/continuum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace larkspur {
namespace {

// The published formulas, written independently of the code under test.
double Bark(double f) {
    double z = 26.81 * f / (1960 + f) - 0.53;
    // Both ends get a correction that grows with the distance from 2 or 20.1: 150 Hz gives 1.376
    // and then 1.470, 7000 Hz gives 20.415 and then 20.485. The cases exclude each other, since
    // the first leaves z below 2.
    if (z < 2) z += 0.15 * (2 - z);
    if (z > 20.1) z += 0.22 * (z - 20.1);
    return z;
}
double Mel(double f) {
    return 2595 * std::log10(1 + f / 700);
}
double Erb(double f) {
    return 21.4 * std::log10(1 + 0.00437 * f);
}

TEST(ContinuumScales, MatchThePublishedFormulasAndInvert) {
    struct Case {
        ContinuumScale scale;
        double (*formula)(double);
    };
    const Case cases[] = {{ContinuumScale::Bark, Bark},
                          {ContinuumScale::Mel, Mel},
                          {ContinuumScale::Erb, Erb},
                          {ContinuumScale::Log, [](double f) { return std::log(f); }},
                          {ContinuumScale::Hz, [](double f) { return f; }}};
    // 50 and 150 Hz lie below 2 Bark, 7000 and 12000 Hz above 20.1 Bark.
    for (const Case& c : cases) {
        for (double f : {50.0, 150.0, 200.0, 700.0, 1500.0, 3000.0, 7000.0, 12000.0}) {
            EXPECT_NEAR(ToScale(c.scale, f), c.formula(f), 1e-9)
                << ContinuumScaleName(c.scale) << f;
            // The tolerance is relative, 0.00005 Hz at 50 Hz and 0.012 Hz at 12000 Hz, so one
            // bound suits the whole range.
            EXPECT_NEAR(FromScale(c.scale, ToScale(c.scale, f)), f, 1e-6 * f)
                << ContinuumScaleName(c.scale) << f;
        }
    }
    // The frequencies above must really reach both corrected ends of the scale, or those branches
    // would go untested.
    EXPECT_LT(Bark(150), 2.0);
    EXPECT_GT(Bark(7000), 20.1);
    EXPECT_EQ(ContinuumScaleNamed("bark"), ContinuumScale::Bark);
    EXPECT_EQ(ContinuumScaleNamed("erb"), ContinuumScale::Erb);
    // The lookup is case-sensitive, and a name it does not know gives no value.
    EXPECT_FALSE(ContinuumScaleNamed("Bark").has_value());
}

TEST(ContinuumValues, MiddleStepsAreEquallySpacedOnTheChosenScale) {
    // F2 from 1100 to 1700 Hz in 7 steps: the steps' Bark values are equally spaced.
    for (int k = 0; k < 7; ++k) {
        // Seven steps have six gaps, so k / 6 runs from 0 to 1 with both ends included.
        const double t = k / 6.0;
        // The last argument is how many stored units make one hertz: 1 for F2, and 10 for f0 in
        // the check after the loop, where 1000 and 4000 mean 100 and 400 Hz and their geometric
        // mean, 200 Hz, comes back as 2000.
        const double v = ContinuumValue(1100, 1700, t, ContinuumScale::Bark, 1);
        // The value is compared unrounded; rounding to whole units belongs to ApplyContinuumStep,
        // tested below.
        EXPECT_NEAR(Bark(v), Bark(1100) + t * (Bark(1700) - Bark(1100)), 1e-9);
        const double m = ContinuumValue(1100, 1700, t, ContinuumScale::Mel, 1);
        EXPECT_NEAR(Mel(m), Mel(1100) + t * (Mel(1700) - Mel(1100)), 1e-9);
        const double e = ContinuumValue(1100, 1700, t, ContinuumScale::Erb, 1);
        EXPECT_NEAR(Erb(e), Erb(1100) + t * (Erb(1700) - Erb(1100)), 1e-9);
        EXPECT_NEAR(ContinuumValue(1100, 1700, t, ContinuumScale::Hz, 1), 1100 + 600 * t, 1e-9);
    }
    // The log scale's midpoint is the geometric mean; f0 is held in tenths of a hertz.
    EXPECT_NEAR(ContinuumValue(1000, 4000, 0.5, ContinuumScale::Log, 10), 2000, 1e-9);
    // A value the log scale cannot take is moved linearly.
    EXPECT_NEAR(ContinuumValue(0, 100, 0.5, ContinuumScale::Log, 1), 50, 1e-12);
}

// Both tables are built alike from the same parameters, so they differ just where a test sets a
// cell.
struct Tables {
    ParameterSet parameters = FactoryParameters();
    CellTable a, b;
    Tables(int columns = 4) {
        a.Rebuild(columns, parameters, true);
        b.Rebuild(columns, parameters, true);
    }
};

TEST(ContinuumSteps, EndpointsAreExactAndMiddleStepsRoundedAndClamped) {
    Tables t;
    for (int c = 0; c < 4; ++c) {
        t.a.SetCellValue(c, kF2, 1100 + c);
        t.b.SetCellValue(c, kF2, 1700 + c);
        t.a.SetCellValue(c, kAv, 60);
        t.b.SetCellValue(c, kAv, 0);
    }
    t.a.SetAnchor(1, kF2, true, MakeColour(255, 0, 0));
    t.a.At(2, kAv).maximum = 40;  // a cell whose limit the middle steps must respect
    const std::vector<ContinuumParameter> chosen = {{kF2, ContinuumScale::Bark},
                                                    {kAv, ContinuumScale::Hz}};
    ClampLog clamps;
    const auto step = [&](int k) {
        CellTable table = t.a;
        ParameterSet shown = t.parameters;
        ApplyContinuumStep(t.a, t.b, chosen, k, 5, t.parameters, table, shown, clamps);
        return table;
    };
    const CellTable first = step(1), middle = step(3), last = step(5);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(first.GetCellValue(c, kF2), 1100 + c);
        EXPECT_EQ(last.GetCellValue(c, kF2), 1700 + c);
        EXPECT_EQ(last.GetCellValue(c, kAv), 0);
        const double expected =
            std::round(ContinuumValue(1100 + c, 1700 + c, 0.5, ContinuumScale::Bark, 1));
        EXPECT_EQ(middle.GetCellValue(c, kF2), expected);
        EXPECT_EQ(middle.GetCellValue(c, kF2), std::round(middle.GetCellValue(c, kF2)));
        // Unchosen rows keep a's values.
        EXPECT_EQ(middle.GetCellValue(c, kF1), t.a.GetCellValue(c, kF1));
    }
    EXPECT_EQ(middle.GetCellValue(0, kAv), 30);
    EXPECT_EQ(middle.GetCellValue(2, kAv), 30);
    EXPECT_EQ(step(2).GetCellValue(2, kAv), 40);  // 45 forced under the cell's limit
    // That value is the only one forced.
    const std::vector<ClampRecord> told = clamps.TakeNew();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].row, kAv);
    EXPECT_EQ(told[0].asked, 45);
    EXPECT_EQ(told[0].limit, 40);
    EXPECT_TRUE(middle.GetAnchor(1, kF2));
    EXPECT_TRUE(last.GetAnchor(1, kF2));
}

TEST(ContinuumSteps, AChosenParameterShownInBIsShownInEveryStep) {
    Tables t;
    ParameterSet bParameters = t.parameters;
    bParameters[kF6].shown = true;
    ASSERT_FALSE(t.parameters[kF6].shown);
    CellTable table = t.a;
    ParameterSet shown = t.parameters;
    const std::vector<ContinuumParameter> chosen = {{kF6, ContinuumScale::Hz}};
    ClampLog clamps;
    ApplyContinuumStep(t.a, t.b, chosen, 1, 3, bParameters, table, shown, clamps);
    EXPECT_TRUE(shown[kF6].shown);
    EXPECT_EQ(shown[kF5].shown, t.parameters[kF5].shown);
}

TEST(ContinuumShapes, DifferentShapesAreRefusedWithWhatDiffers) {
    EXPECT_EQ(ContinuumShapeMismatch(50, 10, 60, 10), "A has 50 columns, B has 60");
    EXPECT_EQ(ContinuumShapeMismatch(50, 10, 50, 5), "A's interval is 10 ms, B's is 5 ms");
    EXPECT_FALSE(ContinuumShapeMismatch(50, 10, 50, 10).has_value());
    EXPECT_TRUE(ContinuumShapeMismatch(0, 10, 0, 10).has_value());

    Tables t;
    t.b.SetCellValue(3, kF3, 2000);
    t.b.SetCellValue(0, kF0, 1300);
    EXPECT_EQ(DifferingParameters(t.a, t.b), (std::vector<int>{kF0, kF3}));
}

TEST(ContinuumParameters, EveryFrequencyAndOnlyFrequenciesTakeTheFrequencyScales) {
    for (int row : {kF0, kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kFnz, kFnp}) {
        EXPECT_TRUE(IsFrequencyParameter(row)) << row;
    }
    for (int row : {kB1, kAv, kAh, kTl, kB8, kBnz, kBnp}) {
        EXPECT_FALSE(IsFrequencyParameter(row)) << row;
    }
    EXPECT_EQ(UnitsPerHertz(kF0), 10.0);  // f0 is held in tenths of a hertz
    EXPECT_EQ(UnitsPerHertz(kF1), 1.0);
}

// A step's value is rounded to the nearest whole unit, not cut towards zero.
TEST(ContinuumSteps, MiddleValuesRoundToTheNearestUnit) {
    Tables t;
    t.a.SetCellValue(0, kAv, 0);
    t.b.SetCellValue(0, kAv, 3);
    const std::vector<ContinuumParameter> chosen = {{kAv, ContinuumScale::Hz}};
    CellTable table = t.a;
    ParameterSet shown = t.parameters;
    ClampLog clamps;
    ApplyContinuumStep(t.a, t.b, chosen, 2, 5, t.parameters, table, shown,
                       clamps);  // 0.75 of a unit
    EXPECT_EQ(table.GetCellValue(0, kAv), 1);
}

// An f0 continuum on the mel scale is spaced in mels of the hertz values, not of the tenths
// the table holds.
TEST(ContinuumSteps, AnF0ContinuumOnTheMelScaleIsSpacedInHertz) {
    Tables t(1);
    t.a.SetCellValue(0, kF0, 1000);  // 100 Hz
    t.b.SetCellValue(0, kF0, 3000);  // 300 Hz
    const std::vector<ContinuumParameter> chosen = {{kF0, ContinuumScale::Mel}};
    CellTable table = t.a;
    ParameterSet shown = t.parameters;
    ClampLog clamps;
    ApplyContinuumStep(t.a, t.b, chosen, 2, 3, t.parameters, table, shown, clamps);
    const double midMel = (Mel(100) + Mel(300)) / 2;
    const double hz = 700 * (std::pow(10, midMel / 2595) - 1);
    EXPECT_EQ(table.GetCellValue(0, kF0), std::round(hz * 10));
}

}  // namespace
}  // namespace larkspur
