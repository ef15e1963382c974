#pragma once
// Tab-separated tables of numbers for the analysis commands, saved the batch tool's way.

#include <string>

#include "document/tsv_text.h"

namespace larkspur::cli {

using larkspur::TsvText;

// Writes the text to path, never leaving a partial file; InputError when it can't.
void SaveTsv(const std::string& path, const std::string& text);

}  // namespace larkspur::cli
