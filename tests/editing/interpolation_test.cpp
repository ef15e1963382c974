/*
 * Checks linear interpolation between knots in a table row, and the anchor commands that work with
 * it. The range tests write a row, set anchors, call InterpolateRange and read the row back, so
 * they see the plain result without a selection. The command tests mostly go through a
 * SelectionState filled by a selection handler, then look at anchors, cell values, undo snapshots
 * and changed flags. Each test builds its own ShownDocument, so anchors and values do not carry
 * over from one case to the next.
 */
#include "editing/interpolation.h"

#include <gtest/gtest.h>

#include <vector>

#include "editing/cell_ops.h"
#include "editing_fixture.h"

namespace larkspur {
namespace {

using testing::ShownDocument;

// Fills the row from column 0; columns past the end of values keep what the document had, so the
// document must have at least as many columns as there are values.
void SetRow(CLarkspurDoc& doc, int row, const std::vector<double>& values) {
    for (std::size_t c = 0; c < values.size(); ++c) {
        doc.table.SetCellValue(static_cast<int>(c), row, values[c]);
    }
}

std::vector<double> Row(const CLarkspurDoc& doc, int row, int columns) {
    std::vector<double> values;
    for (int c = 0; c < columns; ++c) values.push_back(doc.table.GetCellValue(c, row));
    return values;
}

// A knot is a column whose value is kept and from which the line is drawn. With anchorsOnly the
// knots are the anchors and the column bounds are passed as -1; without it the two range ends are
// knots as well.
struct RangeCase {
    const char* name;
    std::vector<double> before;
    std::vector<int> anchors;
    int firstColumn, lastColumn;
    bool anchorsOnly;
    std::vector<double> after;
};

class InterpolateRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(InterpolateRangeTest, FillsBetweenKnots) {
    const RangeCase& test = GetParam();
    ShownDocument doc;
    SetRow(*doc, kF1, test.before);
    for (int c : test.anchors) SetAnchor(*doc, c, kF1, true);
    InterpolateRange(*doc, test.firstColumn, kF1, test.lastColumn, kF1, test.anchorsOnly);
    const std::vector<double> got = Row(*doc, kF1, static_cast<int>(test.after.size()));
    for (std::size_t c = 0; c < test.after.size(); ++c) {
        // The tolerance covers fractions such as 100 + 100.0 / 3, which the table must hold
        // unrounded.
        EXPECT_NEAR(got[c], test.after[c], 1e-9) << test.name << " column " << c;
    }
}

// In the block 3-8 the knots are 30 at column 3, 50 at 5 and 20 at 8. Column 4 becomes 40, columns
// 6 and 7 drop by (50 - 20) / 3 = 10 to 40 and 30, and the 99 in column 9 lies outside and stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterpolateRangeTest,
    ::testing::Values(
        RangeCase{"two anchors",
                  {300, 300, 400, 0, 0, 0, 600, 700},
                  {2, 6},
                  -1,
                  -1,
                  true,
                  {300, 300, 400, 450, 500, 550, 600, 700}},
        RangeCase{"thirds stay unrounded",
                  {100, 0, 0, 200},
                  {0, 3},
                  -1,
                  -1,
                  true,
                  {100, 100 + 100.0 / 3, 100 + 200.0 / 3, 200}},
        RangeCase{"single anchor leaves the row", {1, 2, 3, 4}, {1}, -1, -1, true, {1, 2, 3, 4}},
        RangeCase{"no anchors, selection mode draws a line",
                  {0, 9, 9, 9, 40},
                  {},
                  0,
                  4,
                  false,
                  {0, 10, 20, 30, 40}},
        RangeCase{"block 3-8 with anchor at 5: ends are knots",
                  {0, 0, 0, 30, 0, 50, 0, 0, 20, 99},
                  {5},
                  3,
                  8,
                  false,
                  {0, 0, 0, 30, 40, 50, 40, 30, 20, 99}},
        RangeCase{"anchor on the range end is one knot",
                  {0, 5, 5, 30},
                  {3},
                  0,
                  3,
                  false,
                  {0, 10, 20, 30}},
        RangeCase{"three anchors",
                  {0, 0, 10, 0, 0, 40, 0, 0},
                  {0, 2, 5},
                  -1,
                  -1,
                  true,
                  {0, 5, 10, 20, 30, 40, 0, 0}}));

TEST(InterpolateAll, ChangesHiddenRowsWithAnchors) {
    ShownDocument doc;
    // Stops here if f8 is shown by default, since the test would then say nothing about hidden
    // rows.
    ASSERT_FALSE(doc->currentChannel.parameters[kF8].shown);
    SetRow(*doc, kF8, {1000, 0, 0, 0, 2000});
    SetAnchor(*doc, 0, kF8, true);
    SetAnchor(*doc, 4, kF8, true);
    InterpolateAll(*doc);
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(2, kF8), 1500);
}

// What each command records and which flags it sets.
struct CommandCase {
    const char* name;
    void (*run)(CLarkspurDoc&, SelectionState&);
    bool snapshot;
    bool marksChanged;
};

class AnchorCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(AnchorCommandTest, SnapshotAndFlags) {
    const CommandCase& test = GetParam();
    ShownDocument doc;
    // Both flags are cleared after the document's own set-up, so a true value found below comes
    // from the command.
    doc->modified = false;
    doc->currentChannel.tableChanged = false;
    SelectionState selection;
    OnRowSelected(selection, kF1);
    const std::size_t before = doc->undoSnapshots.size();
    test.run(*doc, selection);
    EXPECT_EQ(doc->undoSnapshots.size(), before + (test.snapshot ? 1 : 0)) << test.name;
    EXPECT_EQ(doc->modified, test.marksChanged) << test.name;
    EXPECT_EQ(doc->currentChannel.tableChanged, test.marksChanged) << test.name;
}

// Anchor changes leave both flags clear, while interpolation sets them. Removing from a selection
// is the one command here that takes no snapshot, although removing all anchors takes one.
INSTANTIATE_TEST_SUITE_P(
    Commands, AnchorCommandTest,
    ::testing::Values(
        CommandCase{"add to selection",
                    [](CLarkspurDoc& d, SelectionState& s) { AddAnchorsToSelection(d, s); }, true,
                    false},
        CommandCase{"remove from selection",
                    [](CLarkspurDoc& d, SelectionState& s) { RemoveAnchorsFromSelection(d, s); },
                    false, false},
        CommandCase{"remove all", [](CLarkspurDoc& d, SelectionState&) { RemoveAllAnchors(d); },
                    true, false},
        CommandCase{"interpolate selection",
                    [](CLarkspurDoc& d, SelectionState& s) { InterpolateSelection(d, s); }, true,
                    true},
        CommandCase{"interpolate all",
                    [](CLarkspurDoc& d, SelectionState&) { InterpolateAllCommand(d); }, true,
                    true}));

TEST(AnchorCommands, BlockBoundsAreStoredInAscendingOrder) {
    ShownDocument doc;
    SelectionState selection;
    OnBlockSelected(selection, 5, kF2, 2, kF1);  // higher column first, as the grid reports
    AddAnchorsToSelection(*doc, selection);
    EXPECT_EQ(selection.firstColumn, 2);
    EXPECT_EQ(selection.lastColumn, 5);
    for (int c = 0; c < doc->table.ColumnCount(); ++c) {
        const bool inside = c >= 2 && c <= 5;
        EXPECT_EQ(doc->table.GetAnchor(c, kF2), inside) << c;
        EXPECT_EQ(doc->table.GetAnchor(c, kF1), inside) << c;
        EXPECT_FALSE(doc->table.GetAnchor(c, kB8));
    }
    EXPECT_EQ(doc->table.At(3, kF1).background, doc->anchorColour);
}

// Hidden rows are counted too: one selected column yields kParameterCount anchors.
TEST(AnchorCommands, ColumnSelectionAnchorsAll48Rows) {
    ShownDocument doc;
    SelectionState selection;
    OnColumnSelected(selection, 7);
    AddAnchorsToSelection(*doc, selection);
    EXPECT_EQ(doc->table.CountAnchors(), kParameterCount);
    RemoveAnchorsFromSelection(*doc, selection);
    EXPECT_EQ(doc->table.CountAnchors(), 0);
    // A cleared anchor shows the plain colour (white), not the row's group colour.
    EXPECT_EQ(doc->table.At(7, kAv).background, kWhite);
}

TEST(AnchorCommands, InterpolateSelectionOnBlockUsesLowerAndHigherColumns) {
    ShownDocument doc;
    SetRow(*doc, kAv, {0, 0, 60, 0, 0, 0, 20, 0});
    SelectionState selection;
    // The reversed bounds must act as 2 to 6: from 60 to 20 over four columns is -10 per column,
    // so column 4 gets 40. Column 7 is past the block and stays 0.
    OnBlockSelected(selection, 6, kAv, 2, kAv);
    InterpolateSelection(*doc, selection);
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(4, kAv), 40);
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(7, kAv), 0);
}

}  // namespace
}  // namespace larkspur
