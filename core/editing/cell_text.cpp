/*
 * Converts between a cell's number and its text. Formatting rounds to a whole number and groups
 * the digits; reading first rewrites the typed text into plain digits with a point, then converts
 * that. Decimals typed by the user are therefore read, though they are not displayed.
 */
#include "editing/cell_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace larkspur {

std::string FormatCellText(double value, std::string_view groupSeparator) {
    // NaN shows as 0; casting it to an integer below would be undefined.
    if (std::isnan(value)) value = 0;
    double rounded = std::round(value);  // halves away from zero
    // Just under the largest long long, about 9.22e18, so the cast is defined for huge values and
    // infinities.
    constexpr double kLimit = 9.2e18;
    if (rounded > kLimit) rounded = kLimit;
    if (rounded < -kLimit) rounded = -kLimit;
    const long long whole = static_cast<long long>(rounded);
    const bool negative = whole < 0;
    // Negating as unsigned avoids signed overflow. The sign comes from the rounded integer, so
    // -0.4 shows as "0".
    std::string digits = std::to_string(negative ? -static_cast<unsigned long long>(whole)
                                                 : static_cast<unsigned long long>(whole));
    std::string text;
    if (negative) text.push_back('-');
    const std::size_t length = digits.size();
    for (std::size_t i = 0; i < length; ++i) {
        // A separator goes in where the digits left are a multiple of three: in "1235" that is at
        // i = 1, giving "1,235". The test i > 0 keeps "123" from starting with one.
        if (i > 0 && (length - i) % 3 == 0) text.append(groupSeparator);
        text.push_back(digits[i]);
    }
    return text;
}

namespace {

bool StartsWith(std::string_view text, std::size_t at, std::string_view part) {
    // An empty part must not match: it would advance the reading loop by nothing and never end.
    return !part.empty() && text.substr(at, part.size()) == part;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

double ReadCellText(std::string_view text, const NumberFormat& format) {
    // Rewrite the leading numeric part in the C form, then convert it.
    std::string number;
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool seenDigit = false;
    bool seenDecimal = false;
    bool seenSign = false;
    bool negative = false;
    // The order of the tests matters: if both separators are the same text, its first occurrence
    // counts as the decimal one. With "." for groups and "," for decimals, "1.234,5" becomes
    // "1234.5".
    while (at < text.size()) {
        if (StartsWith(text, at, format.currencySymbol)) {
            at += format.currencySymbol.size();
        } else if (!seenDecimal && StartsWith(text, at, format.decimalSeparator)) {
            number.push_back('.');
            seenDecimal = true;
            at += format.decimalSeparator.size();
        } else if (seenDigit && !seenDecimal && StartsWith(text, at, format.groupSeparator)) {
            at += format.groupSeparator.size();
        } else if (IsDigit(text[at])) {
            number.push_back(text[at++]);
            seenDigit = true;
        } else if (!seenDigit && !seenDecimal && !seenSign &&
                   (text[at] == '-' || text[at] == '+')) {
            // One sign is taken, and only before any digit or decimal separator, so "5-3" reads as
            // 5. It is kept out of the number because from_chars accepts no plus.
            negative = text[at++] == '-';
            seenSign = true;
        } else {
            break;
        }
    }
    if (!seenDigit) return 0;
    // from_chars, unlike strtod, does not depend on the process's C locale.
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars leaves the value untouched in this case, so without this line a number too large
    // for a double would read as 0.
    if (result.ec == std::errc::result_out_of_range) {
        value = std::numeric_limits<double>::max();
    }
    return negative ? -value : value;
}

}  // namespace larkspur
