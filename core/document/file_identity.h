#pragma once
// Whether two file names reach the same file, so that a command can refuse to write over a file
// it reads.

#include <string>

namespace larkspur {

// True when both names reach the same file: compared by identity on disk when both exist
// (links included), by their resolved absolute paths otherwise. Throws nothing beyond
// std::bad_alloc.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace larkspur
