/*
 * Checks how a document changes when its file options or its Parameters Selection dialog are
 * confirmed with OK. The usual path is a Fill function that copies the document's state into a
 * plain values record, edits to that record in place of a user, and the matching Apply function
 * that writes it back. Parameter limits take a detour: ParameterLimitsDialog works on its own
 * copy, which reaches the document only after AcceptLimitsDialog and then
 * ApplyParametersSelection. A ShownDocument starts with one undo snapshot, so a count of two after
 * an Apply means that it recorded exactly one. SilentInteraction collects messages and beeps,
 * which lets refusals be checked without a window.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "document/configuration_file.h"
#include "document/larkspur_doc.h"
#include "editing/file_options.h"
#include "editing/parameter_limits.h"
#include "editing/parameters_selection.h"
#include "editing/table_build.h"
#include "editing/table_length.h"
#include "tests/document/temp_folder.h"

namespace larkspur {
namespace {

// A new document as the table view shows it first: the default table and its first snapshot.
struct ShownDocument {
    // The interaction is attached before InitialDisplay so that the document already has it while
    // the table is being built. Failure is thrown because gtest's fatal assertions cannot be used
    // in a constructor; gtest reports the exception as a failure of the running test.
    explicit ShownDocument(std::string configurationPath = {}) : doc(std::move(configurationPath)) {
        doc.SetUserInteraction(&ui);
        if (!InitialDisplay(doc)) throw std::logic_error("a new document builds its default table");
    }
    // Declared before doc because doc is given its address: members are destroyed in reverse
    // order, so the interaction outlives the document that refers to it.
    SilentInteraction ui;
    CLarkspurDoc doc;
};

// --- File options ---

TEST(FileOptions, FillReflectsTheDocument) {
    // The rate is cut to a whole number before it is matched with the two rates the dialog offers:
    // 22050.9 still gives "22050", while 11024.99 becomes 11024 and, like 16000, gives an empty
    // text.
    struct FillCase {
        double rate;
        const char* text;
    };
    for (const FillCase& c :
         {FillCase{11025.0, "11025"}, FillCase{22050.0, "22050"}, FillCase{22050.9, "22050"},
          FillCase{16000.0, ""}, FillCase{11024.99, ""}}) {
        ShownDocument shown;
        shown.doc.currentChannel.sampleRate = c.rate;
        EXPECT_EQ(FillFileOptions(shown.doc).sampleRateText, c.text) << c.rate;
    }
    ShownDocument shown;
    CChannels& ch = shown.doc.currentChannel;
    // The length field holds whole milliseconds, and the fraction is dropped rather than rounded,
    // so 205.9 shows as 205.
    ch.fileLengthMs = 205.9;
    ch.autoInterpolate = true;
    ch.autoAnchor = false;
    // A loaded recording disables the length field, which is what fileLengthEnabled reports below.
    shown.doc.audioLoaded = true;
    const FileOptionsValues values = FillFileOptions(shown.doc);
    EXPECT_EQ(values.fileLengthMs, 205);
    EXPECT_EQ(values.intervalMs, 10);
    EXPECT_TRUE(values.autoInterpolate);
    EXPECT_FALSE(values.autoAnchor);
    EXPECT_FALSE(values.fileLengthEnabled);
}

// The typed length and interval of one OK, and the geometry and number of messages it must lead
// to. Both are applied to a fresh table of 20 columns, 200 ms at 10 ms.
struct GeometryCase {
    const char* name;
    int typedLength;
    int typedInterval;
    int expectColumns;
    double expectLength;
    int expectInterval;
    std::size_t expectMessages;
};

// The column count is the typed length divided by the new interval with the remainder dropped, and
// the stored length is then columns times interval. Typing 155 at 10 ms gives 15 columns and 150
// ms; 7 at 10 ms gives an empty table of length 0. With 200 at 30 ms, 6 columns remain, the length
// falls to 180 and one message appears.
TEST(FileOptions, OkRegridsThenRoundsTheLengthToTheInterval) {
    const GeometryCase cases[] = {
        {"shrink to a length between intervals", 155, 10, 15, 150, 10, 0},
        {"interval then length in one OK", 400, 20, 20, 400, 20, 0},
        {"nothing changed", 200, 10, 20, 200, 10, 0},
        {"half the interval", 200, 5, 40, 200, 5, 0},
        {"length below one interval", 7, 10, 0, 0, 10, 0},
        {"interval that does not divide the length", 200, 30, 6, 180, 30, 1},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShownDocument shown;
        FileOptionsValues values = FillFileOptions(shown.doc);
        values.fileLengthMs = c.typedLength;
        values.intervalMs = c.typedInterval;
        ASSERT_TRUE(ApplyFileOptions(shown.doc, values));
        const CChannels& ch = shown.doc.currentChannel;
        EXPECT_EQ(ch.columnCount, c.expectColumns);
        EXPECT_EQ(shown.doc.table.ColumnCount(), c.expectColumns);
        EXPECT_EQ(ch.fileLengthMs, c.expectLength);
        EXPECT_EQ(ch.intervalMs, c.expectInterval);
        EXPECT_EQ(shown.ui.messages.size(), c.expectMessages);
        // The count holds for the "nothing changed" case too: an OK records a snapshot even if
        // geometry and values stay as they were. A change of both interval and length still adds
        // only one.
        EXPECT_EQ(shown.doc.undoSnapshots.size(), 2u) << "one snapshot for the OK";
    }
}

// An empty rate text is what Fill produces for a rate the dialog does not offer. Confirming it
// does not keep that rate: 16000 turns into 22050, as the third case shows.
TEST(FileOptions, OkSetsRateFlagsColoursAndRecordsASnapshot) {
    struct FlagCase {
        const char* rateText;
        double expectRate;
        bool autoInterpolate;
        bool autoAnchor;
        bool expectInterpolate;
        bool expectAnchor;
    };
    for (const FlagCase& c : {FlagCase{"11025", 11025.0, true, false, true, false},
                              FlagCase{"22050", 22050.0, false, true, false, true},
                              FlagCase{"", 22050.0, true, true, true, true}}) {
        SCOPED_TRACE(c.rateText);
        ShownDocument shown;
        // A rate that none of the cases expects, so that the rate checked below can only have been
        // set by the OK.
        shown.doc.currentChannel.sampleRate = 16000;
        FileOptionsValues values = FillFileOptions(shown.doc);
        values.sampleRateText = c.rateText;
        values.autoInterpolate = c.autoInterpolate;
        values.autoAnchor = c.autoAnchor;
        // One cell is painted white by hand; finding it in its group colour afterwards proves that
        // the OK recolours the table.
        shown.doc.table.At(3, kAv).background = kWhite;
        ASSERT_TRUE(ApplyFileOptions(shown.doc, values));
        EXPECT_EQ(shown.doc.currentChannel.sampleRate, c.expectRate);
        EXPECT_EQ(shown.doc.currentChannel.autoInterpolate, c.expectInterpolate);
        EXPECT_EQ(shown.doc.currentChannel.autoAnchor, c.expectAnchor);
        EXPECT_EQ(shown.doc.table.At(3, kAv).background, shown.doc.settings.groupColours[1]);
        ASSERT_EQ(shown.doc.undoSnapshots.size(), 2u);
        EXPECT_EQ(shown.doc.undoPosition, 1);
    }
}

// The record also carries a new rate and a new anchor flag, both valid. That they do not arrive
// shows that length and interval are checked before the first write, so a refusal leaves no
// half-applied options and no extra snapshot. In the last case the interval of 20 is valid, yet
// the document keeps 10 because the length is negative.
TEST(FileOptions, NonPositiveIntervalsAndNegativeLengthsAreRefusedBeforeAnyChange) {
    struct Refusal {
        int length;
        int interval;
        const char* message;
    };
    for (const Refusal& c : {Refusal{200, 0, kIntervalNotPositiveMessage},
                             Refusal{400, -10, kIntervalNotPositiveMessage},
                             Refusal{-10, 20, kNegativeLengthMessage}}) {
        SCOPED_TRACE(c.interval);
        ShownDocument shown;
        FileOptionsValues values = FillFileOptions(shown.doc);
        values.sampleRateText = "22050";
        values.autoAnchor = true;
        values.fileLengthMs = c.length;
        values.intervalMs = c.interval;
        EXPECT_FALSE(ApplyFileOptions(shown.doc, values));
        ASSERT_EQ(shown.ui.messages.size(), 1u);
        EXPECT_EQ(shown.ui.messages[0], c.message);
        const CChannels& ch = shown.doc.currentChannel;
        EXPECT_EQ(ch.sampleRate, 11025.0);
        EXPECT_EQ(ch.intervalMs, 10);
        EXPECT_EQ(ch.columnCount, 20);
        EXPECT_FALSE(ch.autoAnchor);
        EXPECT_EQ(shown.doc.undoSnapshots.size(), 1u);
    }
}

// The disabled length field does not block a new interval: 200 ms at 20 ms gives 10 columns, and
// the length is unchanged because 20 divides it.
TEST(FileOptions, WithARecordingTheIntervalStillRegrids) {
    ShownDocument shown;
    shown.doc.audioLoaded = true;
    FileOptionsValues values = FillFileOptions(shown.doc);
    values.intervalMs = 20;  // the length field is disabled and keeps 200
    ASSERT_TRUE(ApplyFileOptions(shown.doc, values));
    EXPECT_EQ(shown.doc.currentChannel.columnCount, 10);
    EXPECT_EQ(shown.doc.currentChannel.fileLengthMs, 200);
}

// --- Parameters Selection ---

TEST(ParametersSelection, FillCopiesRecordsFlagsMethodAndTenColours) {
    ShownDocument shown;
    // The document keeps the method as a flag and the dialog as an enumeration; false must arrive
    // as ParallelOnly.
    shown.doc.currentChannel.cascadeParallel = false;
    shown.doc.settings.groupColours[9] = MakeColour(1, 2, 3);
    shown.doc.settings.groupColours[10] = MakeColour(9, 9, 9);
    const ParametersSelectionValues values = FillParametersSelection(shown.doc);
    EXPECT_EQ(values.records, FactoryParameters());
    EXPECT_EQ(values.shown[kF0], 1);
    EXPECT_EQ(values.shown[kF6], 0);
    EXPECT_EQ(values.method, SynthesisMethod::ParallelOnly);
    EXPECT_EQ(values.groupColours[9], MakeColour(1, 2, 3));
    EXPECT_FALSE(values.limitsEdited);
}

// The comparison is for the exact colour: red (255, 0, 0) is refused, while (254, 0, 0) is
// accepted against the same anchor. A refusal leaves the entry as it was, beeps once and gives one
// message.
TEST(ParametersSelection, AnchorColourIsRefusedForEveryColourSet) {
    ShownDocument shown;
    ParametersSelectionValues values = FillParametersSelection(shown.doc);
    const Colour red = MakeColour(255, 0, 0);
    for (int entry = 1; entry <= 8; ++entry) {
        // A new interaction for each entry keeps the counts at one beep and one message, however
        // many entries came before.
        SilentInteraction ui;
        const Colour before = values.groupColours[entry];
        EXPECT_FALSE(PickGroupColour(values, entry, red, shown.doc.anchorColour, ui));
        EXPECT_EQ(values.groupColours[entry], before);
        EXPECT_EQ(ui.beeps, 1);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0],
                  "This color is the same as anchor color.\nPlease select another color.");

        EXPECT_TRUE(PickGroupColour(values, entry, MakeColour(254, 0, 0), red, ui));
        EXPECT_EQ(values.groupColours[entry], MakeColour(254, 0, 0));
        EXPECT_EQ(ui.messages.size(), 1u);
    }
}

// The defaults set the synthesis method and the shown flags but leave three flags as the user
// chose them. With those three clear 31 rows are shown, and each checked one adds a row, hence 32
// for gain alone and 34 for all three.
TEST(ParametersSelection, DefaultSettingsLeaveAtuSkewAndGainAlone) {
    struct DefaultCase {
        const char* name;
        std::int32_t atu, skew, gain;
        int expectRows;
    };
    for (const DefaultCase& c :
         {DefaultCase{"all three clear", 0, 0, 0, 31}, DefaultCase{"gain checked", 0, 0, 1, 32},
          DefaultCase{"all three checked", 1, 1, 1, 34}}) {
        SCOPED_TRACE(c.name);
        ShownDocument shown;
        ParametersSelectionValues values = FillParametersSelection(shown.doc);
        // Starting with every flag set makes visible which ones the defaults clear: kOq and kAnv
        // go to 0, kApv stays at 1.
        values.shown.fill(1);
        values.shown[kAtu] = c.atu;
        values.shown[kSkew] = c.skew;
        values.shown[kGain] = c.gain;
        values.method = SynthesisMethod::ParallelOnly;
        ApplyDefaultSettings(values);
        EXPECT_EQ(values.method, SynthesisMethod::CascadeParallel);
        EXPECT_EQ(values.shown[kOq], 0);
        EXPECT_EQ(values.shown[kAnv], 0);
        EXPECT_EQ(values.shown[kApv], 1);
        ApplyParametersSelection(shown.doc, values);
        EXPECT_EQ(shown.doc.currentChannel.rowCount, c.expectRows);
        // A parameter that is not shown keeps its row in the table with height 0, so row numbers
        // always equal parameter indices.
        EXPECT_EQ(shown.doc.table.RowHeight(kGain), c.gain == 1 ? 20 : 0);
        // kF6 was among the flags set above and would have forced 22050 Hz, so 11025 shows that
        // the defaults cleared it.
        EXPECT_EQ(shown.doc.currentChannel.sampleRate, 11025.0);
    }
}

// Showing a high-band parameter switches the document to 22050 Hz, and the FFT and spectrogram
// ranges and both LPC orders must follow in the same OK. The kF5 and kGain cases show that other
// parameters leave the lower rate in place.
TEST(ParametersSelection, HighBandParametersChooseTheRate) {
    struct RateCase {
        ParameterIndex index;
        std::int32_t shown;
        double rate;
        std::int32_t range;
        std::int32_t order;
    };
    for (const RateCase& c :
         {RateCase{kF6, 1, 22050, 11000, 26}, RateCase{kB8f, 1, 22050, 11000, 26},
          RateCase{kA7f, 1, 22050, 11000, 26}, RateCase{kF5, 1, 11025, 5000, 14},
          RateCase{kGain, 1, 11025, 5000, 14}}) {
        SCOPED_TRACE(c.index);
        ShownDocument shown;
        ParametersSelectionValues values = FillParametersSelection(shown.doc);
        values.shown[c.index] = c.shown;
        // Cleared first so that the check below proves that this OK sets the flag.
        shown.doc.currentChannel.tableChanged = false;
        ApplyParametersSelection(shown.doc, values);
        const CChannels& ch = shown.doc.currentChannel;
        EXPECT_EQ(ch.sampleRate, c.rate);
        EXPECT_EQ(ch.highRate, c.rate == 22050);
        EXPECT_EQ(shown.doc.settings.fftFrequencyRange, c.range);
        EXPECT_EQ(shown.doc.settings.spectrogramFrequencyRange, c.range);
        EXPECT_EQ(shown.doc.settings.lpcOrder, c.order);
        EXPECT_EQ(shown.doc.settings.formantTrackingLpcOrder, c.order);
        EXPECT_TRUE(ch.tableChanged);
        EXPECT_TRUE(shown.doc.modified);
        EXPECT_EQ(shown.doc.undoSnapshots.size(), 2u);
    }
    // Unchecking every high-band parameter goes back to 11025 Hz.
    ShownDocument shown;
    // The same record is applied twice, first with kF6 shown and then without it. The rate follows
    // the flags of the current OK and does not stick at the higher value.
    ParametersSelectionValues values = FillParametersSelection(shown.doc);
    values.shown[kF6] = 1;
    ApplyParametersSelection(shown.doc, values);
    ASSERT_EQ(shown.doc.currentChannel.sampleRate, 22050.0);
    values.shown[kF6] = 0;
    ApplyParametersSelection(shown.doc, values);
    EXPECT_EQ(shown.doc.currentChannel.sampleRate, 11025.0);
    EXPECT_EQ(shown.doc.settings.lpcOrder, 14);
}

// Hiding kAv lowers the row count from 31 to 30 and its row height to 0, while its neighbour kAh
// keeps height 20. Entries 0 to 9 of the colours belong to the dialog; entry 10 must still have
// its factory value.
TEST(ParametersSelection, OkAppliesMethodColoursRowsAndRecolours) {
    ShownDocument shown;
    ParametersSelectionValues values = FillParametersSelection(shown.doc);
    values.method = SynthesisMethod::ParallelOnly;
    values.shown[kAv] = 0;
    SilentInteraction ui;
    ASSERT_TRUE(PickGroupColour(values, 3, MakeColour(10, 20, 30), shown.doc.anchorColour, ui));
    values.groupColours[9] = MakeColour(7, 7, 7);
    ApplyParametersSelection(shown.doc, values);
    const CLarkspurDoc& doc = shown.doc;
    EXPECT_FALSE(doc.currentChannel.cascadeParallel);
    EXPECT_FALSE(doc.currentChannel.parameters[kAv].shown);
    EXPECT_EQ(doc.currentChannel.rowCount, 30);
    EXPECT_EQ(doc.table.RowHeight(kAv), 0);
    EXPECT_EQ(doc.table.RowHeight(kAh), 20);
    EXPECT_EQ(doc.settings.groupColours[3], MakeColour(10, 20, 30));
    EXPECT_EQ(doc.settings.groupColours[9], MakeColour(7, 7, 7));
    EXPECT_EQ(doc.settings.groupColours[10], FactoryGroupColours()[10]);
    EXPECT_EQ(doc.table.At(0, kB1).background, MakeColour(10, 20, 30));
    EXPECT_EQ(doc.table.At(0, kF0).background, kWhite);
}

TEST(ParametersSelection, LimitsReachTheDocumentOnlyWhenTheLimitsDialogWasConfirmed) {
    ShownDocument shown;
    shown.doc.table.SetCellValue(2, kAv, 80);
    // SetCellValue stores 100 although the cell ends at 87. This gives the test a value that
    // reveals whether an Apply has forced the cells into their limits.
    shown.doc.table.SetCellValue(3, kAv, 100);  // outside the cell's own limits
    ParametersSelectionValues values = FillParametersSelection(shown.doc);
    ParameterLimitsDialog dialog(values.records);
    dialog.rows[kAv].maximum = 70.9;
    dialog.rows[kAv].defaultValue = 65;

    // Cancel in the limits dialog: the dialog's records stay, limitsEdited stays false.
    ParametersSelectionValues cancelled = values;
    ApplyParametersSelection(shown.doc, cancelled);
    EXPECT_EQ(shown.doc.currentChannel.parameters[kAv].maximum, 87);
    EXPECT_EQ(shown.doc.table.GetCellValue(2, kAv), 80);
    EXPECT_EQ(shown.doc.table.GetCellValue(3, kAv), 100) << "no clamping without edited limits";

    // Edited records that were not confirmed are ignored too.
    ParametersSelectionValues unconfirmed = values;
    unconfirmed.records[kAv].maximum = 10;
    ApplyParametersSelection(shown.doc, unconfirmed);
    EXPECT_EQ(shown.doc.currentChannel.parameters[kAv].maximum, 87);

    // Only this step replaces the records and sets limitsEdited, the flag that
    // ApplyParametersSelection looks at. The typed 70.9 has been cut to 70 by Accept.
    AcceptLimitsDialog(values, dialog.Accept());
    EXPECT_TRUE(values.limitsEdited);
    // Changed after the accept, which would have overwritten them. The OK takes the numeric limits
    // and the default from the records but leaves description and symbol as the document has them.
    values.records[kAv].description = "not copied";
    values.records[kAv].symbol = "xx";
    ApplyParametersSelection(shown.doc, values);
    const ParameterInfo& av = shown.doc.currentChannel.parameters[kAv];
    EXPECT_EQ(av.maximum, 70);
    EXPECT_EQ(av.defaultValue, 65);
    EXPECT_EQ(av.description, FactoryParameters()[kAv].description);
    EXPECT_EQ(av.symbol, "av");
    // The cells keep the limits they were made with: 80 stays within the old [0, 87].
    EXPECT_EQ(shown.doc.table.GetCellValue(2, kAv), 80);
    // Confirmed limits make the OK force cells into range, but into each cell's own range: 100
    // becomes 87, not the new maximum of 70.
    EXPECT_EQ(shown.doc.table.GetCellValue(3, kAv), 87);
    // Cells made afterwards use the new limits and default.
    ASSERT_TRUE(ChangeTableLength(shown.doc, TableLengthMode::SetLength, 210));
    // A length of 210 ms at 10 ms adds a 21st column, whose index is 20; its cells are built from
    // the changed record.
    EXPECT_EQ(shown.doc.table.At(20, kAv).maximum, 70);
    EXPECT_EQ(shown.doc.table.GetCellValue(20, kAv), 65);
}

// Limits are written into an existing file at fixed places, with the other bytes left alone. The
// document must therefore have a path, and the limits must have been confirmed.
TEST(ParametersSelection, OkPatchesTheParameterRecordsOfTheConfigurationFile) {
    testing::TempFolder folder;
    const std::string path = folder.File("LarkspurConf.cfg");
    ShownDocument shown(path);
    ParametersSelectionValues values = FillParametersSelection(shown.doc);
    ParameterLimitsDialog dialog(values.records);
    dialog.rows[kF1].minimum = 250;
    AcceptLimitsDialog(values, dialog.Accept());
    values.shown[kF6] = 1;
    ApplyParametersSelection(shown.doc, values);
    const auto bytes = testing::ReadBytes(path);
    // Parameter records start at byte 208 and are 568 bytes apart. Within a record the minimum
    // lies at 552 and the shown flag at 560, each a 32-bit integer.
    const std::size_t f1 = 208 + kF1 * 568;
    EXPECT_EQ(testing::I32At(bytes, f1 + 552), 250);
    // Only the limits block is patched: the shown flag in the file is still the old one.
    EXPECT_EQ(testing::I32At(bytes, 208 + kF6 * 568 + 560), 0);

    // A file of another version is left alone, without a message.
    auto other = bytes;
    other[0] = '0';
    testing::WriteBytes(path, other);
    // limitsEdited is still set from the accept above, so this OK also has limits to store; the
    // unchanged bytes show that 260 was not written.
    values.records[kF1].minimum = 260;
    ApplyParametersSelection(shown.doc, values);
    EXPECT_EQ(testing::ReadBytes(path), other);
    EXPECT_TRUE(shown.ui.messages.empty());
    shown.doc.configurationPath.clear();
}

}  // namespace
}  // namespace larkspur
