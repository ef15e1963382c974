#include "document/tsv_text.h"

#include <charconv>

namespace larkspur {

namespace {

// Room for any double in either form: the shortest form needs at most 24 characters, and a
// fixed form of a finite double at most 309 digits, a sign, a point and the decimals.
constexpr std::size_t kShortestRoom = 32;
// Fixed forms with up to this many decimals are formatted on the stack.
constexpr int kMostInlineDecimals = 20;
constexpr std::size_t FixedRoom(int decimals) {
    return 320 + static_cast<std::size_t>(decimals > 0 ? decimals : 0);
}

// Writes value at `at` (room for kShortestRoom characters) and returns the end.
char* ToShortestChars(char* at, double value) {
    if (value == 0) value = 0;  // no "-0"
    return std::to_chars(at, at + kShortestRoom, value).ptr;
}

char* ToFixedChars(char* at, std::size_t room, double value, int decimals) {
    if (value == 0) value = 0;
    return std::to_chars(at, at + room, value, std::chars_format::fixed, decimals).ptr;
}

}  // namespace

std::string ShortestNumberText(double value) {
    char buffer[kShortestRoom];
    return std::string(buffer, ToShortestChars(buffer, value));
}

std::string FixedNumberText(double value, int decimals) {
    std::string text(FixedRoom(decimals), '\0');
    text.resize(static_cast<std::size_t>(ToFixedChars(text.data(), text.size(), value, decimals) -
                                         text.data()));
    return text;
}

TsvText::TsvText(const std::string& header) {
    if (!header.empty()) text_ = header + "\n";
}

void TsvText::Separate() {
    if (lineStarted_) text_ += '\t';
    lineStarted_ = true;
}

// The number is formatted into a buffer on the stack and appended: a spectrogram is hundreds of
// thousands of values, and none of them makes a string of its own.
TsvText& TsvText::Add(double value) {
    char buffer[kShortestRoom];
    Append(buffer, ToShortestChars(buffer, value));
    return *this;
}

void TsvText::Append(const char* begin, const char* end) {
    Separate();
    text_.append(begin, end);
}

TsvText& TsvText::AddText(const std::string& text) {
    Separate();
    text_ += text;
    return *this;
}

TsvText& TsvText::AddFixed(double value, int decimals) {
    if (decimals > kMostInlineDecimals) return AddText(FixedNumberText(value, decimals));
    char buffer[FixedRoom(kMostInlineDecimals)];
    Append(buffer, ToFixedChars(buffer, sizeof buffer, value, decimals));
    return *this;
}

void TsvText::EndLine() {
    text_ += '\n';
    lineStarted_ = false;
}

}  // namespace larkspur
