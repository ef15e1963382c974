#pragma once
// Numbers written for other programs' files: as few decimals as show the value to the given
// precision ("100", "100.5", "37.1234"), and numbers read back from a field of such a file.

#include <optional>
#include <string>
#include <string_view>

namespace larkspur {

// The value rounded to `decimals` places, without trailing zeros or a trailing point.
std::string DecimalText(double value, int decimals);

// The number a whole field holds (spaces around it allowed); nothing when it is not a decimal
// number or is not finite.
std::optional<double> FieldNumber(std::string_view field);

// The field without spaces, tabs or carriage returns around it.
std::string_view TrimField(std::string_view field);

}  // namespace larkspur
