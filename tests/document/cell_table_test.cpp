/*
 * Checks the grid of parameter values, with one column per time step and one row per parameter,
 * both as a document builds it and as Rebuild makes it directly. The tests cover default values,
 * anchors and their colours, shifting of columns, and clamping of defaults. Reads outside the
 * table are expected to give neutral values.
 */
#include "document/cell_table.h"

#include <gtest/gtest.h>

#include "document/larkspur_doc.h"

namespace larkspur {
namespace {

TEST(CellTable, NewDocumentHoldsDefaultsInEveryRowIncludingHiddenOnes) {
    CLarkspurDoc doc;
    ASSERT_EQ(doc.table.ColumnCount(), 20);
    for (int c : {0, 19}) {
        for (int r = 0; r < kParameterCount; ++r) {
            EXPECT_EQ(doc.table.GetCellValue(c, r), FactoryParameters()[r].defaultValue) << r;
        }
    }
    EXPECT_EQ(doc.table.RowHeight(kGain), 0);  // hidden but present
    EXPECT_EQ(doc.table.RowHeight(kF1), 20);
    EXPECT_EQ(CellTable::ColumnHeading(0, 10), "10");
    // A heading is the time at the column's end: (19 + 1) * 10 gives "200".
    EXPECT_EQ(CellTable::ColumnHeading(19, 10), "200");
}

TEST(CellTable, AnchorsPaintTheAnchorColourAndRevertToThePlainColour) {
    CLarkspurDoc doc;
    // Gives the cell a colour of its own first, so that clearing the anchor can be seen to not
    // bring it back.
    doc.table.At(3, kAv).background = MakeColour(1, 2, 3);
    doc.table.SetAnchor(3, kAv, true, doc.anchorColour);
    EXPECT_EQ(doc.table.At(3, kAv).background, MakeColour(255, 0, 0));
    doc.table.SetAnchor(3, kAv, false, doc.anchorColour);
    EXPECT_EQ(doc.table.At(3, kAv).background, kWhite);  // the plain colour, not the group's
    EXPECT_FALSE(doc.table.GetAnchor(3, kAv));
    EXPECT_FALSE(doc.table.GetAnchor(99, kAv));  // outside the table reads as no anchor
    EXPECT_EQ(doc.table.GetCellValue(-1, kAv), 0);
}

TEST(CellTable, InsertingAndRemovingColumnsKeepsTheOtherColumnsValues) {
    CLarkspurDoc doc;
    // A distinct value per column makes any shift visible: after two columns go in at 5, old
    // column 5 is found at 7.
    for (int c = 0; c < 20; ++c) doc.table.SetCellValue(c, kF0, 1000 + c);
    doc.table.InsertColumns(5, 2, doc.currentChannel.parameters, true);
    ASSERT_EQ(doc.table.ColumnCount(), 22);
    EXPECT_EQ(doc.table.GetCellValue(4, kF0), 1004);
    EXPECT_EQ(doc.table.GetCellValue(5, kF0), 1000);  // new column holds the default
    EXPECT_EQ(doc.table.GetCellValue(7, kF0), 1005);
    doc.table.RemoveColumn(0);
    EXPECT_EQ(doc.table.ColumnCount(), 21);
    EXPECT_EQ(doc.table.GetCellValue(0, kF0), 1001);
    // 22 - 1 leaves 21 columns, so index 20 is the last and holds old column 19.
    EXPECT_EQ(doc.table.GetCellValue(20, kF0), 1019);
}

TEST(CellTable, BuildingClampsDefaultsOnlyWhenAsked) {
    ParameterSet parameters = FactoryParameters();
    parameters[kOq].defaultValue = 0;  // below oq's minimum of 10
    CellTable table;
    table.Rebuild(2, parameters, true);
    EXPECT_EQ(table.GetCellValue(1, kOq), 10);
    // Clamping changes only the cell's value; the default kept beside it stays at the unclamped 0.
    EXPECT_EQ(table.At(1, kOq).defaultValue, 0);
    table.Rebuild(2, parameters, false);
    EXPECT_EQ(table.GetCellValue(1, kOq), 0);
}

}  // namespace
}  // namespace larkspur
