/*
 * Checks the state InitialDisplay leaves a document in, then how selection messages turn into
 * column ranges. InitialDisplay is shown on three routes: an empty document gets a default table,
 * a filled fileText is read into the table, and a document with audio loaded also has its path and
 * title renamed. A successful build ends with one snapshot at position 0, the state that later
 * undo steps can go back to; a failed read leaves both undo commands disabled. The selection test
 * drives one SelectionState through a chain of messages, so each step starts from what the
 * previous one left.
 */
#include "editing/table_build.h"

#include <gtest/gtest.h>

#include <string>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "editing/cell_ops.h"
#include "editing/selection.h"
#include "editing/undo.h"

namespace larkspur {
namespace {

TEST(InitialDisplay, NewDocumentGetsTheDefaultTableColoursAndFirstSnapshot) {
    CLarkspurDoc doc;
    ASSERT_TRUE(InitialDisplay(doc));
    EXPECT_EQ(doc.table.ColumnCount(), 20);
    EXPECT_EQ(doc.undoPosition, 0);
    EXPECT_EQ(doc.undoSnapshots.size(), 1u);
    // Compared with text written now, so the snapshot must be taken after the last step that
    // changes what gets written.
    EXPECT_EQ(doc.undoSnapshots.Text(0), WriteParameterText(doc, true));
    EXPECT_EQ(doc.table.RowHeight(kF1), kShownRowHeight);
    EXPECT_EQ(doc.table.RowHeight(kGain), 0);
    // A hidden row still holds values: kGain has height 0, yet its cells are filled with the
    // default.
    EXPECT_EQ(doc.table.GetCellValue(5, kGain), FactoryParameters()[kGain].defaultValue);
    EXPECT_EQ(doc.table.At(0, kF0).background, kWhite);  // row 0 is not painted
    // Nothing was synthesized from it yet: the first Play Current synthesizes.
    EXPECT_TRUE(doc.currentChannel.tableChanged);
    for (int r = 1; r < kParameterCount; ++r) {
        EXPECT_EQ(doc.table.At(3, r).background,
                  doc.settings.groupColours[GroupColourEntryOfRow(r)])
            << r;
        EXPECT_EQ(doc.table.At(3, r).plainColour, kWhite);
    }
    EXPECT_FALSE(doc.modified);
}

TEST(InitialDisplay, BuildsWithDefaultsForcedIntoTheLimits) {
    CLarkspurDoc doc;
    // Limiting applies to the cell's value alone. The cell's own defaultValue keeps 5000, so the
    // record is carried over as it stands.
    doc.currentChannel.parameters[kF1].defaultValue = 5000;
    ASSERT_TRUE(InitialDisplay(doc));
    EXPECT_EQ(doc.table.GetCellValue(0, kF1), FactoryParameters()[kF1].maximum);
    EXPECT_EQ(doc.table.At(0, kF1).defaultValue, 5000);
}

TEST(InitialDisplay, ReadsParameterTextAndColoursAnchors) {
    CLarkspurDoc source;
    ASSERT_TRUE(InitialDisplay(source));
    source.table.SetCellValue(2, kF1, 640);
    SetAnchor(source, 2, kF1, true);
    CLarkspurDoc doc;
    doc.fileText = WriteParameterText(source, false);
    ASSERT_TRUE(InitialDisplay(doc));
    // A successful read empties fileText, so the same text is not left waiting to be loaded again.
    EXPECT_TRUE(doc.fileText.empty());
    EXPECT_EQ(doc.table.GetCellValue(2, kF1), 640);
    EXPECT_EQ(doc.table.At(2, kF1).background, doc.anchorColour);
    EXPECT_EQ(doc.table.At(3, kF1).background, doc.settings.groupColours[2]);
    EXPECT_EQ(doc.undoSnapshots.size(), 1u);
    EXPECT_FALSE(doc.saveAllParameters);
}

TEST(InitialDisplay, FailedReadStopsWithNoSnapshot) {
    CLarkspurDoc doc;
    SilentInteraction ui;
    doc.SetUserInteraction(&ui);
    CLarkspurDoc source;
    ASSERT_TRUE(InitialDisplay(source));
    SetAnchor(source, 1, kF1, true);
    std::string text = WriteParameterText(source, true);
    // Claim three anchors where the file has one.
    const std::size_t line2 = text.find("\r\n") + 2;
    // The offset lies just past the first CRLF, so the edit changes the start of the second line
    // and leaves the anchors further down as written.
    text.replace(line2, 3, "1\t3\t");
    doc.fileText = text;
    EXPECT_FALSE(InitialDisplay(doc));
    EXPECT_EQ(ui.messages.back(), kWrongAnchorCountMessage);
    // The position keeps the value a new document starts with, which marks that no snapshot
    // exists.
    EXPECT_EQ(doc.undoPosition, -5);
    EXPECT_FALSE(CanUndo(doc));
    EXPECT_FALSE(CanRedo(doc));
}

struct RenameCase {
    const char* before;
    const char* after;
};

class KpfNameTest : public ::testing::TestWithParam<RenameCase> {};

// The extension is looked for in the file name, not in the whole path: a.b.WAV loses just its last
// part, while the dot in /tmp.d is left alone and sound simply gains .kpf. An empty path stays
// empty.
TEST_P(KpfNameTest, ReplacesTheFileNamesExtension) {
    EXPECT_EQ(WithParameterFileExtension(GetParam().before), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, KpfNameTest,
                         ::testing::Values(RenameCase{"/tmp/a.wav", "/tmp/a.kpf"},
                                           RenameCase{"/tmp/a.b.WAV", "/tmp/a.b.kpf"},
                                           RenameCase{"/tmp.d/sound", "/tmp.d/sound.kpf"},
                                           RenameCase{"voice.wav", "voice.kpf"},
                                           RenameCase{"", ""}));

TEST(InitialDisplay, WaveDocumentTakesTheKpfNameAndIsModified) {
    CLarkspurDoc doc;
    doc.audioLoaded = true;
    doc.pathName = "/data/take.wav";
    doc.title = "take.wav";
    ASSERT_TRUE(InitialDisplay(doc));
    EXPECT_EQ(doc.pathName, "/data/take.kpf");
    EXPECT_EQ(doc.title, "take.kpf");
    // A plain new document starts unmodified; taking the new name is what makes this one count as
    // changed.
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(doc.undoSnapshots.size(), 1u);
    EXPECT_TRUE(doc.currentChannel.tableChanged);
}

TEST(Selection, MessagesSetOneKindAndSelectedWholeColumn) {
    SelectionState selection;
    // A block one column wide that runs from row 0 to the last row counts as a whole column, just
    // like a heading click.
    OnBlockSelected(selection, 7, 0, 7, kParameterCount - 1);
    EXPECT_TRUE(selection.blockSelected);
    EXPECT_EQ(SelectedWholeColumn(selection), 7);
    OnColumnSelected(selection, 3);  // a heading click ends in the column state
    EXPECT_TRUE(selection.columnSelected);
    EXPECT_FALSE(selection.blockSelected);
    EXPECT_EQ(selection.topRow, -1);
    EXPECT_EQ(SelectedWholeColumn(selection), 3);
    OnRowSelected(selection, 5);
    EXPECT_TRUE(selection.rowSelected);
    EXPECT_FALSE(selection.columnSelected);
    EXPECT_EQ(selection.selectedColumn, -1);
    EXPECT_EQ(SelectedWholeColumn(selection), -1);
    // The block is reported from column 9 back to column 4. ResolveSelection puts the columns in
    // order for its result and leaves the stored state alone.
    OnBlockSelected(selection, 9, 2, 4, 6);
    const SelectionRange range = ResolveSelection(selection, 20);
    EXPECT_EQ(range.firstColumn, 4);
    EXPECT_EQ(range.lastColumn, 9);
    EXPECT_EQ(selection.firstColumn, 9);  // stored as reported
    EXPECT_EQ(SelectedWholeColumn(selection), -1);
    OnSelectionCleared(selection);
    EXPECT_FALSE(selection.AnyKind());
    EXPECT_EQ(selection.lastColumn, -1);
    EXPECT_TRUE(ResolveSelection(selection, 20).Empty());
}

}  // namespace
}  // namespace larkspur
