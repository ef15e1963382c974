#pragma once
// The 58 synthesis control parameters: their fixed order, factory records and name lookups.
// The first 48 (the classic rows) are the fixed layout of the version-50 parameter file and of
// the configuration file's limit records; the ten voice-quality rows follow them.
//
// Threads: the factory records are constant; the lookups may run on any number of threads at once,
// and a ParameterSet copy is a plain value (one writer or many readers). Throws: nothing but
// std::bad_alloc where a record's strings are copied.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace larkspur {

// Every row of the table, the engine's frame and every per-parameter array.
inline constexpr int kParameterCount = 58;
// The classic rows f0 .. gain: the fixed layouts of the version-50 parameter file and of the
// configuration file's limit records.
inline constexpr int kClassicParameterCount = 48;

// A colour packed as red + 256 * green + 65536 * blue (top byte 0).
using Colour = std::uint32_t;
constexpr Colour MakeColour(int red, int green, int blue) {
    return static_cast<Colour>(red) | (static_cast<Colour>(green) << 8) |
           (static_cast<Colour>(blue) << 16);
}
constexpr int RedOf(Colour c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(Colour c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Colour c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
inline constexpr Colour kWhite = MakeColour(255, 255, 255);

// Parameter indexes in their fixed order: grid row, engine frame position and file order.
enum ParameterIndex : int {
    kF0 = 0,
    kAv,
    kAh,
    kAf,
    kTl,
    kF8,
    kF7,
    kF6,
    kF5,
    kF4,
    kF3,
    kF2,
    kF1,
    kB8,
    kB7,
    kB6,
    kB5,
    kB4,
    kB3,
    kB2,
    kB1,
    kAb,
    kA8f,
    kA7f,
    kA6f,
    kA5f,
    kA4f,
    kA3f,
    kA2f,
    kA1f,
    kB8f,
    kB7f,
    kB6f,
    kB5f,
    kB4f,
    kB3f,
    kB2f,
    kB1f,
    kFnz,
    kBnz,
    kFnp,
    kBnp,
    kOq,
    kAnv,
    kApv,
    kAtu,
    kSkew,
    kGain,
    // The voice-quality rows.
    kSs,   // source model: 0 pulse, 1 KLGLOTT88, 2 Liljencrants-Fant
    kSq,   // speed quotient of the LF pulse, percent
    kFl,   // flutter, percent
    kDi,   // diplophonia, percent
    kFtp,  // tracheal pole frequency
    kBtp,  // tracheal pole bandwidth
    kFtz,  // tracheal zero frequency
    kBtz,  // tracheal zero bandwidth
    kDf1,  // rise of F1 during the open phase
    kDb1   // rise of B1 during the open phase
};
static_assert(kGain + 1 == kClassicParameterCount && kDb1 + 1 == kParameterCount);

// True for the ten rows after the classic 48.
constexpr bool IsExtendedParameter(int index) {
    return index >= kClassicParameterCount && index < kParameterCount;
}

struct ParameterInfo {
    std::string symbol;       // at most 31 characters when stored
    std::string description;  // at most 511 characters when stored
    std::int32_t defaultValue = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    // True: the row is visible and the parameter is written to selected-parameters files.
    // Files keep it as the integer 1 or 0.
    bool shown = false;
    Colour rowColour = kWhite;

    bool operator==(const ParameterInfo&) const = default;
};

using ParameterSet = std::array<ParameterInfo, kParameterCount>;

// The table holds f0 in tenths of a hertz: kF0UnitsPerHertz units make one hertz. Every
// conversion between f0's table units and hertz goes through these.
inline constexpr int kF0UnitsPerHertz = 10;
constexpr double F0UnitsFromHz(double hz) {
    return hz * kF0UnitsPerHertz;
}
constexpr double F0HzFromUnits(double units) {
    return units / kF0UnitsPerHertz;
}

// The factory table of the 58 records.
const ParameterSet& FactoryParameters();

// The factory table with the two defaults of the limits dialog's reset table (oq 0, apv 60).
ParameterSet LimitsDialogResetParameters();

// The twelve parameters that need the 22050 Hz rate and eight cascade formants when shown.
bool IsHighBand(int index);
bool AnyHighBandShown(const ParameterSet& parameters);

// True when every extended row's record equals its factory record.
bool ExtendedRecordsAreFactory(const ParameterSet& parameters);

// Number of parameters whose shown flag is set.
int CountShown(const ParameterSet& parameters);

// Exact, case-sensitive lookup of a symbol; -1 when not found.
int FindParameterExact(std::string_view symbol);

// Lookup comparing at most the first four characters (strncmp semantics, as the names line of a
// parameter file is checked); nullopt when not known.
std::optional<int> FindParameterByPrefix(std::string_view name);

// Group colour entry (1..8) that paints a row, or 0 for the f0 row, which is not painted.
int GroupColourEntryOfRow(int row);

}  // namespace larkspur
