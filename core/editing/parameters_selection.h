#pragma once
// The Parameters Selection dialog: its values as a plain record the desktop dialog fills and
// reads, and what OK applies to the document.
//
// Threads: the record is plain; applying it works on the one document given, which no other thread
// may use meanwhile. Throws: std::bad_alloc at most, and the undo list's std::length_error where a
// snapshot is taken: a configuration file that cannot be written is told to the user.

#include <array>
#include <string>

#include "document/settings.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

class CLarkspurDoc;
class UserInteraction;

inline constexpr const char* kSameAsAnchorColourMessage =  // string 61454
    "This color is the same as anchor color.\nPlease select another color.";

// The synthesis method the dialog's two radio buttons choose between.
enum class SynthesisMethod {
    ParallelOnly,     // "Parallel only"
    CascadeParallel,  // "Cascade_Parallel"
};

struct ParametersSelectionValues {
    ParameterSet records;                       // the dialog's copy of the records
    std::array<bool, kParameterCount> shown{};  // one check box per parameter
    SynthesisMethod method = SynthesisMethod::CascadeParallel;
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
// tableChanged set.
void ChooseSampleRate(CLarkspurDoc& doc);

}  // namespace larkspur
