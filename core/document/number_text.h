#pragma once
// Reading numbers from file text the way the C library's atoi/atof do: leading white space, an
// optional sign, the longest numeric prefix; text with no number reads as 0.
//
// Threads: pure functions; any thread, any number at once. Throws: nothing but std::bad_alloc where
// text is made.

#include <cstdint>
#include <string_view>

namespace larkspur {

std::int32_t ReadIntPrefix(std::string_view text);
double ReadDoublePrefix(std::string_view text);
// True when the whole text, white space around it aside, is one decimal number: an optional
// sign, digits with an optional fraction and exponent ("205.5", "-3", "1e3"). "abc", "0x1f4",
// "12abc", "inf" and an empty text are not.
bool IsDecimalNumber(std::string_view text);

}  // namespace larkspur
