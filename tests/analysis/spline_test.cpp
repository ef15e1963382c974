/*
 * A spline is used in two steps: a first call fills a table of second derivatives from the knots,
 * and a second evaluates the curve from the knots and that table. The general pair, Spline and
 * SplineValue, is checked against values worked out by hand. It then serves as the reference for
 * the faster forms, which take no abscissae and assume knots at 0, 1, 2 and so on. Those
 * comparisons demand equal doubles, so a faster form must round exactly as the general one does.
 */
#include "analysis/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace larkspur {
namespace {

TEST(Spline, NaturalEndsThroughThreePoints) {
    // Natural spline through (0,0), (1,1), (2,0): y2 = (0, -3, 0); at 0.5 the value is
    // 0.5 + 0.375 * 3 / 6.
    const std::vector<double> x = {0, 1, 2}, y = {0, 1, 0};
    // The table starts at 99 so that an end value left unwritten would show.
    std::vector<double> y2(3, 99.0);
    Spline(x, y, 3, kNaturalSplineEnd, kNaturalSplineEnd, y2);
    EXPECT_DOUBLE_EQ(y2[0], 0.0);
    EXPECT_DOUBLE_EQ(y2[1], -3.0);
    EXPECT_DOUBLE_EQ(y2[2], 0.0);
    double v = 0;
    ASSERT_TRUE(SplineValue(x, y, y2, 3, 0.5, v));
    EXPECT_DOUBLE_EQ(v, 0.6875);
    // On a knot the cubic terms vanish and the result is the knot's own y.
    ASSERT_TRUE(SplineValue(x, y, y2, 3, 1.0, v));
    EXPECT_DOUBLE_EQ(v, 1.0);
}

TEST(Spline, ExtrapolatesWithTheCubicOfTheEndInterval) {
    const std::vector<double> x = {0, 1, 2}, y = {0, 1, 0};
    std::vector<double> y2(3);
    Spline(x, y, 3, kNaturalSplineEnd, kNaturalSplineEnd, y2);
    double v = 0;
    // Beyond the last knot, the cubic of [1, 2]: a = -0.5, b = 1.5,
    // v = -0.5 + ((-0.125 + 0.5) * -3) / 6 = -0.6875.
    ASSERT_TRUE(SplineValue(x, y, y2, 3, 2.5, v));
    EXPECT_DOUBLE_EQ(v, -0.6875);
    // Holding the last value beyond the knots would give y[2] = 0 here, so this rules out
    // clamping.
    EXPECT_NE(v, y[2]);
    // Before the first knot, the cubic of [0, 1], symmetric to the above.
    ASSERT_TRUE(SplineValue(x, y, y2, 3, -0.5, v));
    EXPECT_DOUBLE_EQ(v, -0.6875);
}

// The knots lie on y = x * x and the two end arguments are its slopes 2x there, 0 at x = 0 and 4
// at x = 2. The second derivative is then 2 throughout, and the spline is the parabola itself up
// to rounding, even with uneven knots.
TEST(Spline, ClampedEndsReproduceAQuadratic) {
    const std::vector<double> x = {0, 0.5, 1.25, 2}, y = {0, 0.25, 1.5625, 4};
    std::vector<double> y2(4);
    Spline(x, y, 4, 0.0, 4.0, y2);
    for (double t : {0.1, 0.7, 1.0, 1.9}) {
        double v = 0;
        ASSERT_TRUE(SplineValue(x, y, y2, 4, t, v));
        EXPECT_NEAR(v, t * t, 1e-12) << t;
    }
}

TEST(Spline, EqualAbscissaeAreRefusedAndLeaveTheResult) {
    const std::vector<double> x = {0, 1, 1}, y = {0, 1, 2}, y2 = {0, 0, 0};
    double v = 42.0;
    // 1.5 lies past the last knot, so the end interval from 1 to 1 would be used, and its zero
    // width would be a divisor. The call returns false and leaves v untouched.
    EXPECT_FALSE(SplineValue(x, y, y2, 3, 1.5, v));
    EXPECT_EQ(v, 42.0);
    // A count of 1 leaves no interval to evaluate, although the vectors are longer.
    EXPECT_FALSE(SplineValue(x, y, y2, 1, 0.0, v));
    EXPECT_EQ(v, 42.0);
}

TEST(Spline, ExternalScratchGivesTheSameTable) {
    const std::vector<double> x = {0, 1, 3, 4, 7}, y = {2, -1, 5, 0, 3};
    std::vector<double> a(5), b(5), work(5);
    Spline(x, y, 5, kNaturalSplineEnd, kNaturalSplineEnd, a);
    // The two calls differ only in who provides the working storage, which must not affect the
    // table.
    Spline(x, y, 5, kNaturalSplineEnd, kNaturalSplineEnd, b, work);
    EXPECT_EQ(a, b);
}

TEST(Spline, ValuesOnBinsMatchTheBisectingEvaluation) {
    const int n = 40;
    std::vector<double> x(n), y(n), y2(n);
    for (int i = 0; i < n; ++i) {
        // The knots must be the bin numbers, because SplineValuesOnBins is given no x and takes
        // them for granted.
        x[i] = i;
        y[i] = std::sin(0.7 * i) * 30.0 + 0.1 * i * i;
    }
    Spline(x, y, n, kNaturalSplineEnd, kNaturalSplineEnd, y2);
    // Steps that land on knots, between knots and past both ends of the knots.
    for (double step : {1.0, 0.37, 0.5, 1.3, -0.25}) {
        std::vector<double> fast(60);
        SplineValuesOnBins(y, y2, n, step, fast);
        for (std::size_t j = 0; j < fast.size(); ++j) {
            double slow = 0;
            ASSERT_TRUE(SplineValue(x, y, y2, n, static_cast<double>(j) * step, slow));
            EXPECT_EQ(fast[j], slow) << "step " << step << " j " << j;
        }
    }
}

}  // namespace
}  // namespace larkspur

namespace larkspur {
namespace {

TEST(Spline, FineStepValuesOnBinsMatchTheBisectingEvaluation) {
    // Steps below a quarter of a bin are evaluated four positions at a time; counts that are
    // not multiples of four, positions past the last knot and two- and three-knot splines.
    for (int n : {2, 3, 40}) {
        std::vector<double> x(n), y(n), y2(n);
        for (int i = 0; i < n; ++i) {
            x[i] = i;
            y[i] = std::cos(1.3 * i) * 20.0 - 0.05 * i * i;
        }
        Spline(x, y, n, kNaturalSplineEnd, kNaturalSplineEnd, y2);
        // 0.2499 is just below the quarter-bin limit and 0.25 exactly on it, so both sides of the
        // switch between the two ways of evaluating are compared.
        for (double step : {0.1, 0.03, 0.2, 0.2499, 0.25}) {
            // 39 and 401 leave remainders of three and one after the groups of four, and 1 and 3
            // never fill a group.
            for (std::size_t count : {1u, 3u, 4u, 5u, 39u, 401u}) {
                std::vector<double> fast(count);
                SplineValuesOnBins(y, y2, n, step, fast);
                for (std::size_t j = 0; j < count; ++j) {
                    double slow = 0;
                    ASSERT_TRUE(SplineValue(x, y, y2, n, static_cast<double>(j) * step, slow));
                    ASSERT_EQ(fast[j], slow)
                        << "n " << n << " step " << step << " count " << count << " j " << j;
                }
            }
        }
    }
}

}  // namespace
}  // namespace larkspur

namespace larkspur {
namespace {

TEST(Spline, NaturalSplineOnBinsIsTheSplineThroughTheBinNumbers) {
    std::uint32_t seed = 99;
    for (int n : {1, 2, 3, 5, 200}) {
        std::vector<double> x(n), y(n);
        for (int i = 0; i < n; ++i) {
            // The unsigned arithmetic wraps around by definition, so the sequence is the same on
            // each run. The seed carries over from one n to the next.
            seed = seed * 1664525u + 1013904223u;
            x[i] = i;
            // The upper 24 bits give a fraction from 0 up to but not including 1, centred on zero
            // and scaled by powers of ten from 1 to 1000000. Neighbours of such different size
            // make a changed order of operations likely to show in the last bits.
            y[i] = (static_cast<double>(seed >> 8) / (1 << 24) - 0.5) * std::pow(10.0, i % 7);
        }
        // The two tables start with different values, so an entry that neither call writes fails
        // the comparison, which matters most for n = 1.
        std::vector<double> general(n, -1.0), onBins(n, -2.0), work(n);
        Spline(x, y, n, kNaturalSplineEnd, kNaturalSplineEnd, general);
        NaturalSplineOnBins(y, n, onBins, work);
        EXPECT_EQ(onBins, general) << "n " << n;
    }
}

}  // namespace
}  // namespace larkspur

namespace larkspur {
namespace {

TEST(Spline, ValuesOnBinsFromAnOffsetMatchTheBisectingEvaluation) {
    const int n = 30;
    std::vector<double> x(n), y(n), y2(n);
    for (int i = 0; i < n; ++i) {
        x[i] = i;
        y[i] = std::sin(0.9 * i) * 10.0 + i;
    }
    Spline(x, y, n, kNaturalSplineEnd, kNaturalSplineEnd, y2);
    for (double step : {0.1, 0.37, 1.3}) {
        // At step 0.1, position 290 is at the last knot, 29, and position 400 is at 40, past it,
        // so a run may start inside the knots, at their end or beyond them.
        for (std::size_t first : {0u, 1u, 7u, 33u, 290u, 400u}) {
            std::vector<double> fast(23);
            SplineValuesOnBins(y, y2, n, step, first, fast);
            for (std::size_t j = 0; j < fast.size(); ++j) {
                double slow = 0;
                // The index is summed before the one multiplication. Computing first * step and
                // adding j * step could round differently and break the exact comparison.
                const double position = static_cast<double>(first + j) * step;
                ASSERT_TRUE(SplineValue(x, y, y2, n, position, slow));
                ASSERT_EQ(fast[j], slow) << "step " << step << " first " << first << " j " << j;
            }
        }
    }
}

}  // namespace
}  // namespace larkspur

namespace larkspur {
namespace {

TEST(Spline, TwoSplinesSideBySideGiveTheTablesOfEach) {
    for (int n : {1, 2, 3, 150}) {
        std::vector<double> a(n), b(n);
        for (int i = 0; i < n; ++i) {
            // The two inputs differ widely in size, about 10000 against about 1, so values mixed
            // up between the splines would stand out.
            a[i] = std::sin(0.4 * i) * 1e4;
            b[i] = 1.0 / (1.0 + i) - std::cos(2.1 * i);
        }
        std::vector<double> a2(n, -1.0), b2(n, -1.0), workA(n), workB(n);
        NaturalSplinesOnBins(a, b, n, a2, b2, workA, workB);
        std::vector<double> alone(n), work(n);
        NaturalSplineOnBins(a, n, alone, work);
        EXPECT_EQ(a2, alone) << "n " << n;
        // The same result and scratch vectors are used again, so this call must overwrite what the
        // first spline left in them.
        NaturalSplineOnBins(b, n, alone, work);
        EXPECT_EQ(b2, alone) << "n " << n;
    }
}

}  // namespace
}  // namespace larkspur
