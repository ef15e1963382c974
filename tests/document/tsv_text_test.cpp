#include "document/tsv_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace larkspur {
namespace {

struct NumberCase {
    double value;
    int decimals;
    const char* shortest;
    const char* fixed;
};

// Every form a table of analysis values holds: zero of both signs, fractions that round, the
// extremes of a double and values too large for a short buffer.
const NumberCase kNumbers[] = {
    {0.0, 3, "0", "0.000"},
    {-0.0, 3, "0", "0.000"},
    {-0.0004, 3, "-4e-04", "-0.000"},
    {1.0005, 3, "1.0005", "1.000"},
    {12.3456, 3, "12.3456", "12.346"},
    {-35.25, 1, "-35.25", "-35.2"},
    {440, 0, "440", "440"},
    {0.1, 20, "0.1", "0.10000000000000000555"},
    {1e22, 3, "1e+22", "10000000000000000000000.000"},
    {5e-324, 3, "5e-324", "0.000"},
    {std::numeric_limits<double>::infinity(), 3, "inf", "inf"},
};

// A fixed form of `decimals` decimals made on its own, with all the room a double can need.
std::string FixedReference(double value, int decimals) {
    char buffer[400];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value,
                                             std::chars_format::fixed, decimals)
                                   .ptr);
}

TEST(TsvText, NumbersTakeTheShortestAndTheFixedForm) {
    for (const NumberCase& c : kNumbers) {
        EXPECT_EQ(ShortestNumberText(c.value), c.shortest) << c.value;
        EXPECT_EQ(FixedNumberText(c.value, c.decimals), c.fixed) << c.value;
    }
}

// The largest doubles have 309 digits before the point: they are written whole, not cut.
TEST(TsvText, TheLargestValuesAreWrittenWhole) {
    for (const double value : {1e70, -1e200, std::numeric_limits<double>::max()}) {
        const std::string fixed = FixedNumberText(value, 3);
        EXPECT_EQ(fixed, FixedReference(value, 3));
        EXPECT_EQ(std::stod(fixed), value);
        TsvText text("");
        text.AddFixed(value, 3).Add(value);
        EXPECT_EQ(text.Text(), fixed + "\t" + ShortestNumberText(value));
    }
}

// Lines of every kind of value read back as the values in their own forms, tab between values
// and a line end after each line.
TEST(TsvText, LinesHoldTheValuesInTheirForms) {
    TsvText text("a\tb\tc");
    std::string expected = "a\tb\tc\n";
    for (const NumberCase& c : kNumbers) {
        text.Add(c.value).AddFixed(c.value, c.decimals).AddText("x");
        text.EndLine();
        expected += std::string(c.shortest) + "\t" + c.fixed + "\tx\n";
    }
    text.EndLine();
    expected += "\n";
    EXPECT_EQ(text.Text(), expected);
    EXPECT_EQ(TsvText("").Text(), "");
}

// The fixed form of every kind of value an analysis table holds is the exactly rounded one:
// levels and frequencies of every size, both signs, values a hair either side of a rounding
// step, exact ties (rounded to the even digit), the largest values formatted the quick way and
// the smallest beyond it, with 0 to 6 decimals.
TEST(TsvText, FixedFormsAreTheExactlyRoundedDecimals) {
    std::vector<double> values = {0.0625,
                                  0.1875,
                                  2.5,
                                  3.5,
                                  -2.5,
                                  0.0005,
                                  0.0015,
                                  1.0005,
                                  -0.0005,
                                  99999999999999.99,
                                  1e14,
                                  -1e14,
                                  4503599627370495.5,
                                  0.49999999999999994,
                                  1e-300,
                                  -1e-300};
    std::uint64_t state = 12345;
    const auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
    };
    for (int i = 0; i < 20000; ++i) {
        const double magnitude = std::pow(10.0, -6 + 21 * next());
        const double value = (next() < 0.5 ? -1 : 1) * magnitude * next();
        values.push_back(value);
        values.push_back(std::nextafter(value, 1e300));
        // A step of 1/1000 apart from a value of three decimals, and a tie half-way between.
        const double stepped = std::round(value * 1000) / 1000;
        values.push_back(stepped);
        values.push_back(stepped + 0.0005);
        values.push_back(std::nextafter(stepped + 0.0005, -1e300));
    }
    for (int k = 0; k < 64; ++k) values.push_back(k / 16.0 + 1.0 / 32);  // ties in binary
    // The values in a row of their own, huge and non-finite ones among them.
    values.insert(values.begin() + 100, {1e300, -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::quiet_NaN(), -0.0});
    for (int decimals = 0; decimals <= 6; ++decimals) {
        TsvText row("");
        row.AddText("x").AddFixedValues(values, decimals).EndLine();
        row.AddFixedValues(std::span(values).first(3), decimals).EndLine();
        std::string expected = "x";
        for (const double value : values) {
            expected += "\t" + FixedReference(value == 0 ? 0.0 : value, decimals);
        }
        expected += "\n";
        for (std::size_t i = 0; i < 3; ++i) {
            expected += (i > 0 ? "\t" : "") + FixedReference(values[i], decimals);
        }
        ASSERT_EQ(row.Text(), expected + "\n") << decimals << " decimals";
    }
    int compared = 0;
    for (const double value : values) {
        for (int decimals = 0; decimals <= 6; ++decimals) {
            const std::string expected =
                value == 0 ? FixedReference(0.0, decimals) : FixedReference(value, decimals);
            ASSERT_EQ(FixedNumberText(value, decimals), expected)
                << std::hexfloat << value << " with " << decimals << " decimals";
            TsvText text("");
            text.AddFixed(value, decimals);
            ASSERT_EQ(text.Text(), expected);
            ++compared;
        }
    }
    EXPECT_GT(compared, 700000);
}

}  // namespace
}  // namespace larkspur
