#pragma once
// The records behind the Parameter Settings dialog: per parameter its lower limit, upper limit,
// default and description. The dialog works on a copy of the Parameters Selection dialog's 58
// records; the grid widget only shows and edits the rows.
//
// Threads: the records are plain; applying them works on the one document given, which no other
// thread may use meanwhile. Throws: as stated for each call; std::bad_alloc besides.

#include <array>
#include <string>

#include "synthesis/parameter_set.h"

namespace larkspur {

inline constexpr const char* kLimitsDialogTitle = "Parameter Settings";
inline constexpr const char* kLimitsDialogWarning =
    "Setting the parameters beyond the suggested limits may cause unpredictable results.";
inline constexpr const char* kLimitsResetButton = "Reset to Default Values";
inline constexpr std::array<const char*, 4> kLimitsColumnHeadings = {"Min", "Max", "Default",
                                                                     "Definition"};

// One grid row. The numeric columns hold what the user typed, unchecked.
struct LimitsRow {
    std::string symbol;       // row heading
    double minimum = 0;       // column 0, "Min"
    double maximum = 0;       // column 1, "Max"
    double defaultValue = 0;  // column 2, "Default": the default forced into the limits
    std::string description;  // column 3, "Definition" (not read back)
};

using LimitsRows = std::array<LimitsRow, kParameterCount>;

// The rows shown for the records: limits as they are, the default forced into [minimum, maximum].
LimitsRows FillLimitsRows(const ParameterSet& records);

// Cuts a typed value toward zero into the 32-bit range (not-a-number reads as 0).
std::int32_t TruncateLimit(double value);

struct ParameterLimitsDialog {
    // Opening: a copy of the records and the rows made from it.
    explicit ParameterLimitsDialog(const ParameterSet& parameters)
        : records(parameters), rows(FillLimitsRows(parameters)) {}

    // "Reset to Default Values": the dialog's own table (the factory table with oq 0 and
    // apv 60) replaces the records, and the rows are refilled from it.
    void ResetToDefaultValues();

    // OK: each row's three numbers, cut toward zero, become the record's lower limit, upper
    // limit and default; nothing is checked. Returns the records to hand back.
    const ParameterSet& Accept();

    ParameterSet records;
    LimitsRows rows;
};

}  // namespace larkspur
