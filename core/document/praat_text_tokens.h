#pragma once
// The values of a file in Praat's text formats, in order: quoted strings, numbers and the
// <exists>/<absent> flags. The long format's names ("xmin =", "intervals [2]:", "item []:")
// only label the values and are skipped, so the long and the short format give the same tokens.
// A "!" starts a comment that runs to the end of its line.

#include <string>
#include <string_view>
#include <vector>

#include "document/textgrid.h"

namespace larkspur {

enum class PraatTokenKind { String, Number, Flag };

struct PraatToken {
    PraatTokenKind kind = PraatTokenKind::String;
    std::string text;  // the string without its quotes (a doubled quote made single), or as written
    double number = 0;
    int line = 1;  // where the token starts
};

// Throws TextGridError ("line N: ...") for a string without its closing quote, a malformed
// number, or a character that has no place in the format.
std::vector<PraatToken> TokenizePraatText(std::string_view utf8);

}  // namespace larkspur
