// The editing operations note in the document's clamp log every parameter whose value they
// force into its limits, and opening a table notes the values it holds outside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/parameter_file.h"
#include "editing/cell_ops.h"
#include "editing/selection.h"
#include "editing/table_commands.h"
#include "editing/typed_edit.h"
#include "editing/undo.h"
#include "editing_fixture.h"

namespace larkspur {
namespace {

using testing::ShownDocument;

struct Told {
    int row;
    double asked;
    double limit;
    ClampKind kind;
    bool operator==(const Told&) const = default;
};

std::vector<Told> TakeTold(CLarkspurDoc& doc) {
    std::vector<Told> told;
    for (const ClampRecord& r : doc.clamps.TakeNew())
        told.push_back({r.row, r.asked, r.limit, r.kind});
    return told;
}

TEST(ClampNotes, ATypedValueIsNotedOnlyWhenItMoves) {
    ShownDocument doc;
    ApplyTypedEdit(*doc, 2, kF1, "900", NumberFormat{});
    EXPECT_TRUE(TakeTold(*doc).empty());
    ApplyTypedEdit(*doc, 2, kF1, "5,000", NumberFormat{});
    EXPECT_EQ(doc->table.GetCellValue(2, kF1), 1300);
    EXPECT_EQ(TakeTold(*doc), (std::vector<Told>{{kF1, 5000, 1300, ClampKind::Forced}}));
    ApplyTypedEdit(*doc, 3, kF1, "-4", NumberFormat{});
    EXPECT_TRUE(TakeTold(*doc).empty()) << "f1 was told already";
}

TEST(ClampNotes, PasteNotesEachParameterItForcedOnce) {
    ShownDocument doc;
    SelectionState target;
    OnColumnSelected(target, 4);
    TableClipboard clipboard;
    clipboard.text = "1100\t1200\n100\t-5\n";  // f0 of columns 4 and 5 fits; av does not
    Paste(*doc, target, clipboard, NumberFormat{});
    const double maximum = FactoryParameters()[kAv].maximum;
    EXPECT_EQ(doc->table.GetCellValue(4, kAv), maximum);
    EXPECT_EQ(doc->table.GetCellValue(5, kAv), 0);
    // The first av forced, once; f0 fitted.
    EXPECT_EQ(TakeTold(*doc), (std::vector<Told>{{kAv, 100, maximum, ClampKind::Forced}}));
}

TEST(ClampNotes, OpeningATableNotesValuesOutsideTheLimitsAndKeepsThem) {
    ShownDocument source;
    source->table.SetCellValue(3, kF2, 3200);
    source->table.SetCellValue(4, kF2, 3400);
    source->table.SetCellValue(1, kB1, 10);
    CLarkspurDoc doc;
    doc.fileText = WriteParameterText(*source, true);
    ASSERT_TRUE(InitialDisplay(doc).IsDone());
    EXPECT_EQ(doc.table.GetCellValue(3, kF2), 3200);
    EXPECT_EQ(doc.table.GetCellValue(4, kF2), 3400);
    EXPECT_EQ(TakeTold(doc), (std::vector<Told>{{kB1, 10, 40, ClampKind::KeptOutside},
                                                {kF2, 3200, 3000, ClampKind::KeptOutside}}));

    // Undo and Redo read snapshots, not the file: a value written unforced since (as the
    // graphical entry writes) is not told as the file's.
    doc.table.SetCellValue(0, kF1, 5000);
    RecordSnapshot(doc);
    Undo(doc);
    Redo(doc);
    EXPECT_TRUE(TakeTold(doc).empty());
    // Forcing the table moves the kept values, and that is told too.
    ClampAllCells(doc);
    EXPECT_EQ(doc.table.GetCellValue(4, kF2), 3000);
    const std::vector<Told> forced = TakeTold(doc);
    EXPECT_NE(std::find(forced.begin(), forced.end(), Told{kF2, 3200, 3000, ClampKind::Forced}),
              forced.end());
}

TEST(ClampNotes, ADefaultOutsideItsLimitsIsNotedWhenTheTableIsBuilt) {
    CLarkspurDoc doc;
    doc.currentChannel.parameters[kF2].defaultValue = 3500;
    ASSERT_TRUE(InitialDisplay(doc).IsDone());
    EXPECT_EQ(doc.table.GetCellValue(0, kF2), 3000);
    EXPECT_EQ(TakeTold(doc), (std::vector<Told>{{kF2, 3500, 3000, ClampKind::Forced}}));
}

}  // namespace
}  // namespace larkspur
