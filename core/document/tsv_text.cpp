/*
 * Turns numbers into text and joins them into tab-separated lines in one growing string. Number
 * adders format first and then pass through AddText, so the separator rule sits in one place;
 * EndLine closes a line and makes the next field a first one.
 */
#include "document/tsv_text.h"

#include <charconv>

namespace larkspur {

std::string ShortestNumberText(double value) {
    if (value == 0) value = 0;  // no "-0"
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FixedNumberText(double value, int decimals) {
    if (value == 0) value = 0;
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

TsvText::TsvText(const std::string& header) {
    if (!header.empty()) text_ = header + "\n";
}

void TsvText::Separate() {
    // The tab goes before a field, not after it, so a line never ends in one.
    if (lineStarted_) text_ += '\t';
    lineStarted_ = true;
}

TsvText& TsvText::Add(double value) {
    return AddText(ShortestNumberText(value));
}

TsvText& TsvText::AddText(const std::string& text) {
    Separate();
    text_ += text;
    return *this;
}

TsvText& TsvText::AddFixed(double value, int decimals) {
    return AddText(FixedNumberText(value, decimals));
}

void TsvText::EndLine() {
    text_ += '\n';
    lineStarted_ = false;
}

}  // namespace larkspur
