#include "editing/parameter_limits.h"

#include <gtest/gtest.h>

#include <cmath>

#include "editing/parameters_selection.h"
#include "editing/table_commands.h"
#include "editing/table_length.h"
#include "editing/typed_edit.h"
#include "editing_fixture.h"

namespace larkspur {
namespace {

TEST(ParameterLimitsDialog, RowsShowTheRecordsWithTheDefaultForcedIntoTheLimits) {
    ParameterSet records = FactoryParameters();
    records[kF1].defaultValue = 5000;  // above 1300
    records[kAv].defaultValue = -4;    // below 0
    records[kB2].minimum = 300;        // inverted limits show the lower one
    records[kB2].maximum = 100;
    const ParameterLimitsDialog dialog(records);
    EXPECT_EQ(dialog.rows[kF1].defaultValue, 1300);
    EXPECT_EQ(dialog.rows[kAv].defaultValue, 0);
    EXPECT_EQ(dialog.rows[kB2].defaultValue, 300);
    EXPECT_EQ(dialog.rows[kF0].symbol, "f0");
    EXPECT_EQ(dialog.rows[kF0].minimum, 500);
    EXPECT_EQ(dialog.rows[kF0].maximum, 5000);
    EXPECT_EQ(dialog.rows[kF0].description, FactoryParameters()[kF0].description);
    // The records are a copy: the dialog does not clamp them.
    EXPECT_EQ(dialog.records[kF1].defaultValue, 5000);
}

TEST(ParameterLimitsDialog, OkWithoutEditsStoresTheForcedDefault) {
    ParameterSet records = FactoryParameters();
    records[kF1].defaultValue = 5000;
    ParameterLimitsDialog dialog(records);
    const ParameterSet& accepted = dialog.Accept();
    EXPECT_EQ(accepted[kF1].defaultValue, 1300);
    EXPECT_EQ(accepted[kF0], FactoryParameters()[kF0]);
}

TEST(ParameterLimitsDialog, OkCutsTypedValuesTowardZeroWithoutChecks) {
    struct Typed {
        double minimum, maximum, defaultValue;
        std::int32_t expectMin, expectMax, expectDefault;
    };
    const Typed cases[] = {
        {12.7, 99.9, 50.5, 12, 99, 50},
        {-12.7, -0.5, -3.99, -12, 0, -3},
        {900, 100, 5000, 900, 100, 5000},  // inverted and outside: accepted as typed
        {1e12, -1e12, std::nan(""), 2147483647, -2147483647 - 1, 0},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.minimum);
        ParameterLimitsDialog dialog(FactoryParameters());
        dialog.rows[kAtu].minimum = c.minimum;
        dialog.rows[kAtu].maximum = c.maximum;
        dialog.rows[kAtu].defaultValue = c.defaultValue;
        dialog.rows[kAtu].description = "not read back";
        const ParameterSet& accepted = dialog.Accept();
        EXPECT_EQ(accepted[kAtu].minimum, c.expectMin);
        EXPECT_EQ(accepted[kAtu].maximum, c.expectMax);
        EXPECT_EQ(accepted[kAtu].defaultValue, c.expectDefault);
        EXPECT_EQ(accepted[kAtu].description, FactoryParameters()[kAtu].description);
    }
}

TEST(ParameterLimitsDialog, ResetUsesTheDialogsOwnTable) {
    ParameterSet records = FactoryParameters();
    for (ParameterInfo& p : records) {
        p.minimum = -7;
        p.shown = true;
        p.description = "edited";
    }
    ParameterLimitsDialog dialog(records);
    dialog.rows[kF0].minimum = 1;
    dialog.ResetToDefaultValues();
    EXPECT_EQ(dialog.records[kOq].defaultValue, 0);    // the factory table has 20
    EXPECT_EQ(dialog.records[kApv].defaultValue, 60);  // the factory table has 0
    EXPECT_EQ(dialog.rows[kApv].defaultValue, 60);
    // The oq default 0 lies below its lower limit 10: the row shows it forced, OK stores that.
    EXPECT_EQ(dialog.rows[kOq].defaultValue, 10);
    EXPECT_EQ(dialog.rows[kF0].minimum, 500);
    for (int i = 0; i < kParameterCount; ++i) {
        if (i == kOq || i == kApv) continue;
        EXPECT_EQ(dialog.records[i], FactoryParameters()[i]) << i;
    }
    EXPECT_EQ(dialog.Accept()[kOq].defaultValue, 10);
}

// Limits accepted the wrong way round (lower above upper) reach the cells made afterwards. Every
// way a value is forced into them (building a cell, typing, forcing all cells) must agree, or an
// unrelated command moves values it never touched.
TEST(ParameterLimitsDialog, InvertedLimitsForceEveryValueTheSameWay) {
    testing::ShownDocument doc;
    ParametersSelectionValues selection = FillParametersSelection(*doc);
    ParameterLimitsDialog dialog(selection.records);
    dialog.rows[kF1].minimum = 1000;
    dialog.rows[kF1].maximum = 300;
    AcceptLimitsDialog(selection, dialog.Accept());
    ApplyParametersSelection(*doc, selection);
    ASSERT_TRUE(ChangeTableLength(*doc, TableLengthMode::SetLength, 220));
    ASSERT_EQ(doc->table.ColumnCount(), 22);
    EXPECT_EQ(doc->table.GetCellValue(20, kF1), 1000);  // the new cells hold the lower limit

    ASSERT_TRUE(ApplyTypedEdit(*doc, 21, kF1, "600", NumberFormat{}));
    EXPECT_EQ(doc->table.GetCellValue(21, kF1), 1000);

    // Add/Subtract on another row forces every cell into its limits.
    SelectionState av;
    OnRowSelected(av, kAv);
    AddSubtract(*doc, av, 1);
    EXPECT_EQ(doc->table.GetCellValue(20, kF1), 1000);
    EXPECT_EQ(doc->table.GetCellValue(21, kF1), 1000);
    // Cells made before the limits changed keep their own limits and value.
    EXPECT_EQ(doc->table.GetCellValue(0, kF1), FactoryParameters()[kF1].defaultValue);
}

}  // namespace
}  // namespace larkspur
