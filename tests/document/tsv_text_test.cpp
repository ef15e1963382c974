#include "document/tsv_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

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

}  // namespace
}  // namespace larkspur
