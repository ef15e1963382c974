#include <gtest/gtest.h>

#include "analysis/pitch_track.h"

namespace larkspur {
namespace {

struct WindowCase {
    double rate;
    double windowMs;
    PitchRules rules;
    int fftSize;
    int windowLength;
    double finalMs;
    bool reduced;
};

TEST(PitchWindow, TransformSizeAndReductionRules) {
    const WindowCase cases[] = {
        {11025, 35, PitchRules::SpectrogramPane, 1024, 385, 35, false},
        {11025, 92.8, PitchRules::SpectrogramPane, 1024, 1023, 92.8, false},
        {11025, 100, PitchRules::SpectrogramPane, 2048, 1102, 100, false},
        {11025, 300, PitchRules::SpectrogramPane, 4096, 3307, 300, false},
        // 4410 samples is too long for the largest transform: 185 ms, 4079 samples.
        {22050, 200, PitchRules::SpectrogramPane, 4096, 4079, 185, true},
        {11025, 35, PitchRules::Tracing, 1024, 385, 35, false},
        // The tracing transform is always 1024 points: 50 ms at 22050 Hz becomes 46 ms.
        {22050, 50, PitchRules::Tracing, 1024, 1014, 46, true},
        {22050, 46.4, PitchRules::Tracing, 1024, 1023, 46.4, false},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.windowMs << " ms");
        const PitchWindow window = ChoosePitchWindow(c.rate, c.windowMs, c.rules);
        EXPECT_EQ(window.fftSize, c.fftSize);
        EXPECT_EQ(window.windowLength, c.windowLength);
        EXPECT_DOUBLE_EQ(window.windowMs, c.finalMs);
        EXPECT_EQ(window.reduced, c.reduced);
    }
}

TEST(PitchDeviation, NeighbourDifferencesOfTheDeviationOrMoreClearAFrame) {
    for (PitchRules rules : {PitchRules::SpectrogramPane, PitchRules::Tracing}) {
        // Frames 1 and 2 differ by 99.75 Hz (both kept); frames 3 and 4 by exactly 100 Hz.
        const std::vector<double> raw = {200, 200, 299.75, 299.75, 199.75, 199.75, 150};
        EXPECT_EQ(DeviationFilter(raw, 100, rules),
                  (std::vector<double>{0, 200, 299.75, 0, 0, 199.75, 0}));
    }
}

TEST(PitchDeviation, ShortTracksHaveOnlyZeroEnds) {
    EXPECT_EQ(DeviationFilter({120, 120}, 100, PitchRules::SpectrogramPane),
              (std::vector<double>{0, 0}));
    EXPECT_TRUE(DeviationFilter({}, 100, PitchRules::Tracing).empty());
}

TEST(PitchSmoothing, AverageOfThreeNonZeroValuesGoesToTheFirstPosition) {
    std::vector<double> track = {100, 101, 103, 110, 0, 120, 121, 125, 130};
    SmoothThreePoints(track);
    // i = 0: (100+101+103)/3 = 101.33 -> 101; i = 1: (101+103+110)/3 = 104.67 -> 104 (the
    // averages use the unsmoothed later values); i = 2, 3, 4: a zero in the window.
    // i = 5: (120+121+125)/3 = 122; the last three positions are never targets.
    EXPECT_EQ(track, (std::vector<double>{101, 104, 103, 110, 0, 122, 121, 125, 130}));
}

TEST(PitchThreshold, StepsAtOrBelowThePercentageOfTheLoudestAreUnvoiced) {
    std::vector<double> track = {100, 110, 120, 130};
    const std::vector<double> energy = {1000, 20, 20.5, 0};
    ApplyVoicingThreshold(track, energy, 2.0);  // threshold 20
    EXPECT_EQ(track, (std::vector<double>{100, 0, 120, 0}));

    std::vector<double> silent = {100, 110};
    ApplyVoicingThreshold(silent, {0, 0}, 2.0);
    EXPECT_EQ(silent, (std::vector<double>{0, 0}));
}

}  // namespace
}  // namespace larkspur
