/*
 * Checks the two lookups that the synthesizer takes its amplitudes and glottal pulse shapes from.
 * Decibel values give exact zero up to 12 and outside the table, and a nearly doubled amplitude
 * for each 6 dB above that. Pulse shapes follow 1920000 / n² in whole numbers, apart from a fixed
 * set of entries.
 */
#include "synthesis/klatt_tables.h"

#include <gtest/gtest.h>

namespace larkspur {
namespace {

TEST(DecibelTable, IsZeroUpToTwelveAndLinearAboveIt) {
    for (int db = 0; db <= 12; ++db) EXPECT_EQ(DecibelToLinear(db), 0.0) << db;
    EXPECT_DOUBLE_EQ(DecibelToLinear(13), 0.006);
    EXPECT_DOUBLE_EQ(DecibelToLinear(57), 1.024);
    EXPECT_DOUBLE_EQ(DecibelToLinear(60), 1.438);
    EXPECT_DOUBLE_EQ(DecibelToLinear(87), 32.767);
    // Every 6 dB roughly doubles the amplitude.
    for (int db = 19; db + 6 <= 87; ++db) {
        const double ratio = DecibelToLinear(db + 6) / DecibelToLinear(db);
        EXPECT_NEAR(ratio, 2.0, 0.15) << db;
    }
}

TEST(DecibelTable, ValuesOutsideTheTableAreSilent) {
    for (long long db : {-1LL, -87LL, 88LL, 1000LL, -2147483648LL, 2147483647LL}) {
        EXPECT_EQ(DecibelToLinear(db), 0.0) << db;
    }
}

TEST(PulseShapeTable, FollowsTheInverseSquareRuleWithItsExceptions) {
    EXPECT_EQ(PulseShape(40), 1200);
    EXPECT_EQ(PulseShape(41), 1142);
    EXPECT_EQ(PulseShape(80), 300);
    EXPECT_EQ(PulseShape(263), 27);
    const struct {
        int openLength;
        int value;
    } exceptions[] = {{187, 55}, {196, 50}, {197, 50}, {198, 49}, {217, 41}, {253, 30}};
    // The rule truncates: for 187 it gives 1920000 / 34969 = 54, but the table holds 55.
    for (const auto& e : exceptions) EXPECT_EQ(PulseShape(e.openLength), e.value) << e.openLength;
    // Neighbours of the exceptions keep the rule.
    for (int n : {186, 188, 200, 216, 218, 252, 254}) {
        EXPECT_EQ(PulseShape(n), 1920000 / (n * n)) << n;
    }
    // Counting over the full range also catches a changed entry that is not listed above.
    int differing = 0;
    for (int n = kShortestOpenLength; n <= kLongestOpenLength; ++n) {
        if (PulseShape(n) != 1920000 / (n * n)) ++differing;
    }
    EXPECT_EQ(differing, 21);
}

}  // namespace
}  // namespace larkspur
