/*
 * Loads, saves and reverts a document's configuration against real files in temporary folders. One
 * document saves a configuration to a user path, another document that lives on its own path loads
 * it, and the checks compare channels, settings, the rebuilt table, undo snapshots and the bytes
 * on disk. A SilentInteraction records messages, questions and beeps, so what the user would see
 * is tested as data. A document also writes its configuration when it ends, so inner scopes mark
 * the point after which the file is checked.
 */
#include "editing/configuration_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "document/configuration_file.h"
#include "document/document_configuration.h"
#include "document/extended_records_file.h"
#include "document/larkspur_doc.h"
#include "editing/parameters_selection.h"
#include "editing/table_build.h"
#include "tests/document/temp_folder.h"

namespace larkspur {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// A document with its configuration in a temp folder, shown as the table view shows it.
struct ConfiguredDocument {
    // answer is the reply the interaction gives to questions. GoogleTest's ASSERT macros cannot be
    // used in a constructor, so a first display that fails is thrown, and the test ends there
    // instead of running on without a table.
    explicit ConfiguredDocument(const std::string& path, bool answer = true)
        : ui(answer), doc(path) {
        doc.SetUserInteraction(&ui);
        if (!InitialDisplay(doc)) throw std::logic_error("a new document builds its default table");
    }
    // Declared before doc, which is given a pointer to it: members are destroyed in reverse order,
    // so the interaction outlives the document and whatever it does in its destructor.
    SilentInteraction ui;
    CLarkspurDoc doc;
};

// Writes a user configuration with another geometry, method, colours, limits and placements.
void SaveUserConfiguration(const std::string& path) {
    CLarkspurDoc source;
    CChannels& ch = source.currentChannel;
    // The three geometry fields are set separately and have to agree: 300 ms at 5 ms a column
    // gives 60 columns.
    ch.fileLengthMs = 300;
    ch.intervalMs = 5;
    ch.columnCount = 60;
    ch.cascadeParallel = false;
    ch.parallelOnly = true;
    ch.parameters[kAv].maximum = 70;
    ch.parameters[kAh].defaultValue = 12;
    ch.parameters[kAh].shown = false;
    ch.parameters[kF6].shown = true;
    ch.rowCount = 31;
    source.settings.groupColours[1] = MakeColour(1, 2, 3);
    source.settings.fftStepMs = 44;
    FramePlacements placements{{}, {10, 20, 300, 200}, {}, {}};
    source.framePlacements = &placements;
    ASSERT_TRUE(SaveConfiguration(source, path));
}

TEST(LoadConfiguration, TakesEveryFieldIncludingMethodColoursAndPlacements) {
    TempFolder folder;
    const std::string temp = folder.File("LarkspurConf.cfg");
    const std::string user = folder.File("User_Configuration.cfg");
    SaveUserConfiguration(user);
    ConfiguredDocument shown(temp);
    FramePlacements app;
    shown.doc.framePlacements = &app;
    int refreshed = 0;
    shown.doc.refreshGraphicalEntry = [&refreshed] { ++refreshed; };

    ASSERT_EQ(LoadConfiguration(shown.doc, user), LoadOutcome::Loaded);
    const CLarkspurDoc& doc = shown.doc;
    // All three channels have to take the new values; one left behind would still hold the default
    // 10 ms interval.
    for (const CChannels* ch : {&doc.currentChannel, &doc.previousChannel, &doc.recordingChannel}) {
        EXPECT_FALSE(ch->cascadeParallel);
        EXPECT_TRUE(ch->parallelOnly);
        EXPECT_EQ(ch->intervalMs, 5);
        EXPECT_EQ(ch->fileLengthMs, 300);
        EXPECT_EQ(ch->columnCount, 60);
        EXPECT_EQ(ch->parameters[kAv].maximum, 70);
    }
    EXPECT_EQ(doc.settings.groupColours[1], MakeColour(1, 2, 3));
    EXPECT_EQ(doc.settings.fftStepMs, 44);
    EXPECT_EQ(app.graphFrame, (FramePlacement{10, 20, 300, 200}));
    // The loaded bytes became the temp-folder file, unchanged.
    EXPECT_EQ(ReadBytes(temp), ReadBytes(user));
    // The table was rebuilt from the new records and finished.
    EXPECT_EQ(doc.table.ColumnCount(), 60);
    EXPECT_EQ(doc.table.At(59, kAv).maximum, 70);
    EXPECT_EQ(doc.table.RowHeight(kF6), 20);
    EXPECT_EQ(doc.table.RowHeight(kAh), 0);
    EXPECT_EQ(doc.table.At(0, kAv).background, MakeColour(1, 2, 3));
    // One snapshot comes from the first display and one from the load; a refused load leaves just
    // the first.
    EXPECT_EQ(doc.undoSnapshots.size(), 2u);
    EXPECT_TRUE(doc.currentChannel.tableChanged);
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(shown.ui.messages.empty());
}

// Carrying goes by time, not by column number: the old table has 20 columns of 10 ms, the new one
// 60 of 5 ms, so every second new column up to 200 ms has an old partner.
TEST(LoadConfiguration, CarriesShownValuesOverAtSharedTimes) {
    TempFolder folder;
    const std::string user = folder.File("user.cfg");
    SaveUserConfiguration(user);  // 5 ms interval, ah hidden with default 12
    ConfiguredDocument shown(folder.File("LarkspurConf.cfg"));
    CLarkspurDoc& doc = shown.doc;
    doc.table.SetCellValue(0, kF1, 700);                   // 10 ms
    doc.table.SetCellValue(19, kF1, 800);                  // 200 ms
    doc.table.SetAnchor(19, kF1, true, doc.anchorColour);  // kept as an anchor
    doc.table.SetCellValue(4, kAv, 80);                    // above the new maximum 70
    doc.table.SetCellValue(4, kAh, 30);    // shown before: carried though now hidden
    doc.table.SetCellValue(4, kF6, 4000);  // f6 was hidden: not carried
    ASSERT_EQ(LoadConfiguration(doc, user), LoadOutcome::Loaded);
    // At 5 ms, column c stands for (c + 1) * 5 ms: 10 ms is column 1, 200 ms column 39.
    EXPECT_EQ(doc.table.GetCellValue(1, kF1), 700);
    EXPECT_EQ(doc.table.GetCellValue(0, kF1), 500) << "5 ms had no column before";
    EXPECT_EQ(doc.table.GetCellValue(39, kF1), 800);
    EXPECT_TRUE(doc.table.GetAnchor(39, kF1));
    EXPECT_EQ(doc.table.At(39, kF1).background, doc.anchorColour);
    EXPECT_EQ(doc.table.GetCellValue(40, kF1), 500) << "past the old length";
    // Old column 4 is 50 ms, which is new column 9: (9 + 1) * 5. Its av of 80 exceeds the new
    // maximum and arrives as 70.
    EXPECT_EQ(doc.table.GetCellValue(9, kAv), 70) << "forced into the new limits";
    EXPECT_EQ(doc.table.GetCellValue(9, kAh), 30);
    // Column 8 is 45 ms, between the old columns at 40 and 50 ms; it takes the default and is not
    // interpolated from its neighbours.
    EXPECT_EQ(doc.table.GetCellValue(8, kAh), 12) << "the new default elsewhere";
    // What counts is whether the row was shown before the load: f6 is shown now, yet its 4000 is
    // dropped, while the now hidden ah kept its 30.
    EXPECT_EQ(doc.table.GetCellValue(9, kF6), FactoryParameters()[kF6].defaultValue);
}

TEST(LoadConfiguration, OtherVersionsLoadNothingSilentlyAndUnreadableFilesSaySo) {
    TempFolder folder;
    const std::string temp = folder.File("LarkspurConf.cfg");
    const std::string user = folder.File("user.cfg");
    SaveUserConfiguration(user);
    auto bytes = ReadBytes(user);
    // Changing one digit leaves the size as it was, so it is the version check alone that turns
    // the file away.
    bytes[2] = '1';  // "1819"
    WriteBytes(user, bytes);
    ConfiguredDocument shown(temp);
    const auto tempBefore = ReadBytes(temp);
    EXPECT_EQ(LoadConfiguration(shown.doc, user), LoadOutcome::WrongVersion);
    EXPECT_EQ(shown.doc.currentChannel.intervalMs, 10);
    EXPECT_EQ(shown.doc.undoSnapshots.size(), 1u);
    EXPECT_TRUE(shown.ui.messages.empty());
    EXPECT_EQ(ReadBytes(temp), tempBefore);

    // These bytes still carry the altered version digit, yet the outcome changes to Unreadable:
    // the wrong length is found before the version counts.
    bytes.resize(27759);
    WriteBytes(user, bytes);
    EXPECT_EQ(LoadConfiguration(shown.doc, user), LoadOutcome::Unreadable);
    EXPECT_EQ(LoadConfiguration(shown.doc, folder.File("none.cfg")), LoadOutcome::Unreadable);
    EXPECT_EQ(shown.ui.messages.size(), 2u);
    EXPECT_EQ(shown.doc.currentChannel.intervalMs, 10);
    EXPECT_EQ(ReadBytes(temp), tempBefore);
}

TEST(SaveConfiguration, WritesTheChosenFileOnlyAndReportsFailures) {
    TempFolder folder;
    const std::string temp = folder.File("LarkspurConf.cfg");
    ConfiguredDocument shown(temp);
    const auto tempBefore = ReadBytes(temp);
    // Set in memory after the temp-folder file was written, so the two files can be told apart:
    // the change must reach mine.cfg and not temp.
    shown.doc.currentChannel.cascadeParallel = false;
    const std::string user = folder.File("mine.cfg");
    ASSERT_TRUE(SaveConfiguration(shown.doc, user));
    EXPECT_EQ(ReadBytes(temp), tempBefore);
    EXPECT_FALSE(DecodeConfiguration(ReadBytes(user)).cascadeParallel);

    // The parent folders do not exist, so the file cannot be created. The single message also
    // shows that the successful save before it said nothing.
    EXPECT_FALSE(SaveConfiguration(shown.doc, folder.File("no/such/folder.cfg")));
    EXPECT_EQ(shown.ui.messages.size(), 1u);
}

TEST(RevertToDefaultConfiguration, AsksThenDeletesTheFileSoNoDocumentWritesItAgain) {
    TempFolder folder;
    const std::string temp = folder.File("LarkspurConf.cfg");
    {
        ConfiguredDocument declined(temp, false);
        EXPECT_EQ(RevertToDefaultConfiguration(declined.doc), RevertOutcome::Cancelled);
        EXPECT_EQ(declined.ui.beeps, 1);
        ASSERT_EQ(declined.ui.questions.size(), 1u);
        EXPECT_EQ(declined.ui.questions[0], "Larkspur will close. Save your file first. Continue?");
        EXPECT_TRUE(std::filesystem::exists(temp));
    }
    {
        ConfiguredDocument shown(temp);
        // A changed setting gives the document something to write back, which the check after this
        // block would find.
        shown.doc.settings.fftStepMs = 99;
        EXPECT_EQ(RevertToDefaultConfiguration(shown.doc), RevertOutcome::Deleted);
        EXPECT_FALSE(std::filesystem::exists(temp));
        // Deleting alone would not last: the document would write the file again as it ends. The
        // emptied path is what stops that.
        EXPECT_TRUE(shown.doc.configurationPath.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(temp)) << "the document did not write it back";

    CLarkspurDoc withoutFile;
    withoutFile.configurationPath = temp;
    SilentInteraction ui;
    withoutFile.SetUserInteraction(&ui);
    EXPECT_EQ(RevertToDefaultConfiguration(withoutFile), RevertOutcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0],
              "Unable to delete the LarkspurConf.cfg file.\nEither the file wasnot found or there "
              "is not proper access.\nYou may delete manually by navigating to the installed or "
              "temp directory and delete this files.");
    withoutFile.configurationPath.clear();
}

TEST(Configuration, MethodAndGroupColoursComeBackAfterARestartButLimitsPersist) {
    TempFolder folder;
    const std::string temp = folder.File("LarkspurConf.cfg");
    {
        // No save is called: the changes reach the file when first ends with its block, and second
        // reads them from there.
        CLarkspurDoc first(temp);
        first.currentChannel.cascadeParallel = false;
        first.settings.groupColours[2] = MakeColour(9, 9, 9);
        first.currentChannel.parameters[kF1].maximum = 1200;
        first.currentChannel.parameters[kGain].shown = true;
        first.settings.pitchWindowMs = 30;
    }
    CLarkspurDoc second(temp);
    // A restart puts the method and group colours back to the factory's, whereas LoadConfiguration
    // takes them from the file, as the first test shows.
    EXPECT_TRUE(second.currentChannel.cascadeParallel);
    EXPECT_EQ(second.settings.groupColours, FactoryGroupColours());
    EXPECT_EQ(second.currentChannel.parameters[kF1].maximum, 1200);
    EXPECT_TRUE(second.currentChannel.parameters[kGain].shown);
    EXPECT_EQ(second.settings.pitchWindowMs, 30);
}

// The extended rows' records travel with a configuration in its side file: loading takes them
// (and copies the side file beside the temp-folder configuration), a damaged side file is said
// while the rest loads, and reverting removes the side file too.
TEST(LoadConfiguration, TakesTheExtendedRecordsOfTheSideFileOrSaysWhyNot) {
    TempFolder folder;
    const std::string temp = folder.File("LarkspurConf.cfg");
    const std::string user = folder.File("User_Configuration.cfg");
    {
        CLarkspurDoc source;
        // av is a classic row kept in the configuration file; sq and ss are extended rows kept in
        // the side file, so both files are put to use.
        source.currentChannel.parameters[kAv].maximum = 70;
        source.currentChannel.parameters[kSq].maximum = 800;
        source.currentChannel.parameters[kSs].shown = true;
        ASSERT_TRUE(SaveConfiguration(source, user));
    }
    ASSERT_TRUE(std::filesystem::exists(ExtendedRecordsPath(user)));
    ConfiguredDocument shown(temp);
    ASSERT_EQ(LoadConfiguration(shown.doc, user), LoadOutcome::Loaded);
    EXPECT_EQ(shown.doc.currentChannel.parameters[kSq].maximum, 800);
    EXPECT_EQ(shown.doc.table.At(3, kSq).maximum, 800);
    EXPECT_EQ(shown.doc.table.RowHeight(kSs), 20);
    EXPECT_TRUE(shown.ui.messages.empty());
    EXPECT_EQ(ReadBytes(ExtendedRecordsPath(temp)), ReadBytes(ExtendedRecordsPath(user)));

    WriteBytes(ExtendedRecordsPath(user), {'n', 'o', '\n'});
    ASSERT_EQ(LoadConfiguration(shown.doc, user), LoadOutcome::Loaded);
    EXPECT_EQ(shown.doc.currentChannel.parameters[kAv].maximum, 70);
    EXPECT_EQ(shown.doc.currentChannel.parameters[kSq], FactoryParameters()[kSq]);
    ASSERT_EQ(shown.ui.messages.size(), 1u);
    // Looking back from position 0 makes rfind a prefix test, so the message must begin with the
    // side file's path and the line number, whatever reason follows.
    EXPECT_EQ(shown.ui.messages[0].rfind(ExtendedRecordsPath(user) + ": line 1: ", 0), 0u)
        << shown.ui.messages[0];
    // The temp-folder copy now has the factory extended records: no side file.
    EXPECT_FALSE(std::filesystem::exists(ExtendedRecordsPath(temp)));

    WriteBytes(ExtendedRecordsPath(temp), ReadBytes(user));  // any side file
    EXPECT_EQ(RevertToDefaultConfiguration(shown.doc), RevertOutcome::Deleted);
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_FALSE(std::filesystem::exists(ExtendedRecordsPath(temp)));
}

// The limits dialog's changes to extended rows reach the side file as those of the classic
// rows reach the configuration file.
TEST(ParametersSelectionLimits, ExtendedLimitsArePatchedIntoTheSideFile) {
    TempFolder folder;
    const std::string temp = folder.File("LarkspurConf.cfg");
    ConfiguredDocument shown(temp);
    ParametersSelectionValues values = FillParametersSelection(shown.doc);
    ParameterSet records = values.records;
    records[kDb1].maximum = 300;
    records[kF1].maximum = 1200;
    AcceptLimitsDialog(values, records);
    ApplyParametersSelection(shown.doc, values);
    // Starting from factory records, a changed limit can come only from the side file. The
    // document is still alive here, so it was applying the selection that wrote it, not the
    // document's end.
    ParameterSet read = FactoryParameters();
    ASSERT_EQ(ReadExtendedRecords(temp, read), std::nullopt);
    EXPECT_EQ(read[kDb1].maximum, 300);
    EXPECT_EQ(DecodeConfiguration(ReadBytes(temp)).parameters[kF1].maximum, 1200);
}

}  // namespace
}  // namespace larkspur
