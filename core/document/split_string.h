#pragma once
// The text splitting every reader of lines and TAB-separated values uses.
//
// Threads: pure functions; any thread, any number at once. Throws: std::bad_alloc at most.

#include <string>
#include <string_view>
#include <vector>

namespace larkspur {

// Splits at every delimiter: the parts before each delimiter are elements (empty ones too);
// what follows the last delimiter is an element only when it is not empty. Returns the count.
int SplitString(std::vector<std::string>& parts, std::string_view text, std::string_view delimiter);
std::vector<std::string> SplitString(std::string_view text, std::string_view delimiter);

}  // namespace larkspur
