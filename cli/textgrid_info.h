#pragma once
// larkspur-cli info FILE.TextGrid: the TextGrid's time span and one line per tier.

#include <string>

namespace larkspur::cli {

// Reads the TextGrid and prints its key: value lines. Throws InputError naming the file and
// the reason when it cannot be read.
void PrintTextGridInfo(const std::string& path);

}  // namespace larkspur::cli
