/*
 * Moves the dialog's values between a plain record and the document, in both directions. Filling
 * only reads the document. Applying first checks the interval and length and returns before any
 * change if they fail, then sets the rate, re-grids, resizes, and sets the flags and the pitch
 * switch. A refusal by the re-gridding or resizing step doesn't stop the later steps; it is held
 * and returned at the end.
 */
#include "editing/file_options.h"

#include "document/configuration_file.h"
#include "document/larkspur_doc.h"
#include "editing/cell_ops.h"
#include "editing/configuration_patch.h"
#include "editing/table_length.h"
#include "editing/undo.h"
#include "synthesis/synthesis_setup.h"

namespace larkspur {

namespace {

std::string RateText(double sampleRate) {
    // The fraction is dropped before comparing, so 22050.7 would still match 22050; a rate that
    // matches neither constant gives an empty text.
    const auto rate = static_cast<long long>(sampleRate);
    if (rate == kLowSynthesisRate || rate == kHighSynthesisRate) return std::to_string(rate);
    return {};
}

// The switch is a synthesis setting of the configuration file: the next synthesis follows it.
void ApplyExactPitch(CLarkspurDoc& doc, bool exactPitch) {
    const std::int32_t wanted = exactPitch ? 1 : 0;
    // An unchanged switch must neither mark the table as changed nor patch the configuration.
    if (doc.settings.exactPitchPeriods == wanted) return;
    doc.settings.exactPitchPeriods = wanted;
    doc.currentChannel.tableChanged = true;
    PatchConfiguration(doc, PatchExactPitch);
}

}  // namespace

FileOptionsValues FillFileOptions(const CLarkspurDoc& doc) {
    const CChannels& ch = doc.currentChannel;
    FileOptionsValues values;
    values.sampleRateText = RateText(ch.sampleRate);
    values.fileLengthMs = static_cast<int>(ch.fileLengthMs);
    values.intervalMs = ch.intervalMs;
    values.autoInterpolate = ch.autoInterpolate;
    values.exactPitchPeriods = doc.settings.exactPitchPeriods != 0;
    values.autoAnchor = ch.autoAnchor;
    values.fileLengthEnabled = !doc.audioLoaded;
    return values;
}

Outcome ApplyFileOptions(CLarkspurDoc& doc, const FileOptionsValues& values) {
    // The table arithmetic divides by the interval, and a negative length would leave a table
    // with fewer than no columns: both are refused before anything changes.
    if (values.intervalMs <= 0) {
        doc.ui().Beep();
        doc.ui().Message(kIntervalNotPositiveMessage);
        return Outcome::Refused(kIntervalNotPositiveMessage);
    }
    if (values.fileLengthMs < 0) {
        doc.ui().Message(kNegativeLengthMessage);
        return Outcome::Refused(kNegativeLengthMessage);
    }
    if (values.fileLengthMs / values.intervalMs > kMaxTableColumns) {
        doc.ui().Message(kTableTooLongMessage);
        return Outcome::Refused(kTableTooLongMessage);
    }
    CChannels& ch = doc.currentChannel;
    // Any text but the low rate's, the empty one included, selects the high rate.
    ch.sampleRate = values.sampleRateText == std::to_string(kLowSynthesisRate) ? kLowSynthesisRate
                                                                               : kHighSynthesisRate;
    // Re-grids only when the interval differs.
    const Outcome interval = SetInterval(doc, values.intervalMs);
    // Integer division rounds down: 1003 ms at a 5 ms interval gives 200 * 5 = 1000. It uses the
    // document's interval, not the requested one, which SetInterval may have refused.
    const int rounded = (values.fileLengthMs / ch.intervalMs) * ch.intervalMs;
    const Outcome length = ChangeTableLength(doc, TableLengthMode::SetLength, rounded);
    ch.autoInterpolate = values.autoInterpolate;
    ch.autoAnchor = values.autoAnchor;
    ApplyExactPitch(doc, values.exactPitchPeriods);
    RecolourRows(doc);
    RecordSnapshot(doc);
    // When both were refused, the interval's refusal is the one returned.
    if (interval.IsRefused()) return interval;
    if (length.IsRefused()) return length;
    return Outcome::Done();
}

}  // namespace larkspur
