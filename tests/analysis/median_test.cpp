/*
 * Runs MedianInPlace over a table of small vectors, checking the returned value and that the
 * elements survive the call as a reordering.
 */
#include "common/median.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace larkspur {
namespace {

TEST(Median, MiddleValueAndTheUpperOfTwoMiddleOnes) {
    struct Case {
        const char* what;
        std::vector<double> values;
        double median;
    };
    // The expected value is the sorted element at index n / 2, without averaging: 10, 20, 30, 40
    // give index 2, so 30.
    const Case cases[] = {
        {"empty", {}, 0},
        {"one", {7}, 7},
        {"odd count, unsorted", {9, -1, 4, 100, 3}, 4},
        {"even count gives the upper middle", {1, 2, 3, 4}, 3},
        {"even count, unsorted", {40, 10, 30, 20}, 30},
        {"repeated values", {5, 5, 1, 5, 9, 9}, 5},
        {"two", {2, 1}, 2},
    };
    for (const Case& c : cases) {
        std::vector<double> values = c.values;
        EXPECT_EQ(MedianInPlace(values), c.median) << c.what;
        EXPECT_TRUE(std::is_permutation(values.begin(), values.end(), c.values.begin()))
            << c.what << ": only reordered";
    }
}

}  // namespace
}  // namespace larkspur
