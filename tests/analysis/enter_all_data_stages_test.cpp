#include <gtest/gtest.h>

#include "analysis/enter_all_data.h"

namespace larkspur {
namespace {

TEST(TraceSmoothing, OutliersAreJudgedOnTheValuesBeforeTheStage) {
    std::vector<int> track = {500, 520, 900, 530, 540, 541, 0, 0};
    RemoveOutliers(track, 6, 50);
    // 520: right neighbour 900 is 380 away; 900 and 530 likewise; 540: 530 is 10 away and 541
    // is 1 away. The first and last of the six stay; entries past n are not touched.
    EXPECT_EQ(track, (std::vector<int>{500, 0, 0, 0, 540, 541, 0, 0}));
}

TEST(TraceSmoothing, DifferenceOfExactlyTheThresholdIsAnOutlier) {
    std::vector<int> track = {1000, 1100, 1199, 1199};
    RemoveOutliers(track, 4, 100);
    EXPECT_EQ(track, (std::vector<int>{1000, 0, 1199, 1199}));
}

TEST(TraceSmoothing, GapsTakeTheNextValueToTheRightAndTrailingGapsStay) {
    std::vector<int> track = {0, 0, 700, 0, 710, 0, 0, 99};
    std::vector<int> marks(track.size(), 0);
    FillGapsFromRight(track, 7, &marks);
    EXPECT_EQ(track, (std::vector<int>{700, 700, 700, 710, 710, 0, 0, 99}));
    EXPECT_EQ(marks, (std::vector<int>{1, 1, 0, 1, 0, 1, 1, 0}));
}

TEST(TraceSmoothing, FourPointAverageRunsInPlaceOverTheMiddle) {
    std::vector<int> track = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 0, 0};
    MovingAverageFour(track, 10);
    // j = 4: (300+400+500+600)/4 = 450; j = 5: (400+450+600+700)/4 = 537 (537.5);
    // j = 6 stops at n-5 = 5 ... so only j = 4, 5 are smoothed.
    EXPECT_EQ(track, (std::vector<int>{100, 200, 300, 400, 450, 537, 700, 800, 900, 1000, 0, 0}));
}

TEST(TraceSmoothing, FourPointAverageCountsZerosAsNothing) {
    std::vector<int> track = {800, 800, 800, 800, 800, 800, 0, 0, 0, 0, 0};
    MovingAverageFour(track, 11);
    // j = 4: 800*4/4; j = 5: window 3..6 holds one zero: (800+800+800)/4 = 600; j = 6: window
    // 4..7 holds 800, 600 and zeros: 1400/4 = 350.
    EXPECT_EQ(track, (std::vector<int>{800, 800, 800, 800, 800, 600, 350, 0, 0, 0, 0}));
}

TEST(TraceSmoothing, ShortTracksAreNotAveraged) {
    std::vector<int> track = {1, 2, 30, 4, 50, 6, 70, 8};
    const std::vector<int> before = track;
    MovingAverageFour(track, 8);
    EXPECT_EQ(track, before);
}

TEST(TraceSmoothing, TenPointAverageRunsInPlace) {
    std::vector<int> track(12, 0);
    for (int i = 0; i < 12; ++i) track[static_cast<std::size_t>(i)] = 10 * i;
    MovingAverageTen(track, 12);
    // t = 5: (0+10+...+90)/10 = 45; t = 6: (10+20+30+40+45+60+70+80+90+100)/10 = 54 (54.5).
    EXPECT_EQ(track[5], 45);
    EXPECT_EQ(track[6], 54);
    EXPECT_EQ(track[4], 40);
    EXPECT_EQ(track[7], 70);
}

}  // namespace
}  // namespace larkspur
