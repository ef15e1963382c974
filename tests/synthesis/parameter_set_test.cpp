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
    EXPECT_EQ(FindParameterExact("B1F"), -1);
    EXPECT_EQ(FindParameterByPrefix("skewness"), std::optional<int>(kSkew));
    EXPECT_EQ(FindParameterByPrefix("f1"), std::optional<int>(kF1));
    EXPECT_EQ(FindParameterByPrefix("atv"), std::nullopt);
    EXPECT_EQ(LimitsDialogResetParameters()[kOq].defaultValue, 0);
    EXPECT_EQ(LimitsDialogResetParameters()[kApv].defaultValue, 60);
}

}  // namespace
}  // namespace larkspur
