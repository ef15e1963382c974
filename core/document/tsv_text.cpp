#include "document/tsv_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace larkspur {

namespace {

// Room for any double in either form: the shortest form needs at most 24 characters, and a
// fixed form of a finite double at most 309 digits, a sign, a point and the decimals.
constexpr std::size_t kShortestRoom = 32;
constexpr char kTab = '\t';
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

// The fixed form the quick way, for the few decimals and moderate values analysis tables hold:
// the value is m * 2^-shift with a 53-bit m, so m * 10^decimals is exact in 64 bits and its
// rounding to a whole number (half to even, on the exact value) gives the decimals
// std::to_chars gives. Returns null for a value it does not take.
constexpr int kMostQuickDecimals = 3;
constexpr double kQuickLimit = 1e14;  // times 10^3 stays below 2^63
constexpr std::uint64_t kPowersOfTen[kMostQuickDecimals + 1] = {1, 10, 100, 1000};

// value * 10^decimals, rounded half to even, for 0 <= value < kQuickLimit.
std::uint64_t ScaledAndRounded(double value, int decimals) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    int exponent = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (exponent == 0) {
        exponent = 1;  // subnormal
    } else {
        mantissa |= std::uint64_t{1} << 52;
    }
    const int shift = 1075 - exponent;  // value = mantissa * 2^-shift
    const std::uint64_t product = mantissa * kPowersOfTen[decimals];
    if (shift <= 0) return product << -shift;  // a whole number below the limit: exact
    if (shift >= 64) return 0;                 // below half a unit of the last decimal
    std::uint64_t whole = product >> shift;
    const std::uint64_t rest = product & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && whole % 2 == 1)) ++whole;
    return whole;
}

bool TakesQuickFixed(double value, int decimals) {
    return decimals >= 0 && decimals <= kMostQuickDecimals && std::fabs(value) < kQuickLimit;
}

// "00" to "99".
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The quick fixed form of a value TakesQuickFixed takes, at `at`; returns the end.
char* WriteQuickFixed(char* at, double value, int decimals) {
    std::uint64_t whole = ScaledAndRounded(std::fabs(value), decimals);
    char digits[24];
    char* const end = digits + sizeof digits;
    char* first = end;
    while (whole >= 100) {
        first -= 2;
        std::memcpy(first, &kDigitPairs[2 * (whole % 100)], 2);
        whole /= 100;
    }
    if (whole >= 10) {
        first -= 2;
        std::memcpy(first, &kDigitPairs[2 * whole], 2);
    } else {
        *--first = static_cast<char>('0' + whole);
    }
    while (end - first <= decimals) *--first = '0';  // at least one digit before the point
    if (std::signbit(value)) *at++ = '-';
    const std::size_t before = static_cast<std::size_t>(end - first - decimals);
    std::memcpy(at, first, before);
    at += before;
    if (decimals > 0) {
        *at++ = '.';
        std::memcpy(at, end - decimals, static_cast<std::size_t>(decimals));
        at += decimals;
    }
    return at;
}

char* ToFixedChars(char* at, std::size_t room, double value, int decimals) {
    if (value == 0) value = 0;
    if (TakesQuickFixed(value, decimals)) return WriteQuickFixed(at, value, decimals);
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
    if (lineStarted_) text_ += kTab;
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

TsvText& TsvText::AddFixedValues(std::span<const double> values, int decimals) {
    // Each value goes straight into room made for all of them: a tab, a sign and at most 17
    // digits and a point for a value the quick form takes.
    constexpr std::size_t kQuickRoom = 20 + kMostQuickDecimals;
    std::size_t i = 0;
    while (i < values.size()) {
        const std::size_t start = text_.size();
        text_.resize(start + (values.size() - i) * kQuickRoom);
        char* at = text_.data() + start;
        for (; i < values.size(); ++i) {
            const double value = values[i] == 0 ? 0 : values[i];
            if (!TakesQuickFixed(value, decimals)) break;
            if (lineStarted_) *at++ = kTab;
            lineStarted_ = true;
            at = WriteQuickFixed(at, value, decimals);
        }
        text_.resize(static_cast<std::size_t>(at - text_.data()));
        if (i < values.size()) AddFixed(values[i++], decimals);
    }
    return *this;
}

void TsvText::EndLine() {
    text_ += '\n';
    lineStarted_ = false;
}

}  // namespace larkspur
