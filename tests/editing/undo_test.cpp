/*
 * Exercises undo and redo over whole-table snapshots: a recorded edit appends the document's text
 * to a list, and Undo and Redo move a position through that list and reload the table from the
 * text found there. Most of the code drives editing commands on a shown document and checks cells,
 * flags and position after the moves. The last two tests use the list alone, checking that texts
 * come back exactly while unchanged lines cost little. A shown document begins with one snapshot,
 * entry 0, so the first recorded edit is entry 1.
 */
#include "editing/undo.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "document/parameter_file.h"
#include "document/snapshot_list.h"
#include "editing/cell_ops.h"
#include "editing/interpolation.h"
#include "editing/table_commands.h"
#include "editing/typed_edit.h"
#include "editing_fixture.h"

namespace larkspur {
namespace {

using testing::ShownDocument;

const NumberFormat kEnglish{};

// A fatal assertion in a void helper leaves only the helper, so after a refused edit the calling
// test still runs on to its own checks.
void Type(CLarkspurDoc& doc, int column, int row, const std::string& text) {
    ASSERT_TRUE(ApplyTypedEdit(doc, column, row, text, kEnglish));
}

TEST(Undo, NewDocumentHasOneSnapshotAndNeitherCommand) {
    CLarkspurDoc fresh;
    EXPECT_EQ(fresh.undoPosition, -5);
    EXPECT_FALSE(CanUndo(fresh));
    EXPECT_FALSE(CanRedo(fresh));
    EXPECT_FALSE(Undo(fresh));  // nothing to reload: the list is empty

    ShownDocument doc;
    EXPECT_EQ(doc->undoSnapshots.size(), 1u);
    EXPECT_EQ(doc->undoPosition, 0);
    EXPECT_FALSE(CanUndo(*doc));
    EXPECT_FALSE(CanRedo(*doc));
}

// After E1 and E2 the list is start, 400, 500 with the position at 2. Undo moves to 1, and E3 is
// appended behind 500 instead of replacing it, giving start, 400, 500, 600. Going back from 600
// therefore passes through 500, a state that had already been undone.
TEST(Undo, UndoneEntriesStayAndNewSnapshotsGoAfterAll) {
    ShownDocument doc;
    Type(*doc, 0, kF1, "400");  // E1 -> entry 1
    Type(*doc, 0, kF1, "500");  // E2 -> entry 2
    ASSERT_EQ(doc->undoPosition, 2);
    ASSERT_TRUE(Undo(*doc));
    EXPECT_EQ(doc->undoPosition, 1);
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(0, kF1), 400);
    EXPECT_TRUE(CanRedo(*doc));

    Type(*doc, 0, kF1, "600");  // E3 -> entry 3, after the undone entry 2
    EXPECT_EQ(doc->undoSnapshots.size(), 4u);
    EXPECT_EQ(doc->undoPosition, 3);
    EXPECT_FALSE(CanRedo(*doc));

    ASSERT_TRUE(Undo(*doc));
    EXPECT_EQ(doc->undoPosition, 2);
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(0, kF1), 500);  // the undone state after E2
    ASSERT_TRUE(Undo(*doc));
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(0, kF1), 400);
    ASSERT_TRUE(Undo(*doc));
    EXPECT_EQ(doc->undoPosition, 0);
    EXPECT_FALSE(CanUndo(*doc));
    // Undo at position 0 stays there (the command is disabled in the menu).
    ASSERT_TRUE(Undo(*doc));
    EXPECT_EQ(doc->undoPosition, 0);
}

TEST(Undo, RedoBringsBackExactlyTheTextBeforeUndo) {
    ShownDocument doc;
    SelectionState all;
    SelectAll(all, doc->table.ColumnCount());
    AddSubtract(*doc, all, 7);
    const std::string after = WriteParameterText(*doc, true);
    ASSERT_TRUE(Undo(*doc));
    const int f1 = FactoryParameters()[kF1].defaultValue;
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(0, kF1), f1);
    ASSERT_TRUE(Redo(*doc));
    EXPECT_EQ(WriteParameterText(*doc, true), after);
    EXPECT_EQ(doc->table.GetCellValue(0, kF1), f1 + 7);
}

TEST(Undo, ReloadSetsFlagsRowHeightsColoursAndTruncatesFractions) {
    ShownDocument doc;
    doc->table.SetCellValue(0, kF1, 100);
    doc->table.SetCellValue(3, kF1, 200);
    SetAnchor(*doc, 0, kF1, true);
    SetAnchor(*doc, 3, kF1, true);
    InterpolateAllCommand(*doc);
    // The anchors in columns 0 and 3 hold 100 and 200, so column 1 gets 100 + 100 / 3. The
    // fraction lasts until a reload.
    EXPECT_NEAR(doc->table.GetCellValue(1, kF1), 133.333, 1e-3);
    SetToDefaultValues(*doc, SelectionState{});
    // The defaults are the newest entry, so both undos land on the interpolated table. The redo
    // between them makes the last undo reload over a table that itself came from a snapshot.
    ASSERT_TRUE(Undo(*doc));
    ASSERT_TRUE(Redo(*doc));
    ASSERT_TRUE(Undo(*doc));
    EXPECT_EQ(doc->table.GetCellValue(1, kF1), 133);
    EXPECT_TRUE(doc->table.GetAnchor(3, kF1));
    EXPECT_EQ(doc->table.At(3, kF1).background, doc->anchorColour);
    EXPECT_EQ(doc->table.At(1, kF1).background, doc->settings.groupColours[2]);
    EXPECT_EQ(doc->table.RowHeight(kF1), kShownRowHeight);
    EXPECT_EQ(doc->table.RowHeight(kF8), 0);
    EXPECT_TRUE(doc->modified);
    EXPECT_TRUE(doc->currentChannel.tableChanged);
    EXPECT_TRUE(doc->saveAllParameters);
}

TEST(Undo, RemoveFromSelectionIsUndoneWithThePreviousAction) {
    ShownDocument doc;
    Type(*doc, 2, kAv, "40");
    SelectionState row;
    OnRowSelected(row, kAv);
    AddAnchorsToSelection(*doc, row);
    RemoveAnchorsFromSelection(*doc, row);  // records nothing
    // The list is start, typed edit, anchors, with the position at 2. The removal changes neither,
    // so one undo goes to entry 1 and passes over the anchored state instead of bringing the
    // anchors back.
    ASSERT_TRUE(Undo(*doc));                // back to the state after the typed edit
    EXPECT_EQ(doc->table.CountAnchors(), 0);
    EXPECT_EQ(doc->table.GetCellValue(2, kAv), 40);
}

TEST(Undo, DeleteKeyIsNotRecordedAndUndoRestoresTheCell) {
    ShownDocument doc;
    Type(*doc, 1, kAv, "55");
    doc->currentChannel.tableChanged = false;
    DeleteCellContents(*doc, 1, kAv);
    EXPECT_EQ(doc->table.GetCellValue(1, kAv), 0);
    EXPECT_EQ(doc->undoSnapshots.size(), 2u);
    EXPECT_FALSE(doc->currentChannel.tableChanged);
    // Undo goes to entry 0 and redo to entry 1, the table as typed. The deletion is in neither, so
    // the two moves together bring 55 back.
    ASSERT_TRUE(Undo(*doc));
    ASSERT_TRUE(Redo(*doc));
    EXPECT_EQ(doc->table.GetCellValue(1, kAv), 55);
}

TEST(Undo, SnapshotReadsWithTheCurrentLimits) {
    ShownDocument doc;
    Type(*doc, 0, kF1, "700");
    // Both snapshots were made before this change, so the 650 found in the cell after the undo
    // does not come from their texts.
    doc->currentChannel.parameters[kF1].maximum = 650;
    ASSERT_TRUE(Undo(*doc));
    EXPECT_EQ(doc->table.At(0, kF1).maximum, 650);
}

// The snapshot store must give back every text exactly, whatever the texts share.
// The snapshots keep the voice-quality rows: their values, anchors and shown flags come back
// with undo and redo like those of the classic rows.
TEST(Undo, TheExtendedRowsComeBackWithUndoAndRedo) {
    ShownDocument doc;
    Type(*doc, 2, kSs, "2");
    doc->currentChannel.parameters[kDi].shown = true;
    doc->table.SetAnchor(4, kDf1, true, doc->anchorColour);
    // The shown flag and the anchor were set directly, without a snapshot, so one is taken by
    // hand. It becomes entry 2, between the typed ss at 1 and the typed F1 at 3.
    RecordSnapshot(*doc);
    Type(*doc, 0, kF1, "400");

    ASSERT_TRUE(Undo(*doc));
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(2, kSs), 2);
    EXPECT_TRUE(doc->table.GetAnchor(4, kDf1));
    EXPECT_TRUE(doc->currentChannel.parameters[kDi].shown);
    EXPECT_EQ(doc->table.RowHeight(kDi), 20);
    ASSERT_TRUE(Undo(*doc));
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(2, kSs), 2);
    ASSERT_TRUE(Undo(*doc));
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(2, kSs), 0);
    ASSERT_TRUE(Redo(*doc));
    ASSERT_TRUE(Redo(*doc));
    ASSERT_TRUE(Redo(*doc));
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(0, kF1), 400);
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(2, kSs), 2);
    EXPECT_TRUE(doc->table.GetAnchor(4, kDf1));
}

TEST(SnapshotList, GivesBackEveryTextExactly) {
    std::mt19937 random(7);
    std::vector<std::string> texts;
    std::string base;
    for (int line = 0; line < 500; ++line) {
        // The two numbers repeat together only after 37 * 101 = 3737 lines, so the 500 lines all
        // differ.
        base += std::to_string(line % 37) + "\t" + std::to_string(line * 13 % 101) + "\t\r\n";
    }
    texts.push_back(base);
    texts.push_back("");
    texts.push_back("no line end");
    texts.push_back("a,1\t\r\n\r\n\r\nf0\tav\t\r\n1\t2\t");  // empty lines, no final line end
    for (int i = 0; i < 40; ++i) {
        // Each new text edits an earlier one, which may be an edit itself, so the list meets
        // chains of small changes and jumps between unrelated texts.
        std::string text = texts[static_cast<std::size_t>(random() % texts.size())];
        // A remainder by a size of zero is undefined, hence position 0 for an empty text.
        const std::size_t at = text.empty() ? 0 : random() % text.size();
        switch (random() % 3) {
            case 0:
                text.insert(at, std::to_string(random() % 1000) + "\t\r\n");
                break;
            case 1:
                if (!text.empty()) text[at] = static_cast<char>('0' + random() % 10);
                break;
            default:
                text.erase(at, std::min<std::size_t>(text.size() - at, random() % 200));
                break;
        }
        texts.push_back(text);
    }
    SnapshotList list;
    for (const std::string& text : texts) list.Append(text);
    ASSERT_EQ(list.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(list.Text(i), texts[i]) << i;
}

TEST(SnapshotList, SharesUnchangedLinesOfALargeTable) {
    ShownDocument doc;
    doc->currentChannel.fileLengthMs = 10000;
    doc->currentChannel.columnCount = 1000;
    BuildDefaultTable(*doc);
    for (int c = 0; c < 1000; ++c) doc->table.SetCellValue(c, kF0, 1000 + c % 517);
    SnapshotList list;
    const std::string first = WriteParameterText(*doc, true);
    list.Append(first);
    const std::size_t one = list.StoredBytes();
    for (int i = 0; i < 40; ++i) {
        // 29 and 1000 share no factor, so the 40 edits fall in 40 different columns spread over
        // the table.
        doc->table.SetCellValue(i * 29 % 1000, kAv, i % 60);
        SetAnchor(*doc, i * 29 % 1000, kAv, true);
        list.Append(WriteParameterText(*doc, true));
    }
    // The allowance is a twentieth of the first text for each of the 40 snapshots, two full texts
    // in all, where whole copies would take about forty.
    EXPECT_LT(list.StoredBytes(), one + 40 * first.size() / 20);
    EXPECT_EQ(list.Text(0), first);
    EXPECT_EQ(list.Text(40), WriteParameterText(*doc, true));

    // Columns inserted near the start shift every later line; the pieces after them are
    // found again all the same.
    ASSERT_TRUE(AddColumn(*doc, SelectionState{}, 30, AddPosition::Beginning));
    const std::size_t beforeInsert = list.StoredBytes();
    const std::string shifted = WriteParameterText(*doc, true);
    list.Append(shifted);
    EXPECT_LT(list.StoredBytes() - beforeInsert, shifted.size() / 10);
    EXPECT_EQ(list.Text(41), shifted);
}

}  // namespace
}  // namespace larkspur
