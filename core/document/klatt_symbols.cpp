/*
 * Holds the one table that ties the symbols of Klatt parameter files to this program's parameter
 * rows, and searches it from either side. Reading a file goes from symbol to row through
 * FindKlattSymbol, writing goes from row to symbol through KlattSymbolOfRow. Both scan from the
 * top and return a copy of the first match.
 */
#include "document/klatt_symbols.h"

#include <array>
#include <cctype>

#include "synthesis/parameter_set.h"

namespace larkspur {

namespace {

// The letters do not always tell the row: b1 goes to kB1 but p1 to kB1f, and g0 goes to kGain. No
// two symbols differ only in case, and a new one must keep to that, or the lookup would never
// reach the later entry.
constexpr std::array kSymbols = {
    KlattSymbol{"sr", -1, KlattUnit::Geometry},
    KlattSymbol{"nf", -1, KlattUnit::Geometry},
    KlattSymbol{"du", -1, KlattUnit::Geometry},
    KlattSymbol{"ui", -1, KlattUnit::Geometry},
    KlattSymbol{"ss", kSs, KlattUnit::SourceModel},
    KlattSymbol{"rs", -1, KlattUnit::NoCounterpart},
    KlattSymbol{"os", -1, KlattUnit::NoCounterpart},
    KlattSymbol{"f0", kF0, KlattUnit::Hertz},
    KlattSymbol{"av", kAv, KlattUnit::Same},
    KlattSymbol{"F1", kF1, KlattUnit::Same},
    KlattSymbol{"b1", kB1, KlattUnit::Same},
    KlattSymbol{"F2", kF2, KlattUnit::Same},
    KlattSymbol{"b2", kB2, KlattUnit::Same},
    KlattSymbol{"F3", kF3, KlattUnit::Same},
    KlattSymbol{"b3", kB3, KlattUnit::Same},
    KlattSymbol{"F4", kF4, KlattUnit::Same},
    KlattSymbol{"b4", kB4, KlattUnit::Same},
    KlattSymbol{"F5", kF5, KlattUnit::Same},
    KlattSymbol{"b5", kB5, KlattUnit::Same},
    KlattSymbol{"f6", kF6, KlattUnit::Same},
    KlattSymbol{"b6", kB6, KlattUnit::Same},
    KlattSymbol{"fz", kFnz, KlattUnit::Same},
    KlattSymbol{"bz", kBnz, KlattUnit::Same},
    KlattSymbol{"fp", kFnp, KlattUnit::Same},
    KlattSymbol{"bp", kBnp, KlattUnit::Same},
    KlattSymbol{"ah", kAh, KlattUnit::Same},
    KlattSymbol{"oq", kOq, KlattUnit::OpenPercent},
    KlattSymbol{"sq", kSq, KlattUnit::Same},
    KlattSymbol{"fl", kFl, KlattUnit::Same},
    KlattSymbol{"di", kDi, KlattUnit::Same},
    KlattSymbol{"at", kAtu, KlattUnit::Same},
    KlattSymbol{"tl", kTl, KlattUnit::Same},
    KlattSymbol{"af", kAf, KlattUnit::Same},
    KlattSymbol{"sk", kSkew, KlattUnit::Same},
    KlattSymbol{"a1", kA1f, KlattUnit::Same},
    KlattSymbol{"p1", kB1f, KlattUnit::Same},
    KlattSymbol{"a2", kA2f, KlattUnit::Same},
    KlattSymbol{"p2", kB2f, KlattUnit::Same},
    KlattSymbol{"a3", kA3f, KlattUnit::Same},
    KlattSymbol{"p3", kB3f, KlattUnit::Same},
    KlattSymbol{"a4", kA4f, KlattUnit::Same},
    KlattSymbol{"p4", kB4f, KlattUnit::Same},
    KlattSymbol{"a5", kA5f, KlattUnit::Same},
    KlattSymbol{"p5", kB5f, KlattUnit::Same},
    KlattSymbol{"a6", kA6f, KlattUnit::Same},
    KlattSymbol{"p6", kB6f, KlattUnit::Same},
    KlattSymbol{"an", kAnv, KlattUnit::Same},
    KlattSymbol{"ab", kAb, KlattUnit::Same},
    KlattSymbol{"ap", kApv, KlattUnit::Same},
    KlattSymbol{"g0", kGain, KlattUnit::Same},
    KlattSymbol{"dF", kDf1, KlattUnit::Same},
    KlattSymbol{"db", kDb1, KlattUnit::Same},
    KlattSymbol{"ftp", kFtp, KlattUnit::Same},
    KlattSymbol{"btp", kBtp, KlattUnit::Same},
    KlattSymbol{"ftz", kFtz, KlattUnit::Same},
    KlattSymbol{"btz", kBtz, KlattUnit::Same},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            // tolower is undefined for negative values other than EOF, which a plain char above
            // 127 may be; hence the cast to unsigned char.
            return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run.
std::span<const KlattSymbol> KlattSymbols() {
    return kSymbols;
}

// Returns the entry with the table's spelling, not the caller's: "DF" finds "dF".
std::optional<KlattSymbol> FindKlattSymbol(std::string_view symbol) {
    for (const KlattSymbol& entry : kSymbols) {
        if (SameIgnoringCase(entry.symbol, symbol)) return entry;
    }
    return std::nullopt;
}

std::optional<KlattSymbol> KlattSymbolOfRow(int row) {
    for (const KlattSymbol& entry : kSymbols) {
        // The test for row >= 0 keeps -1 from matching the entries without a row; without it, -1
        // would give "sr", the first of them.
        if (entry.row == row && row >= 0) return entry;
    }
    return std::nullopt;
}

}  // namespace larkspur
