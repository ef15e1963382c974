/*
 * Checks the search that splits a predictor polynomial into quadratic factors z^2 - p z - q and
 * turns these into resonance frequencies and bandwidths. Many polynomials are built backwards from
 * the expected answer: PolePair makes one quadratic, FromPoles multiplies several together with
 * Multiply, and OrderOf gives the order to pass on. The result keeps factors, counted whatever
 * their bandwidth, apart from candidates, which pass the bandwidth limit and are sorted by
 * frequency. Several tests reuse one result and workspace for a second call, so nothing may leak
 * from one call to the next.
 */
#include "analysis/formants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "analysis/fft.h"

namespace larkspur {
namespace {

using Poly = std::vector<double>;  // highest power first

// The product's coefficients are the convolution of the inputs: {1, -0.2} times {1, -0.21} gives
// {1, -0.41, 0.042}. Neither input may be empty, because the result length is the sum of the sizes
// less one.
Poly Multiply(const Poly& a, const Poly& b) {
    Poly out(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) out[i + j] += a[i] * b[j];
    }
    return out;
}

// z^2 - 2 r cos(theta) z + r^2: the pole pair r e^(+-i theta).
Poly PolePair(double r, double theta) {
    return {1.0, -2.0 * r * std::cos(theta), r * r};
}

struct Pole {
    double hz, bandwidthHz;
};

// Inverts the bandwidth formula the tests expect, -ln(r^2) fs / (2 pi), so a pole's hz and
// bandwidthHz should come back from the search. For 60 Hz at fs = 10000 the radius is
// exp(-0.01885) = 0.9813. Starting from the constant 1, n poles give 2n + 1 coefficients.
Poly FromPoles(const std::vector<Pole>& poles, double fs) {
    Poly out = {1.0};
    for (const Pole& p : poles) {
        const double r = std::exp(-kAnalysisPi * p.bandwidthHz / fs);
        out = Multiply(out, PolePair(r, kAnalysisTwoPi * p.hz / fs));
    }
    return out;
}

int OrderOf(const Poly& c) {
    return static_cast<int>(c.size()) - 1;
}

// A single pair can be checked by hand: the angle 0.3 is 0.3 * 10000 / (2 pi) = 477.46 Hz, and r^2
// = 0.9025 gives 0.10259 * 1591.55 = 163.3 Hz.
TEST(FindFormants, OrderTwoPolePair) {
    const Poly c = PolePair(0.95, 0.3);
    FormantResult result;
    FormantWorkspace work;
    ASSERT_TRUE(FindFormants(2, 600.0, c, 10000.0, result, work));
    EXPECT_EQ(result.factorCount, 1);
    ASSERT_EQ(result.candidateCount, 1);
    EXPECT_NEAR(result.candidateFrequency[0], 0.3 * 10000.0 / kAnalysisTwoPi, 1e-9);
    EXPECT_NEAR(result.candidateFrequency[0], 477.46, 0.01);
    EXPECT_NEAR(result.candidateBandwidth[0], -std::log(0.9025) * 10000.0 / kAnalysisTwoPi, 1e-9);
    EXPECT_NEAR(result.candidateBandwidth[0], 163.3, 0.05);
    // With the factor stored as z^2 - p z - q, p and q are the negated second and third
    // coefficients of c.
    EXPECT_DOUBLE_EQ(result.p[0], 1.9 * std::cos(0.3));
    EXPECT_DOUBLE_EQ(result.q[0], -0.9025);
    EXPECT_NEAR(result.rootReal[0], 0.95 * std::cos(0.3), 1e-12);
    EXPECT_NEAR(result.rootImag[0], 0.95 * std::sin(0.3), 1e-12);
    // Slots past candidateCount read as zero.
    EXPECT_EQ(result.candidateFrequency[1], 0.0);
}

TEST(FindFormants, BandwidthLimitIsInclusive) {
    const Poly c = PolePair(0.8, 1.0);
    // The limit is computed from the polynomial's own p and q, about 783 Hz, and not written as a
    // decimal: the test turns on exact equality, so a difference in the last bit would change the
    // outcome.
    const double bandwidth = FactorFrequencyBandwidth(-c[1], -c[2], 11025.0).bandwidth;
    FormantResult result;
    FormantWorkspace work;
    ASSERT_TRUE(FindFormants(2, bandwidth, c, 11025.0, result, work));
    EXPECT_EQ(result.candidateCount, 1);
    // One double below the bandwidth is enough to reject the candidate, while the factor is still
    // counted.
    ASSERT_TRUE(FindFormants(2, std::nextafter(bandwidth, 0.0), c, 11025.0, result, work));
    EXPECT_EQ(result.candidateCount, 0);
    EXPECT_EQ(result.factorCount, 1);
}

TEST(FindFormants, FactorFrequencyAndBandwidthCases) {
    const double fs = 10000.0;
    const double k = fs / kAnalysisTwoPi;
    // h = 0: a pair on the imaginary axis lies at fs/4.
    FactorFormant f = FactorFrequencyBandwidth(0.0, -0.81, fs);
    EXPECT_NEAR(f.frequency, fs / 4, 1e-9);
    EXPECT_DOUBLE_EQ(f.bandwidth, -std::log(0.81) * k);
    // Real roots 0.7 and 0.8 (b = -1.5 < 0): reported at fs/2 with the root -0.8.
    f = FactorFrequencyBandwidth(1.5, -0.56, fs);
    EXPECT_EQ(f.frequency, fs / 2);
    EXPECT_NEAR(f.rootReal, -0.8, 1e-12);
    EXPECT_EQ(f.rootImag, 0.0);
    // The bandwidth follows the larger root alone, 0.8^2 = 0.64 or about 710 Hz. The product of
    // both roots, 0.56, would give about 923 Hz.
    EXPECT_NEAR(f.bandwidth, -std::log(0.64) * k, 1e-9);
    // Real roots -0.7 and -0.8 (b = 1.5 >= 0): reported at 0 Hz with the root +0.8.
    f = FactorFrequencyBandwidth(-1.5, -0.56, fs);
    EXPECT_EQ(f.frequency, 0.0);
    EXPECT_NEAR(f.rootReal, 0.8, 1e-12);
}

TEST(FindFormants, RecoversKnownFormantsSortedByFrequency) {
    const double fs = 11025.0;
    // Given out of frequency order; the search must return them sorted.
    const std::vector<Pole> poles = {{2500, 120}, {500, 60},   {3500, 200},
                                     {1500, 90},  {4300, 250}, {800, 500}};
    const Poly c = FromPoles(poles, fs);
    FormantResult result;
    FormantWorkspace work;
    // Six pairs make order 12. Even the 500 Hz bandwidth of the 800 Hz pole lies under the limit
    // of 600, so no candidate is filtered out.
    ASSERT_TRUE(FindFormants(OrderOf(c), 600.0, c, fs, result, work));
    EXPECT_EQ(result.factorCount, 6);
    ASSERT_EQ(result.candidateCount, 6);
    std::vector<Pole> sorted = poles;
    std::sort(sorted.begin(), sorted.end(), [](Pole a, Pole b) { return a.hz < b.hz; });
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(result.candidateFrequency[i], sorted[i].hz, 1e-3) << i;
        EXPECT_NEAR(result.candidateBandwidth[i], sorted[i].bandwidthHz, 1e-3) << i;
    }
}

// Bandwidths of 900 and 2000 Hz exceed the limit of 600. The survivors are packed to the front, so
// 2600 Hz lands in slot 1 and slot 2 stays zero.
TEST(FindFormants, WideBandwidthsAreFactorsButNotCandidates) {
    const double fs = 10000.0;
    const Poly c = FromPoles({{700, 80}, {1200, 900}, {2600, 150}, {3000, 2000}}, fs);
    FormantResult result;
    FormantWorkspace work;
    ASSERT_TRUE(FindFormants(OrderOf(c), 600.0, c, fs, result, work));
    EXPECT_EQ(result.factorCount, 4);
    ASSERT_EQ(result.candidateCount, 2);
    EXPECT_NEAR(result.candidateFrequency[0], 700, 1e-3);
    EXPECT_NEAR(result.candidateFrequency[1], 2600, 1e-3);
    EXPECT_EQ(result.candidateFrequency[2], 0.0);
    EXPECT_EQ(result.candidateBandwidth[2], 0.0);
}

TEST(FindFormants, OddOrdersDiscardTheRealRoot) {
    const double fs = 10000.0;
    struct Case {
        double realRoot;  // inside the scanned range, or outside it (found through 1/x)
        std::vector<Pole> poles;
    };
    const std::vector<Case> cases = {
        {0.5, {{477, 160}}},
        {-0.9, {{600, 100}, {2000, 150}}},
        {3.0, {{900, 70}, {2400, 130}}},
        {-2.5, {{300, 50}, {1100, 80}, {3300, 210}}},
    };
    for (const Case& test : cases) {
        // The factor (z - realRoot) raises the even order 2n to 2n + 1, here 3, 5, 5 and 7. The
        // search must still report n factors, with no slot spent on the real root.
        const Poly c = Multiply({1.0, -test.realRoot}, FromPoles(test.poles, fs));
        FormantResult result;
        FormantWorkspace work;
        ASSERT_TRUE(FindFormants(OrderOf(c), 600.0, c, fs, result, work)) << test.realRoot;
        EXPECT_EQ(result.factorCount, static_cast<int>(test.poles.size())) << test.realRoot;
        ASSERT_EQ(result.candidateCount, static_cast<int>(test.poles.size())) << test.realRoot;
        // The poles of each case are listed by rising frequency, so index i matches the sorted
        // candidates directly.
        for (std::size_t i = 0; i < test.poles.size(); ++i) {
            // The real root is bisected to a relative 1e-4, which limits the deflation.
            EXPECT_NEAR(result.candidateFrequency[i], test.poles[i].hz, 1.0) << test.realRoot;
            EXPECT_NEAR(result.candidateBandwidth[i], test.poles[i].bandwidthHz, 2.0)
                << test.realRoot;
        }
    }
}

TEST(FindFormants, EqualFrequenciesKeepTheirOrderOfDiscovery) {
    // Two pairs of close positive real roots: no scan step separates them, so both come out as
    // quadratic factors with real roots, both at fs/2.
    const Poly c = Multiply(Multiply({1, -0.2}, {1, -0.21}), Multiply({1, -0.5}, {1, -0.51}));
    const double fs = 10000.0;
    FormantResult result;
    FormantWorkspace work;
    // Real roots close to zero mean very large bandwidths, so the limit is set high enough to let
    // both factors through.
    ASSERT_TRUE(FindFormants(4, 1e9, c, fs, result, work));
    ASSERT_EQ(result.factorCount, 2);
    ASSERT_EQ(result.candidateCount, 2);
    EXPECT_EQ(result.candidateFrequency[0], fs / 2);
    EXPECT_EQ(result.candidateFrequency[1], fs / 2);
    // Recomputing the bandwidths from p and q gives them in order of discovery. As the frequencies
    // tie exactly, the candidates match that order only if sorting leaves equal entries where they
    // were.
    const double first = FactorFrequencyBandwidth(result.p[0], result.q[0], fs).bandwidth;
    const double second = FactorFrequencyBandwidth(result.p[1], result.q[1], fs).bandwidth;
    // Guards the test itself: with nearly equal bandwidths a swapped pair could go unnoticed.
    ASSERT_GT(std::fabs(first - second), 1.0);
    EXPECT_EQ(result.candidateBandwidth[0], first);
    EXPECT_EQ(result.candidateBandwidth[1], second);
}

TEST(FindFormants, FactorsMultiplyBackToThePolynomial) {
    // Complex pairs of which one defeats the Bairstow iteration from (2, -1) within its 100
    // steps, so the shifted iteration has to find it: unshifted, with shift 1.0 and with
    // shift 0.5.
    const std::vector<Poly> cases = {
        {1, 5.2553383288259097, 13.844521703457142, 25.035323443926181, 34.071109462513711,
         35.2907706844207, 27.576059935430003, 15.983718852349627, 6.6230310295893826,
         1.7891911728468481, 0.24059272671898044},
        {1, 6.4155664760430291, 21.476481346546962, 48.819073908005763, 82.120521352167799,
         105.70979732389318, 105.29463216443898, 80.128156003514945, 44.940004627538329,
         17.335869953114369, 3.5972517903089645},
        {1, 10.334711445376882, 51.05908727189167, 160.14530388542167, 356.40515607144175,
         595.24788874077535, 769.16098587307056, 781.0397286898924, 626.25953279376847,
         394.58439569240704, 192.31303418280248, 70.313017769548935, 18.230982395871361,
         2.9999559615149662, 0.23622804049800694},
    };
    for (const Poly& c : cases) {
        FormantResult result;
        FormantWorkspace work;
        ASSERT_TRUE(FindFormants(OrderOf(c), 600.0, c, 10000.0, result, work)) << c.size();
        // Orders 10, 10 and 14 must split completely, into 5, 5 and 7 quadratics.
        ASSERT_EQ(result.factorCount, OrderOf(c) / 2);
        Poly product = {1.0};
        for (int f = 0; f < result.factorCount; ++f) {
            // Multiplication commutes, so the check does not depend on the order in which the
            // factors were found.
            product = Multiply(product, {1.0, -result.p[f], -result.q[f]});
        }
        // The iterations stop at a relative change of 1e-4, which bounds the accuracy.
        for (std::size_t i = 0; i < c.size(); ++i) {
            // The tolerance is relative for large coefficients and absolute for small ones: 769.16
            // may be off by 0.077, 0.2406 by 0.0001.
            EXPECT_NEAR(product[i], c[i], 1e-4 * std::max(1.0, std::fabs(c[i])))
                << c.size() << " " << i;
        }
    }
}

TEST(FindFormants, LowOrdersGiveNoCandidates) {
    FormantResult result;
    FormantWorkspace work;
    const Poly c = {1.0, -0.6};
    ASSERT_TRUE(FindFormants(1, 600.0, c, 10000.0, result, work));
    EXPECT_EQ(result.factorCount, 0);
    EXPECT_EQ(result.candidateCount, 0);
    // The order argument decides, not the length of c, which still holds two coefficients here.
    ASSERT_TRUE(FindFormants(0, 600.0, c, 10000.0, result, work));
    EXPECT_EQ(result.candidateCount, 0);
}

// The polynomial is z^14, with every root at zero, where the logarithm in the bandwidth formula
// has no finite value. How many factors are reported is left open; those that are must have finite
// p and q.
TEST(FindFormants, FlatPredictorOfSilenceGivesNoCandidates) {
    Poly c(15, 0.0);
    c[0] = 1.0;
    FormantResult result;
    FormantWorkspace work;
    ASSERT_TRUE(FindFormants(14, 600.0, c, 11025.0, result, work));
    EXPECT_EQ(result.candidateCount, 0);
    for (int f = 0; f < result.factorCount; ++f) {
        EXPECT_TRUE(std::isfinite(result.p[f]) && std::isfinite(result.q[f])) << f;
    }
}

TEST(FindFormants, UnfactorablePolynomialFails) {
    Poly c = FromPoles({{500, 60}, {1500, 90}}, 10000.0);
    // NaN fails every ordered comparison, so a convergence test on it cannot succeed. The search
    // has to give up and return false instead of iterating on.
    c[2] = std::numeric_limits<double>::quiet_NaN();
    FormantResult result;
    FormantWorkspace work;
    EXPECT_FALSE(FindFormants(4, 600.0, c, 10000.0, result, work));
}

TEST(FindFormants, ResultIsClearedByEveryCall) {
    const double fs = 10000.0;
    const Poly many = FromPoles({{500, 60}, {1500, 90}, {2500, 100}}, fs);
    const Poly one = PolePair(0.9, 0.5);
    FormantResult result;
    FormantWorkspace work;
    ASSERT_TRUE(FindFormants(6, 600.0, many, fs, result, work));
    ASSERT_EQ(result.candidateCount, 3);
    // Going from three candidates to one exposes leftovers: slots 1 and 2, and the second factor's
    // p, must be zero again and not keep the values of the first call.
    ASSERT_TRUE(FindFormants(2, 600.0, one, fs, result, work));
    EXPECT_EQ(result.candidateCount, 1);
    EXPECT_EQ(result.candidateFrequency[1], 0.0);
    EXPECT_EQ(result.candidateFrequency[2], 0.0);
    EXPECT_EQ(result.p[1], 0.0);
}

}  // namespace
}  // namespace larkspur
