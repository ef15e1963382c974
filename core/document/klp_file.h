#pragma once
// Klatt parameter files (.klp): constant parameters as "SYM<TAB>VALUE" lines, then a line
// "__varied_params__", a header "msec<TAB>SYM<TAB>..." (a last column "notes" may hold free
// text) and one row per update interval.

#include <string>
#include <string_view>
#include <vector>

#include "document/table_import.h"

namespace larkspur {

class CLarkspurDoc;

// Whether the text looks like a Klatt parameter file: its first line that is not empty is a
// known symbol and a number, or the text holds the "__varied_params__" line. Throws nothing
// beyond std::bad_alloc.
bool IsKlattParameterText(std::string_view text);

// The table of a Klatt parameter file in this program's units, with defaults from
// `parameters` for what the file does not give. Throws TableFormatError for a text that cannot
// be read as one.
TableImport ReadKlattParameterText(std::string_view text, const ParameterSet& parameters);

struct KlattParameterText {
    std::string text;
    std::vector<std::string> notes;  // what the file cannot hold
};

// The document's table as a Klatt parameter file: the parameters that never change as
// constants, the others as varied columns. Throws nothing beyond std::bad_alloc.
KlattParameterText WriteKlattParameterText(const CLarkspurDoc& doc);

}  // namespace larkspur
