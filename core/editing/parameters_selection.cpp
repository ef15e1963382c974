/*
 * Carries the Parameters Selection choices from the document into a plain record and back. Filling
 * copies the document's state, the edits in between touch only that copy, and applying writes it
 * all back, so a dropped record leaves the document as it was. Applying also brings what depends
 * on the shown flags up to date: row heights, row count, colours and sample rate.
 */
#include "editing/parameters_selection.h"

#include <cmath>
#include <stdexcept>

#include "document/configuration_file.h"
#include "document/extended_records_file.h"
#include "document/larkspur_doc.h"
#include "document/user_interaction.h"
#include "editing/cell_ops.h"
#include "editing/undo.h"
#include "synthesis/synthesis_setup.h"

namespace larkspur {

namespace {

// The shown flags "Default Settings" sets; the parameters not listed here and not in kCleared
// (atu, skew, gain) keep their check box. The voice-quality rows are hidden, as they come.
constexpr ParameterIndex kChecked[] = {
    kF0,  kAv,  kAh,  kAf,  kTl,  kF1,  kF2,  kF3,  kF4,  kF5,  kB1,  kB2,  kB3,  kB4,  kB5, kAb,
    kA1f, kA2f, kA3f, kA4f, kA5f, kB1f, kB2f, kB3f, kB4f, kB5f, kFnz, kBnz, kFnp, kBnp, kApv};
constexpr ParameterIndex kCleared[] = {kF6,  kF7,  kF8,  kB6,  kB7,  kB8,  kA6f, kA7f,
                                       kA8f, kB6f, kB7f, kB8f, kOq,  kAnv, kSs,  kSq,
                                       kFl,  kDi,  kFtp, kBtp, kFtz, kBtz, kDf1, kDb1};

}  // namespace

ParametersSelectionValues FillParametersSelection(const CLarkspurDoc& doc) {
    const CChannels& ch = doc.currentChannel;
    ParametersSelectionValues values;
    values.records = ch.parameters;
    for (int i = 0; i < kParameterCount; ++i) values.shown[i] = ch.parameters[i].shown;
    values.method =
        ch.cascadeParallel ? SynthesisMethod::CascadeParallel : SynthesisMethod::ParallelOnly;
    for (int i = 0; i < kEditableGroupColours; ++i) {
        values.groupColours[i] = doc.settings.groupColours[i];
    }
    values.limitsEdited = false;
    return values;
}

bool PickGroupColour(ParametersSelectionValues& values, int entry, Colour picked,
                     Colour anchorColour, UserInteraction& ui) {
    // Entries 0 and 9 of the array are not open to picking; they travel through the record
    // unchanged. An entry outside 1 to 8 is refused without a beep or message.
    if (entry < 1 || entry > 8) return false;
    if (picked == anchorColour) {
        ui.Beep();
        ui.Message(kSameAsAnchorColourMessage);
        return false;
    }
    values.groupColours[entry] = picked;
    return true;
}

// Records, limitsEdited and group colours are left alone, so limits edited earlier in the dialog
// survive this.
void ApplyDefaultSettings(ParametersSelectionValues& values) {
    for (ParameterIndex i : kChecked) values.shown[i] = true;
    for (ParameterIndex i : kCleared) values.shown[i] = false;
    values.method = SynthesisMethod::CascadeParallel;
}

void AcceptLimitsDialog(ParametersSelectionValues& values, const ParameterSet& records) {
    values.records = records;
    // Set even when the records equal the old ones; without it ApplyParametersSelection ignores
    // the records.
    values.limitsEdited = true;
}

void ApplyParametersSelection(CLarkspurDoc& doc, const ParametersSelectionValues& values) {
    CChannels& ch = doc.currentChannel;
    // Only the limits and the default are taken over. The shown flags come from values.shown, not
    // from the records, whose own flags may be older.
    if (values.limitsEdited) {
        for (int i = 0; i < kParameterCount; ++i) {
            ch.parameters[i].minimum = values.records[i].minimum;
            ch.parameters[i].maximum = values.records[i].maximum;
            ch.parameters[i].defaultValue = values.records[i].defaultValue;
        }
        // Must follow the loop, so that the cells are forced into the new limits.
        ClampAllCells(doc);
    }
    // The flags go in before the row heights, the row count and the sample rate, which are worked
    // out from them.
    for (int i = 0; i < kParameterCount; ++i) ch.parameters[i].shown = values.shown[i];
    ch.cascadeParallel = values.method == SynthesisMethod::CascadeParallel;
    for (int i = 0; i < kEditableGroupColours; ++i) {
        doc.settings.groupColours[i] = values.groupColours[i];
    }
    doc.table.ApplyRowHeights(ch.parameters);
    ch.rowCount = CountShown(ch.parameters);
    RecolourRows(doc);
    ChooseSampleRate(doc);
    doc.modified = true;
    RecordSnapshot(doc);
    // The document is complete by now; a failed write below is reported but undoes nothing.
    if (doc.configurationPath.empty()) return;
    try {
        if (PatchParameterLimits(doc.configurationPath, ch.parameters))
            PatchExtendedLimits(doc.configurationPath, ch.parameters);
    } catch (const std::runtime_error& e) {
        doc.ui().Message(e.what());
    }
}

void ChooseSampleRate(CLarkspurDoc& doc) {
    CChannels& ch = doc.currentChannel;
    // Both values come from the same shown flags, so highRate and sampleRate stay in step. After
    // ApplyDefaultSettings no high-band parameter is shown, which gives 11025 Hz.
    const bool high = AnyHighBandShown(ch.parameters);
    ch.sampleRate = SynthesisRateFor(ch.parameters);
    ch.highRate = high;
    doc.settings.ApplySampleRate(ch.sampleRate);
    ch.tableChanged = true;
}

}  // namespace larkspur
