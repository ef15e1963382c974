/*
 * Runs the table commands on a shown document and checks cells, flags, selection and snapshots
 * after each. The documents start with 20 columns at 10 ms and one snapshot, so a count of 2 means
 * that the command recorded its result once. Commands take the selection as an argument, and the
 * removing ones also clear it. Copy and Cut pass text to Paste through a TableClipboard, whose
 * text a test may replace to control exactly what is pasted.
 */
#include "editing/table_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/cell_ops.h"
#include "editing/undo.h"
#include "editing_fixture.h"

namespace larkspur {
namespace {

using testing::ShownDocument;

const NumberFormat kEnglish{};

// One command on one cell: the value before, the amount added, and the value expected after
// cutting and limiting.
struct AddSubtractCase {
    const char* name;
    int row;
    double before;
    int amount;
    double after;
};

class AddSubtractTest : public ::testing::TestWithParam<AddSubtractCase> {};

TEST_P(AddSubtractTest, TruncatesAddsAndClamps) {
    const AddSubtractCase& test = GetParam();
    ShownDocument doc;
    doc->table.SetCellValue(4, test.row, test.before);
    SelectionState cell;
    OnBlockSelected(cell, 4, test.row, 4, test.row);
    AddSubtract(*doc, cell, test.amount);
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(4, test.row), test.after) << test.name;
    // The amount is kept in the document after the command has run.
    EXPECT_EQ(doc->addSubtractAmount, test.amount);
    EXPECT_EQ(doc->undoSnapshots.size(), 2u);
    EXPECT_TRUE(doc->modified);
    EXPECT_TRUE(doc->currentChannel.tableChanged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddSubtractTest,
    ::testing::Values(AddSubtractCase{"cut then subtract", kAv, 61.7, -3, 58},
                      AddSubtractCase{"to the lower limit", kAv, 2, -3, 0},
                      AddSubtractCase{"negative truncates toward zero", kAv, -2.5, 0, 0},
                      AddSubtractCase{"to the upper limit", kF1, 1290, 50, 1300}));

TEST(AddSubtract, AppliedTwiceToABlockChangesItTwiceAndClampsEveryCell) {
    ShownDocument doc;
    // Limiting covers the whole table, not just the selection, so this cell comes down to its
    // maximum although the command is given a block in another row.
    doc->table.SetCellValue(0, kF2, 5000);  // outside the block and above the limit
    SelectionState block;
    // Columns are given from 6 back to 2; both ends must still be changed, and column 7 must not.
    OnBlockSelected(block, 6, kF1, 2, kF1);
    AddSubtract(*doc, block, 10);
    AddSubtract(*doc, block, 10);
    const double f1 = FactoryParameters()[kF1].defaultValue;
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(2, kF1), f1 + 20);
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(6, kF1), f1 + 20);
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(7, kF1), f1);
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(0, kF2), FactoryParameters()[kF2].maximum);
}

TEST(SetToDefaultValues, SelectAllResetsEveryRowShownOrHidden) {
    ShownDocument doc;
    // Resetting reads the document's own parameter records. With 42 here, a reset that used
    // FactoryParameters instead would show up in the hidden kGain row.
    doc->currentChannel.parameters[kGain].defaultValue = 42;  // records as they are now
    for (int r = 0; r < kParameterCount; ++r) doc->table.SetCellValue(3, r, 1);
    SelectionState all;
    SelectAll(all, doc->table.ColumnCount());
    EXPECT_EQ(all.firstColumn, 0);
    EXPECT_EQ(all.lastColumn, 19);
    SetToDefaultValues(*doc, all);
    for (int r = 0; r < kParameterCount; ++r) {
        EXPECT_EQ(doc->table.GetCellValue(3, r), doc->currentChannel.parameters[r].defaultValue)
            << r;
    }
    EXPECT_EQ(doc->table.GetCellValue(3, kGain), 42);
    EXPECT_EQ(doc->undoSnapshots.size(), 2u);
}

TEST(SetToDefaultValues, WithoutSelectionOnlySetsTheFlagsAndRecords) {
    ShownDocument doc;
    doc->table.SetCellValue(0, kF1, 777);
    doc->modified = false;
    // With nothing selected no cell changes, but the command still marks the document and adds a
    // snapshot. The undo tests use this to get an extra entry without touching the table.
    SetToDefaultValues(*doc, SelectionState{});
    EXPECT_EQ(doc->table.GetCellValue(0, kF1), 777);
    EXPECT_TRUE(doc->modified);
    EXPECT_EQ(doc->undoSnapshots.size(), 2u);
}

TEST(RemoveRow, HidesTheRowAndKeepsItsValues) {
    ShownDocument doc;
    doc->table.SetCellValue(2, kF1, 640);
    SelectionState row;
    OnRowSelected(row, kF1);
    ASSERT_TRUE(RemoveRow(*doc, row));
    // Removing a row lowers the count and sets its height to 0. The row stays in the table, which
    // is why the value at column 2 can still be read by the same row index.
    EXPECT_EQ(doc->currentChannel.rowCount, 30);
    EXPECT_FALSE(doc->currentChannel.parameters[kF1].shown);
    EXPECT_EQ(doc->table.RowHeight(kF1), 0);
    EXPECT_EQ(doc->table.GetCellValue(2, kF1), 640);
    EXPECT_FALSE(row.rowSelected);
    EXPECT_EQ(doc->undoSnapshots.size(), 2u);
    // The row comes back hidden after Undo and Redo too.
    ASSERT_TRUE(Undo(*doc));
    // The snapshot also records which rows are shown, so reloading the first entry brings the
    // count back to 31.
    EXPECT_EQ(doc->currentChannel.rowCount, 31);
    ASSERT_TRUE(Redo(*doc));
    EXPECT_EQ(doc->currentChannel.rowCount, 30);
    EXPECT_EQ(doc->table.RowHeight(kF1), 0);

    SelectionState none;
    EXPECT_FALSE(RemoveRow(*doc, none));
}

TEST(RemoveColumn, DeletesTheColumnAndKeepsTheLengthInStep) {
    ShownDocument doc;
    for (int c = 0; c < 20; ++c) doc->table.SetCellValue(c, kF0, 1000 + c);
    // The anchor sits one column right of the one removed, so it must move with its cell: column
    // 6, holding 1006, becomes column 5.
    SetAnchor(*doc, 6, kF0, true);
    SelectionState column;
    OnColumnSelected(column, 5);
    ASSERT_TRUE(RemoveColumn(*doc, column));
    EXPECT_EQ(doc->table.ColumnCount(), 19);
    EXPECT_EQ(doc->currentChannel.columnCount, 19);
    // The length follows the column count: 19 columns of 10 ms make 190 ms.
    EXPECT_DOUBLE_EQ(doc->currentChannel.fileLengthMs, 190);
    EXPECT_EQ(doc->table.GetCellValue(5, kF0), 1006);
    EXPECT_TRUE(doc->table.GetAnchor(5, kF0));
    EXPECT_FALSE(column.columnSelected);
    EXPECT_EQ(doc->undoSnapshots.size(), 2u);
    EXPECT_TRUE(doc->currentChannel.tableChanged);

    // The removal cleared the selection, so a column is selected again. This makes the loaded
    // audio, and not a missing selection, the reason for the refusal.
    OnColumnSelected(column, 0);
    doc->audioLoaded = true;
    EXPECT_FALSE(RemoveColumn(*doc, column));
    EXPECT_EQ(doc.ui.messages, std::vector<std::string>{kTimeChangeWithAudioMessage});
    EXPECT_EQ(doc->table.ColumnCount(), 19);
}

TEST(Clipboard, CopyWritesTheSelectionAsDisplayedText) {
    ShownDocument doc;
    doc->table.SetCellValue(1, kF1, 1234.5);
    doc->table.SetCellValue(2, kF1, 99.4);
    SelectionState block;
    // The block is reported from column 2 back to column 1, yet the text lists column 1 first.
    OnBlockSelected(block, 2, kF2, 1, kF1);
    TableClipboard clipboard;
    EXPECT_FALSE(PasteEnabled(clipboard, block));
    Copy(*doc, block, clipboard, kEnglish);
    const std::string f2 = FormatCellText(FactoryParameters()[kF2].defaultValue, ",");
    // Cells are parted by tabs and every row ends in a newline. The text is what the cell shows,
    // so 1234.5 is copied rounded and grouped as 1,235 and 99.4 as 99; the fractions are lost.
    EXPECT_EQ(clipboard.text, f2 + "\t" + f2 + "\n1,235\t99\n");
    EXPECT_TRUE(PasteEnabled(clipboard, block));
    EXPECT_EQ(doc->undoSnapshots.size(), 1u);
}

TEST(Clipboard, CutResetsToDefaultsAndPasteWritesFromTheFirstCellAndClamps) {
    ShownDocument doc;
    doc->table.SetCellValue(0, kF1, 500);
    doc->table.SetCellValue(1, kF1, 600);
    SelectionState source;
    OnBlockSelected(source, 1, kF1, 0, kF1);
    TableClipboard clipboard;
    Cut(*doc, source, clipboard, kEnglish);
    const double f1 = FactoryParameters()[kF1].defaultValue;
    EXPECT_EQ(doc->table.GetCellValue(0, kF1), f1);
    EXPECT_EQ(doc->table.GetCellValue(1, kF1), f1);
    EXPECT_EQ(doc->undoSnapshots.size(), 2u);
    EXPECT_TRUE(clipboard.pasteEnabled);

    SelectionState target;
    OnColumnSelected(target, 18);  // the first cell is (18, row 0); only two columns remain
    // The third number of the first line would fall in column 20, past the last column 19, and is
    // dropped. Grouping commas are accepted in the numbers, and lines may end in CRLF or a bare
    // newline.
    clipboard.text = "1100\t1,200\t1300\r\n1,500\t5\n";
    Paste(*doc, target, clipboard, kEnglish);
    EXPECT_EQ(doc->table.GetCellValue(18, kF0), 1100);
    EXPECT_EQ(doc->table.GetCellValue(19, kF0), 1200);
    EXPECT_EQ(doc->table.GetCellValue(18, kAv), FactoryParameters()[kAv].maximum);  // clamped
    EXPECT_EQ(doc->table.GetCellValue(19, kAv), 5);
    EXPECT_EQ(doc->table.GetCellValue(17, kF0), FactoryParameters()[kF0].defaultValue);
    // Three entries: the first display, the cut and the paste.
    EXPECT_EQ(doc->undoSnapshots.size(), 3u);

    // Cut and paste back: the values return.
    OnBlockSelected(source, 1, kF1, 0, kF1);
    clipboard.text = "500\t600\n";
    Paste(*doc, source, clipboard, kEnglish);
    EXPECT_EQ(doc->table.GetCellValue(0, kF1), 500);
    EXPECT_EQ(doc->table.GetCellValue(1, kF1), 600);
}

TEST(DeleteKey, EmptiesTheCellWhichReadsZeroAndLosesItsAttributes) {
    ShownDocument doc;
    SetAnchor(*doc, 3, kAv, true);
    DeleteCellContents(*doc, 3, kAv);
    EXPECT_EQ(doc->table.GetCellValue(3, kAv), 0);
    EXPECT_FALSE(doc->table.GetAnchor(3, kAv));
    EXPECT_EQ(doc->table.At(3, kAv).background, kWhite);
    ClampAllCells(*doc);  // an empty cell stays empty
    EXPECT_FALSE(doc->table.At(3, kAv).hasValue);
    // An empty cell has no colour of its own to restore, so neither repainting the rows nor
    // clearing an anchor may turn it from white.
    RecolourRows(*doc);
    SetAnchor(*doc, 3, kAv, false);
    EXPECT_EQ(doc->table.At(3, kAv).background, kWhite);
}

}  // namespace
}  // namespace larkspur
