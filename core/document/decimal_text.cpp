/*
 * Writes doubles as short decimal text and reads them back strictly from a trimmed field. Both
 * ways use the charconv functions, which ignore the locale, so the decimal sign is always a point.
 */
#include "document/decimal_text.h"

#include <charconv>
#include <cmath>

#include "document/number_text.h"

namespace larkspur {

std::string DecimalText(double value, int decimals) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    // Without a point the zeros are digits: 100 at 0 decimals must not become 1.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // -0.04 at 1 decimal gives -0.0, which the trimming leaves as -0.
    if (text == "-0") text = "0";
    return text;
}

std::string_view TrimField(std::string_view field) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!field.empty() && space(field.front())) field.remove_prefix(1);
    while (!field.empty() && space(field.back())) field.remove_suffix(1);
    return field;
}

std::optional<double> FieldNumber(std::string_view field) {
    field = TrimField(field);
    if (!IsDecimalNumber(field)) return std::nullopt;
    // from_chars does not accept a leading plus.
    if (field.front() == '+') field.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops at the first character it cannot use, so leftover text is refused here, as
    // is a number out of range.
    if (result.ec != std::errc() || result.ptr != field.data() + field.size()) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace larkspur
