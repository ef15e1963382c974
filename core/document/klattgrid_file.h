#pragma once
// Praat KlattGrid text files (long or short text format): the table's tracks as tier points,
// and a KlattGrid's tiers sampled at the table's interval.

#include <string>
#include <string_view>
#include <vector>

#include "document/table_import.h"

namespace larkspur {

class CLarkspurDoc;

// Whether the text starts as a Praat text file of a KlattGrid.
bool IsKlattGridText(std::string_view text);

// The KlattGrid's tiers sampled every intervalMs from its start, in this program's units, with
// defaults from `parameters` for tiers without points. Throws TableFormatError for a text that
// cannot be read as one.
TableImport ReadKlattGridText(std::string_view text, const ParameterSet& parameters,
                              int intervalMs);

struct KlattGridText {
    std::string text;
    std::vector<std::string> notes;  // what a KlattGrid cannot hold
};

// The document's table as a KlattGrid in Praat's long text format, a point per column on every
// tier whose row changes (one point otherwise), followed by the method and the rate (which
// Praat does not read). Throws nothing beyond std::bad_alloc.
KlattGridText WriteKlattGridText(const CLarkspurDoc& doc);

}  // namespace larkspur
