#pragma once
// The File options and Parameters Selection dialogs: their values as plain records the desktop
// dialogs fill and read, and what OK applies to the document.

#include <array>
#include <string>

#include "document/settings.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

class CLarkspurDoc;
class UserInteraction;

inline constexpr const char* kSameAsAnchorColourMessage =  // string 61454
    "This color is the same as anchor color.\nPlease select another color.";

// --- File options ("File Option") ---

struct FileOptionsValues {
    std::string sampleRateText;  // "11025", "22050" or empty
    int fileLengthMs = 0;
    int intervalMs = 0;
    int interpolationChoice = 1;    // 0 = interpolate automatically after an edit, 1 = don't
    int anchorChoice = 1;           // 0 = an edited cell becomes an anchor, 1 = it doesn't
    bool fileLengthEnabled = true;  // false while a recording is loaded
};

FileOptionsValues FillFileOptions(const CLarkspurDoc& doc);

// OK: the rate from its text, the interval change (re-gridding the table), the length rounded
// down to a multiple of the interval in force, the two automatic flags, recolouring and an undo
// snapshot. An interval of 0 or less, or a negative length, is refused with a message through
// doc.ui() before anything changes; returns false then.
bool ApplyFileOptions(CLarkspurDoc& doc, const FileOptionsValues& values);

// --- Parameters Selection ---

struct ParametersSelectionValues {
    ParameterSet records;                               // the dialog's copy of the 48 records
    std::array<std::int32_t, kParameterCount> shown{};  // one check box per parameter
    int methodIndex = 1;                                // 0 "Parrallel only", 1 "Cascade_Parallel"
    std::array<Colour, kEditableGroupColours> groupColours{};  // entries 0 to 9
    bool limitsEdited = false;
};

ParametersSelectionValues FillParametersSelection(const CLarkspurDoc& doc);

// "Color set1" ... "Color set8" (entry 1..8) after the colour picker returned a colour: a colour
// equal to the anchor colour is refused (beep, message 61454) and the old one kept. Returns
// whether the colour was taken.
bool PickGroupColour(ParametersSelectionValues& values, int entry, Colour picked,
                     Colour anchorColour, UserInteraction& ui);

// "Default Settings": the factory choice of shown parameters (atu, skew and gain left as they
// are) and the cascade-parallel method.
void ApplyDefaultSettings(ParametersSelectionValues& values);

// "Parameters Default Settings" confirmed: the limits dialog's records replace the dialog's.
void AcceptLimitsDialog(ParametersSelectionValues& values, const ParameterSet& records);

// OK: limits and defaults (when edited, then every cell forced into its limits), shown flags,
// method, group colours, row heights, rowCount, recolouring, the sample rate, modified, an undo
// snapshot, and the parameter records patched into the configuration file.
void ApplyParametersSelection(CLarkspurDoc& doc, const ParametersSelectionValues& values);

// The rate the shown parameters need (22050 Hz when any of f6-f8, b6-b8, a6f-a8f, b6f-b8f is
// shown, else 11025 Hz) with highRate to match, the four rate-dependent analysis options, and
// tableChanged = 1.
void ChooseSampleRate(CLarkspurDoc& doc);

}  // namespace larkspur
