/*
 * Pins the parameter table that the synthesizer starts from, along with the helpers that query it.
 * Read-only checks look at the factory table directly, while tests that alter a row work on their
 * own copy, so no test depends on another or on their order. Indices such as kF0 select rows, and
 * kClassicParameterCount divides the classic rows from the extended ones that run up to
 * kParameterCount.
 */
#include "synthesis/parameter_set.h"

#include <gtest/gtest.h>

namespace larkspur {
namespace {

TEST(ParameterSet, FactoryTableShowsThirtyOneLowBandParameters) {
    const ParameterSet& table = FactoryParameters();
    EXPECT_EQ(CountShown(table), 31);
    EXPECT_FALSE(AnyHighBandShown(table));
    EXPECT_EQ(table[kAtu].maximum, 87);
    EXPECT_EQ(table[kAtu].description,
              " atu = Amplitude of breathiness in voicing in dB (0 - 70) ");
    EXPECT_EQ(table[kF6].defaultValue, 4990);
    EXPECT_EQ(table[kGain].symbol, "gain");
}

TEST(ParameterSet, HighBandIsTheTwelveSixthToEighthParameters) {
    int count = 0;
    for (int i = 0; i < kParameterCount; ++i) count += IsHighBand(i) ? 1 : 0;
    // Only the total is checked here, so swapping one high-band row for another would still pass.
    EXPECT_EQ(count, 12);
    ParameterSet table = FactoryParameters();
    table[kA7f].shown = true;
    EXPECT_TRUE(AnyHighBandShown(table));
}

TEST(ParameterSet, F0IsHeldInTenthsOfAHertz) {
    struct Case {
        double hz;
        double units;
    };
    // One hertz is ten units, so 123.4 Hz is 1234. The 0.05 Hz case gives 0.5 units, which fails
    // if either conversion rounds to whole units.
    for (const Case& c : {Case{100, 1000}, Case{123.4, 1234}, Case{0, 0}, Case{0.05, 0.5}}) {
        EXPECT_DOUBLE_EQ(F0UnitsFromHz(c.hz), c.units) << c.hz;
        EXPECT_DOUBLE_EQ(F0HzFromUnits(c.units), c.hz) << c.units;
    }
    // The factory f0 row: 100 Hz by default, at most 500 Hz.
    EXPECT_EQ(F0HzFromUnits(FactoryParameters()[kF0].defaultValue), 100);
    EXPECT_EQ(F0HzFromUnits(FactoryParameters()[kF0].maximum), 500);
}

TEST(ParameterSet, LookupsExactAndByFirstFourCharacters) {
    EXPECT_EQ(FindParameterExact("b1f"), kB1f);
    // Exact lookup is case-sensitive and reports a miss as -1, whereas the prefix lookup reports
    // one as nullopt.
    EXPECT_EQ(FindParameterExact("B1F"), -1);
    // Only the first four characters count, so "skewness" is looked up as "skew".
    EXPECT_EQ(FindParameterByPrefix("skewness"), std::optional<int>(kSkew));
    EXPECT_EQ(FindParameterByPrefix("f1"), std::optional<int>(kF1));
    EXPECT_EQ(FindParameterByPrefix("atv"), std::nullopt);
    EXPECT_EQ(LimitsDialogResetParameters()[kOq].defaultValue, 0);
    EXPECT_EQ(LimitsDialogResetParameters()[kApv].defaultValue, 60);
}

// The ten voice-quality rows follow the classic 48: hidden, their defaults inside their limits
// (the tracheal pole and zero coincide, so the pair is left out), each found by both lookups
// under its own index, and any change to one of their records seen by ExtendedRecordsAreFactory.
TEST(ParameterSet, TheExtendedRowsFollowTheClassicOnesHiddenAndNeutral) {
    const ParameterSet& table = FactoryParameters();
    EXPECT_EQ(table[kClassicParameterCount - 1].symbol, "gain");
    const char* symbols[] = {"ss", "sq", "fl", "di", "ftp", "btp", "ftz", "btz", "df1", "db1"};
    // The symbols array is indexed by r - kClassicParameterCount, so a new extended row needs its
    // name added there, in table order, or the read runs past the end.
    for (int r = kClassicParameterCount; r < kParameterCount; ++r) {
        const ParameterInfo& p = table[r];
        SCOPED_TRACE(p.symbol);
        EXPECT_TRUE(IsExtendedParameter(r));
        EXPECT_EQ(p.symbol, symbols[r - kClassicParameterCount]);
        EXPECT_FALSE(p.shown);
        EXPECT_LE(p.minimum, p.defaultValue);
        EXPECT_LE(p.defaultValue, p.maximum);
        EXPECT_EQ(p.description.find(" " + p.symbol + " = "), 0u);
        EXPECT_EQ(FindParameterExact(p.symbol), r);
        EXPECT_EQ(FindParameterByPrefix(p.symbol), std::optional<int>(r));
        EXPECT_FALSE(IsHighBand(r));
    }
    EXPECT_FALSE(IsExtendedParameter(kGain));
    // kParameterCount is one past the last row, so the range test must exclude it.
    EXPECT_FALSE(IsExtendedParameter(kParameterCount));
    EXPECT_EQ(table[kFtp].defaultValue, table[kFtz].defaultValue);
    EXPECT_EQ(table[kBtp].defaultValue, table[kBtz].defaultValue);
    EXPECT_EQ(CountShown(table), 31);

    EXPECT_TRUE(ExtendedRecordsAreFactory(table));
    ParameterSet classicChanged = table;
    classicChanged[kF1].maximum = 1200;
    EXPECT_TRUE(ExtendedRecordsAreFactory(classicChanged));
    // The unary plus turns each lambda into a plain function pointer; without it the list elements
    // would have different types and the loop would not compile.
    for (void (*change)(ParameterInfo&) :
         {+[](ParameterInfo& p) { p.shown = true; }, +[](ParameterInfo& p) { p.minimum -= 1; },
          +[](ParameterInfo& p) { p.maximum += 1; }, +[](ParameterInfo& p) { p.defaultValue += 1; },
          +[](ParameterInfo& p) { p.description += "x"; },
          +[](ParameterInfo& p) { p.rowColour = 0; }}) {
        for (int r = kClassicParameterCount; r < kParameterCount; ++r) {
            // A fresh copy for each pairing leaves exactly one field of one row changed. Setting
            // rowColour to 0 counts as a change only while the row's factory colour is not 0.
            ParameterSet changed = table;
            change(changed[r]);
            EXPECT_FALSE(ExtendedRecordsAreFactory(changed)) << r;
        }
    }
}

}  // namespace
}  // namespace larkspur
