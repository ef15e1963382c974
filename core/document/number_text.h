#pragma once
// Reading numbers from file text the way the C library's atoi/atof do: leading white space, an
// optional sign, the longest numeric prefix; text with no number reads as 0.

#include <cstdint>
#include <string_view>

namespace larkspur {

std::int32_t ReadIntPrefix(std::string_view text);
double ReadDoublePrefix(std::string_view text);

}  // namespace larkspur
