/*
 * Builds the table of factory records and answers questions about parameter rows, either from a
 * row's position alone or from a set the caller passes in. Position is what identifies a
 * parameter: the enum value, the index into a ParameterSet and the results of the name lookups are
 * the same number, so an index found here fits any set kept in the fixed order. Both name lookups
 * search the factory symbols and do not see a caller's edited records. The factory table is shared
 * by reference and read-only, while a variant of it is handed out as a separate copy.
 */
#include "synthesis/parameter_set.h"

#include <algorithm>
#include <cstring>

namespace larkspur {

// The local static is built on the first call, and the language makes that safe when several
// threads arrive together; later calls return the same object, so callers may keep the reference.
const ParameterSet& FactoryParameters() {
    // Each record reads symbol, description, default, minimum, maximum, shown, row colour. Records
    // must stand in the order of ParameterIndex, because nothing ties a symbol to its enum value
    // except its place. A surplus record would not compile, but a missing one would: the rows
    // after it would move up by one and the last would be left with empty strings and zeros.
    static const ParameterSet table = {{
        {"f0", " f0 = Fundamental frequency (pitch) in 0.1 hertz ", 1000, 500, 5000, 1, kWhite},
        {"av", " av = Amplitude of voicing in dB (0 - 87) ", 60, 0, 87, 1, kWhite},
        {"ah", " ah = Amplitude fo aspiration in dB (0 - 87) ", 0, 0, 87, 1, kWhite},
        {"af", " af = Amplitude of frication in dB (0 - 87)", 0, 0, 87, 1, kWhite},
        {"tl", " tl = Spectral tilt for voicing in dB (0 - 24)", 0, 0, 24, 1, kWhite},
        {"f8", " f8 = Eighth formant frequency in Hz (4000 - 7500) ", 7500, 4000, 7500, 0, kWhite},
        {"f7", " f7 = Seventh formant frequency in Hz (4000 - 6500) ", 6500, 4000, 6500, 0, kWhite},
        {"f6", " f6 = Sixth  formant frequency in Hz (1200 - 4999) ", 4990, 1200, 4999, 0, kWhite},
        {"f5", " f5 = Fifth  formant frequency in Hz (1200 - 4999) ", 3700, 1200, 4999, 1, kWhite},
        {"f4", " f4 = Fourth formant frequency in Hz (1200 - 4999) ", 3250, 1200, 4999, 1, kWhite},
        {"f3", " f3 = Third  formant frequency in Hz (1200 - 4999) ", 2500, 1200, 4999, 1, kWhite},
        {"f2", " f2 = Second formant frequency in Hz (550 - 3000) ", 1500, 550, 3000, 1, kWhite},
        {"f1", " f1 = First  formant frequency in Hz (200 - 1300) ", 500, 200, 1300, 1, kWhite},
        {"b8", " b8 = Eighth formant bandwidth in Hz (40 - 2000) ", 600, 40, 2000, 0, kWhite},
        {"b7", " b7 = Seventh formant bandwidth in Hz (40 - 2000) ", 500, 40, 2000, 0, kWhite},
        {"b6", " b6 = Sixth  formant bandwidth in Hz (40 - 2000) ", 500, 40, 2000, 0, kWhite},
        {"b5", " b5 = Fifth  formant bandwidth in Hz (40 - 1000) ", 200, 40, 1000, 1, kWhite},
        {"b4", " b4 = Fourth formant bandwidth in Hz (40 - 1000) ", 200, 40, 1000, 1, kWhite},
        {"b3", " b3 = Third  formant bandwidth in Hz (40 - 1000) ", 150, 40, 1000, 1, kWhite},
        {"b2", " b2 = Second formant bandwidth in Hz (40 - 1000) ", 90, 40, 1000, 1, kWhite},
        {"b1", " b1 = First  formant bandwidth in Hz (40 - 1000) ", 60, 40, 1000, 1, kWhite},
        {"ab", " ab = Amplitude of bypass for all amplitude controls in dB (0 - 87) ", 0, 0, 87, 1,
         kWhite},
        {"a8f", " a8f = Eighth formant parallel branch amplitude in dB (0 - 87) ", 30, 0, 87, 0,
         kWhite},
        {"a7f", " a7f = Seventh formant parallel branch amplitude in dB (0 - 87) ", 30, 0, 87, 0,
         kWhite},
        {"a6f", " a6f = Sixth  formant parallel branch amplitude in dB (0 - 87) ", 30, 0, 87, 0,
         kWhite},
        {"a5f", " a5f = Fifth  formant parallel branch amplitude in dB (0 - 87) ", 30, 0, 87, 1,
         kWhite},
        {"a4f", " a4f = Fourth formant parallel branch amplitude in dB (0 - 87) ", 30, 0, 87, 1,
         kWhite},
        {"a3f", " a3f = Third  formant parallel branch amplitude in dB (0 - 87) ", 30, 0, 87, 1,
         kWhite},
        {"a2f", " a2f = Second formant parallel branch amplitude in dB (0 - 87) ", 30, 0, 87, 1,
         kWhite},
        {"a1f", " a1f = First  formant parallel branch amplitude in dB (0 - 87) ", 30, 0, 87, 1,
         kWhite},
        {"b8f", " b8f = Eighth  formant parallel branch bandwidth in Hz (40 - 2000) ", 1500, 40,
         2000, 0, kWhite},
        {"b7f", " b7f = Seventh formant parallel branch bandwidth in Hz (40 - 2000) ", 1500, 40,
         2000, 0, kWhite},
        {"b6f", " b6f = Sixth  formant parallel branch bandwidth in Hz (40 - 2000) ", 1500, 40,
         2000, 0, kWhite},
        {"b5f", " b5f = Fifth  formant parallel branch bandwidth in Hz (40 - 1000) ", 500, 40, 1000,
         1, kWhite},
        {"b4f", " b4f = Fourth formant parallel branch bandwidth in Hz (40 - 1000) ", 350, 40, 1000,
         1, kWhite},
        {"b3f", " b3f = Third  formant parallel branch bandwidth in Hz (40 - 1000) ", 320, 40, 1000,
         1, kWhite},
        {"b2f", " b2f = Second formant parallel branch bandwidth in Hz (40 - 1000) ", 250, 40, 1000,
         1, kWhite},
        {"b1f", " b1f = First  formant parallel branch bandwidth in Hz (40 - 1000) ", 180, 40, 1000,
         1, kWhite},
        {"fnz", " fnz = Nasal zero frequency in Hz (248 - 528) ", 280, 248, 528, 1, kWhite},
        {"bnz", " bnz = Nasal zero bandwidth in Hz (40 - 1000) ", 90, 40, 1000, 1, kWhite},
        {"fnp", " fnp = Nasal pole frequency in Hz (248 - 528) ", 280, 248, 528, 1, kWhite},
        {"bnp", " bnp = Nasal pole bandwidth in Hz (40 - 1000) ", 90, 40, 1000, 1, kWhite},
        {"oq", " oq =  Number of samples in an open period (10 - 65) ", 20, 10, 65, 0, kWhite},
        {"anv", " anv = Amplitude of parallel nasal pole in dB (0 - 87) ", 0, 0, 87, 0, kWhite},
        {"apv", " apv = Amplitue of voicing in parrallel branch in dB (0 - 87) ", 0, 0, 87, 1,
         kWhite},
        {"atu", " atu = Amplitude of breathiness in voicing in dB (0 - 70) ", 40, 0, 87, 0, kWhite},
        {"skew", " skew = Shewness of alternate periods in sample#/2 (0 - 40) ", 0, 0, 40, 0,
         kWhite},
        {"gain", " gain = Overall gain in dB (0 - 87) ", 60, 0, 87, 0, kWhite},
        {"ss", " ss = Source model: 0 pulse, 1 KLGLOTT88, 2 Liljencrants-Fant (0 - 2) ", 0, 0, 2, 0,
         kWhite},
        {"sq", " sq = Speed quotient of the LF pulse in percent (100 - 1000) ", 200, 100, 1000, 0,
         kWhite},
        {"fl", " fl = Flutter: slow random drift of f0 in percent (0 - 100) ", 0, 0, 100, 0,
         kWhite},
        {"di", " di = Diplophonia: alternate periods delayed and weakened in percent (0 - 100) ", 0,
         0, 100, 0, kWhite},
        {"ftp", " ftp = Tracheal pole frequency in Hz (300 - 4999) ", 2150, 300, 4999, 0, kWhite},
        {"btp", " btp = Tracheal pole bandwidth in Hz (40 - 1000) ", 180, 40, 1000, 0, kWhite},
        {"ftz", " ftz = Tracheal zero frequency in Hz (300 - 4999) ", 2150, 300, 4999, 0, kWhite},
        {"btz", " btz = Tracheal zero bandwidth in Hz (40 - 1000) ", 180, 40, 1000, 0, kWhite},
        {"df1", " df1 = Rise of F1 during the open phase in Hz (0 - 100) ", 0, 0, 100, 0, kWhite},
        {"db1", " db1 = Rise of B1 during the open phase in Hz (0 - 400) ", 0, 0, 400, 0, kWhite},
    }};
    return table;
}

// Works on its own copy, so the shared factory records keep oq at 20 and apv at 0. Only these two
// defaults differ; ranges, shown flags and colours stay as they are in the factory table.
ParameterSet LimitsDialogResetParameters() {
    ParameterSet table = FactoryParameters();
    table[kOq].defaultValue = 0;
    table[kApv].defaultValue = 60;
    return table;
}

// The rows are listed one by one because they form four separate runs of three in the enum, 5..7,
// 13..15, 22..24 and 30..32, which no single range test would cover. An index outside the table
// gives false.
bool IsHighBand(int index) {
    switch (index) {
        case kF8:
        case kF7:
        case kF6:
        case kB8:
        case kB7:
        case kB6:
        case kA8f:
        case kA7f:
        case kA6f:
        case kB8f:
        case kB7f:
        case kB6f:
            return true;
        default:
            return false;
    }
}

// Depends on the shown flags alone, not on the values. The factory table gives false, since its
// twelve high-band rows are all hidden.
bool AnyHighBandShown(const ParameterSet& parameters) {
    for (int i = 0; i < kParameterCount; ++i) {
        if (IsHighBand(i) && parameters[i].shown) return true;
    }
    return false;
}

// Compares whole records, so a changed description, shown flag or row colour counts as a
// difference just as a changed default or limit does. The scan starts at index 48, so edits to the
// classic rows have no effect on the result.
bool ExtendedRecordsAreFactory(const ParameterSet& parameters) {
    const ParameterSet& factory = FactoryParameters();
    for (int i = kClassicParameterCount; i < kParameterCount; ++i) {
        if (!(parameters[i] == factory[i])) return false;
    }
    return true;
}

// For the factory table this gives 31: the 48 classic rows less the twelve high-band ones and oq,
// anv, atu, skew and gain; the ten extended rows are all hidden.
int CountShown(const ParameterSet& parameters) {
    return static_cast<int>(std::count_if(parameters.begin(), parameters.end(),
                                          [](const ParameterInfo& p) { return p.shown; }));
}

// The whole symbol must match, so "b1" finds b1 and never b1f, and "gains" finds nothing.
int FindParameterExact(std::string_view symbol) {
    const ParameterSet& table = FactoryParameters();
    for (int i = 0; i < kParameterCount; ++i) {
        if (table[i].symbol == symbol) return i;
    }
    return -1;
}

// No factory symbol is longer than four characters, so at most one row can match. Extra text is
// ignored only after a four-letter symbol: "gains" finds gain, but "f0x" fails at its third
// character, where f0 has ended. An empty name finds nothing.
std::optional<int> FindParameterByPrefix(std::string_view name) {
    // Compare like strncmp(name, symbol, 4): stop at the first difference or at the end of
    // either string, at most four characters.
    const ParameterSet& table = FactoryParameters();
    for (int i = 0; i < kParameterCount; ++i) {
        const std::string& symbol = table[i].symbol;
        bool equal = true;
        for (std::size_t k = 0; k < 4; ++k) {
            // A position past the end reads as a null character; the length test is needed because
            // a string_view must not be indexed beyond its size and need not be null-terminated.
            const char a = k < name.size() ? name[k] : '\0';
            const char b = k < symbol.size() ? symbol[k] : '\0';
            if (a != b) {
                equal = false;
                break;
            }
            // The characters are known to be equal here, so a null means both strings ended
            // together and the match is complete.
            if (a == '\0') break;
        }
        if (equal) return i;
    }
    return std::nullopt;
}

// The tests give only upper bounds and rely on running in enum order, each taking what the earlier
// ones left. Row 25 (a5f) passes the bounds 4, 12 and 20, is not 21 (ab), and stops at 29 with
// entry 5. Negative rows give 0 like f0, and everything from oq on, the extended rows included,
// gives 8. Reordering ParameterIndex would change the groups.
int GroupColourEntryOfRow(int row) {
    if (row <= 0) return 0;
    if (row <= kTl) return 1;
    if (row <= kF1) return 2;
    if (row <= kB1) return 3;
    if (row == kAb) return 4;
    if (row <= kA1f) return 5;
    if (row <= kB1f) return 6;
    if (row <= kBnp) return 7;
    return 8;
}

}  // namespace larkspur
