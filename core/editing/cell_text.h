#pragma once
// A cell's displayed text and the reading of what the user types, in the user's number format.
// The desktop application passes its locale's separators; the core knows no locale.
//
// Threads: pure functions of the values and format given; any thread, any number at once. Throws:
// std::bad_alloc at most.

#include <string>
#include <string_view>

namespace larkspur {

struct NumberFormat {
    std::string groupSeparator = ",";
    std::string decimalSeparator = ".";
    std::string currencySymbol;  // ignored when reading typed text; empty for none
};

// The value with no decimals (rounded to nearest, halves away from zero), digits grouped in
// threes: 1234.5 shows as "1,235" with "," as the group separator.
std::string FormatCellText(double value, std::string_view groupSeparator);

// Reads typed text as a number: group separators and the currency symbol are ignored, the
// decimal separator is accepted, and the number is the longest leading numeric part after
// optional white space and sign. Text that starts with no number reads as 0.
double ReadCellText(std::string_view text, const NumberFormat& format);

}  // namespace larkspur
