/*
 * Runs ReadIntPrefix over a table of texts, one test per row, to fix how numbers are read from
 * text that may be malformed. Leading blanks and one sign are accepted, and reading stops at the
 * first character that does not fit.
 */
#include "document/number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace larkspur {
namespace {

struct IntCase {
    const char* text;
    std::int32_t value;
};

class ReadIntPrefixTest : public ::testing::TestWithParam<IntCase> {};

// Plain digits (the table's values) and everything atoi makes of other text read the same way.
TEST_P(ReadIntPrefixTest, ReadsTheLongestLeadingInteger) {
    EXPECT_EQ(ReadIntPrefix(GetParam().text), GetParam().value) << GetParam().text;
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Values past either 32-bit limit stick to that limit instead of wrapping. Text without a leading
// number gives 0, and so does "0x1f4", because only its first 0 is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadIntPrefixTest,
    ::testing::Values(IntCase{"0", 0}, IntCase{"1250", 1250}, IntCase{"007", 7},
                      IntCase{"2147483647", kMax}, IntCase{"2147483648", kMax},
                      IntCase{"99999999999999999999", kMax}, IntCase{"-2147483648", kMin},
                      IntCase{"-2147483649", kMin}, IntCase{"-99999999999999999999", kMin},
                      IntCase{"12abc", 12}, IntCase{"12.9", 12}, IntCase{"3,000", 3},
                      IntCase{"  42", 42}, IntCase{"\t-17", -17}, IntCase{"+8", 8}, IntCase{"", 0},
                      IntCase{"abc", 0}, IntCase{"-", 0}, IntCase{"- 5", 0}, IntCase{"0x1f4", 0}));

}  // namespace
}  // namespace larkspur
