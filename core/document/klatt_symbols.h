#pragma once
// The symbols of Klatt parameter files (.klp) and what each is in this program: one table, so a
// parameter added later is one more row.

#include <optional>
#include <span>
#include <string_view>

namespace larkspur {

enum class KlattUnit {
    Same,          // the same number in both
    Hertz,         // the file's hertz are tenths of a hertz here (f0)
    OpenPercent,   // the file's percent of the period: samples at the rate here for the classic
                   // pulse (ss 0), the same percent for the other source models (oq)
    SourceModel,   // the file's source switch (1 impulse, 2 natural, 3 LF) is one less here (ss)
    Geometry,      // the rate, the duration, the interval or the formant count
    NoCounterpart  // nothing here means the same
};

struct KlattSymbol {
    std::string_view symbol;  // as the files usually spell it; matched without regard to case
    int row;                  // the parameter it becomes, or -1
    KlattUnit unit;
};

// Every symbol a Klatt parameter file may hold, in the order they are written.
std::span<const KlattSymbol> KlattSymbols();

// The entry of a symbol, compared without regard to case; nothing for an unknown one.
std::optional<KlattSymbol> FindKlattSymbol(std::string_view symbol);

// The entry that a parameter row is written as; nothing for a row without a symbol.
std::optional<KlattSymbol> KlattSymbolOfRow(int row);

}  // namespace larkspur
