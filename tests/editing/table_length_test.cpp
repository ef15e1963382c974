/*
 * Covers the operations that change how many columns the table has: adding time, setting a length
 * and changing the interval. Tests number the columns through the f0 row, run an operation and
 * read the numbers back, which shows where each column came from. Throughout, the table's column
 * count, columnCount and fileLengthMs must agree, with length equal to columns times interval.
 * AddColumn records a snapshot itself, while ChangeTableLength leaves that to its caller. The
 * interval change is also compared with a slow reference that inserts and deletes one column at a
 * time.
 */
#include "editing/table_length.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/cell_ops.h"
#include "editing/table_commands.h"
#include "editing_fixture.h"

namespace larkspur {
namespace {

using testing::ShownDocument;

// Numbers every column through the f0 row (values 1, 2, 3, ...) so copies can be traced.
void NumberColumns(CLarkspurDoc& doc) {
    for (int c = 0; c < doc.table.ColumnCount(); ++c) doc.table.SetCellValue(c, kF0, c + 1);
}

// Reads the numbers back in table order. A repeated number marks a copied column and a gap marks a
// deleted one.
std::vector<int> ColumnNumbers(const CLarkspurDoc& doc) {
    std::vector<int> numbers;
    for (int c = 0; c < doc.table.ColumnCount(); ++c) {
        numbers.push_back(static_cast<int>(doc.table.GetCellValue(c, kF0)));
    }
    return numbers;
}

// Gives the document a length and interval and rebuilds the table to match. The count is worked
// out first because Rebuild needs it, and numbering comes last because it runs over the table's
// new column count.
void SetGeometry(CLarkspurDoc& doc, double lengthMs, int intervalMs) {
    doc.currentChannel.fileLengthMs = lengthMs;
    doc.currentChannel.intervalMs = intervalMs;
    doc.currentChannel.columnCount = CLarkspurDoc::ColumnsFor(lengthMs, intervalMs);
    doc.table.Rebuild(doc.currentChannel.columnCount, doc.currentChannel.parameters, true);
    NumberColumns(doc);
}

// One AddColumn call on a numbered table. An empty after list means that the call must be refused
// and the table left as it was.
struct AddTimeCase {
    const char* name;
    int columns;
    int timeMs;
    AddPosition position;
    int selectedColumn;  // -1: no column selected
    std::vector<std::string> messages;
    std::vector<int> after;  // column numbers after the command; empty: unchanged
};

class AddTimeTest : public ::testing::TestWithParam<AddTimeCase> {};

TEST_P(AddTimeTest, InsertsCopiesOrRefuses) {
    const AddTimeCase& test = GetParam();
    ShownDocument doc;
    SetGeometry(*doc, test.columns * 10.0, 10);
    const std::vector<int> before = ColumnNumbers(*doc);
    SelectionState selection;
    if (test.selectedColumn >= 0) OnColumnSelected(selection, test.selectedColumn);
    // Taken before the call, so that the check below sees just the entry this command adds, and
    // none when it is refused.
    const std::size_t snapshots = doc->undoSnapshots.size();

    const bool added = AddColumn(*doc, selection, test.timeMs, test.position).IsDone();

    EXPECT_EQ(doc.ui.messages, test.messages) << test.name;
    // The user hears one beep for each message, whether the command was refused or just rounded
    // the time.
    EXPECT_EQ(doc.ui.beeps, static_cast<int>(test.messages.size())) << test.name;
    const std::vector<int> expected = test.after.empty() ? before : test.after;
    EXPECT_EQ(ColumnNumbers(*doc), expected) << test.name;
    EXPECT_EQ(added, !test.after.empty()) << test.name;
    EXPECT_EQ(doc->undoSnapshots.size(), snapshots + (added ? 1 : 0)) << test.name;
    EXPECT_EQ(doc->currentChannel.columnCount, static_cast<int>(expected.size())) << test.name;
    EXPECT_DOUBLE_EQ(doc->currentChannel.fileLengthMs, 10.0 * expected.size()) << test.name;
}

// Messages are compared as whole strings, so even the spaces around the commas count. 25 ms at 10
// ms holds two whole columns, hence the 20.
const char* kOnly20 =
    "you have requested a time(ms) = 25 ,But with interval(ms) = 10 ,you can only add time(ms) "
    "= 20 ";

// New columns go after a chosen column and copy the one that follows it, or the chosen column
// itself if it is the last. Beginning chooses column 0, so 1 2 3 4 with 20 ms becomes 1 2 2 2 3 4.
// Selecting column 1 of the same table with 10 ms gives 1 2 3 3 4. End chooses the last column and
// therefore repeats it, and a one-column table does the same from either side. 5 ms does not fill
// a single column, so nothing is added.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddTimeTest,
    ::testing::Values(
        AddTimeCase{"end", 5, 20, AddPosition::End, -1, {}, {1, 2, 3, 4, 5, 5, 5}},
        AddTimeCase{"no position is the end", 3, 10, AddPosition::None, -1, {}, {1, 2, 3, 3}},
        AddTimeCase{"beginning keeps column 0 first",
                    4,
                    20,
                    AddPosition::Beginning,
                    -1,
                    {},
                    {1, 2, 2, 2, 3, 4}},
        AddTimeCase{
            "rounded down with a message", 3, 25, AddPosition::End, -1, {kOnly20}, {1, 2, 3, 3, 3}},
        AddTimeCase{"too little time", 3, 5, AddPosition::End, -1, {""}, {}},
        AddTimeCase{"negative time", 3, -10, AddPosition::End, -1, {""}, {}},
        AddTimeCase{"selected column", 4, 10, AddPosition::SelectedColumn, 1, {}, {1, 2, 3, 3, 4}},
        AddTimeCase{"selected last column copies it",
                    3,
                    20,
                    AddPosition::SelectedColumn,
                    2,
                    {},
                    {1, 2, 3, 3, 3}},
        AddTimeCase{"no column selected",
                    3,
                    10,
                    AddPosition::SelectedColumn,
                    -1,
                    {kSelectColumnFirstMessage},
                    {}},
        AddTimeCase{
            "beginning of a one-column table", 1, 10, AddPosition::Beginning, -1, {}, {1, 1}}));

// Counts the progress windows an operation opens.
class CountingProgress final : public ProgressSink {
  public:
    // Counts openings and closings separately, so a window that is opened but left open shows up
    // as a difference between the two.
    void Begin(ProgressKind kind) override {
        ++begun;
        lastKind = kind;
    }
    void Step(int, int) override {}
    void End() override { ++ended; }
    int begun = 0;
    int ended = 0;
    ProgressKind lastKind = ProgressKind::None;
};

TEST(SetLength, SameLengthOpensNoProgressWindowOtherLengthsOpenOne) {
    ShownDocument doc;
    CountingProgress progress;
    doc->SetProgressSink(&progress);
    // 200 ms is the length the document already has, so the call reports that nothing was done and
    // opens no window.
    EXPECT_FALSE(ChangeTableLength(*doc, TableLengthMode::SetLength, 200));
    EXPECT_EQ(progress.begun, 0);
    EXPECT_TRUE(doc.ui.messages.empty());

    EXPECT_TRUE(ChangeTableLength(*doc, TableLengthMode::SetLength, 150));
    EXPECT_EQ(progress.begun, 1);
    EXPECT_EQ(progress.ended, 1);
    EXPECT_EQ(progress.lastKind, ProgressKind::BuildingTable);
    // progress is declared after doc and so is destroyed first. Detaching it here keeps the
    // document from holding a pointer to a dead object while it is itself destroyed.
    doc->SetProgressSink(nullptr);
}

TEST(AddColumn, CopiesWholeCellsAndKeepsAnchorsAndTimeWithAudioIsRefused) {
    ShownDocument doc;
    SetAnchor(*doc, 19, kF1, true);
    // 20 ms adds two columns, 20 and 21, copied from column 19 with anchor and anchor colour. The
    // interval change behaves differently: its inserted copies carry no anchors.
    ASSERT_TRUE(AddColumn(*doc, SelectionState{}, 20, AddPosition::End));
    EXPECT_EQ(doc->table.ColumnCount(), 22);
    for (int c = 19; c < 22; ++c) {
        EXPECT_TRUE(doc->table.GetAnchor(c, kF1)) << c;
        EXPECT_EQ(doc->table.At(c, kF1).background, doc->anchorColour);
    }
    EXPECT_EQ(doc->addTimeMs, 20);

    doc->audioLoaded = true;
    doc.ui.messages.clear();
    EXPECT_FALSE(AddColumn(*doc, SelectionState{}, 20, AddPosition::End));
    EXPECT_EQ(doc.ui.messages, std::vector<std::string>{kTimeChangeWithAudioMessage});
    EXPECT_EQ(doc->table.ColumnCount(), 22);
}

// One request on a 200 ms table: the length and column count it must end with, and whether
// anything changed.
struct SetLengthCase {
    const char* name;
    double requested;
    std::vector<std::string> messages;
    int columns;
    double lengthMs;
    bool changed;
};

class SetLengthTest : public ::testing::TestWithParam<SetLengthCase> {};

TEST_P(SetLengthTest, GrowsOrShrinks) {
    const SetLengthCase& test = GetParam();
    ShownDocument doc;  // 200 ms at 10 ms
    NumberColumns(*doc);
    // Cleared first, so that a set flag afterwards can come from nothing but this call.
    doc->modified = false;
    doc->currentChannel.tableChanged = false;
    const bool changed =
        ChangeTableLength(*doc, TableLengthMode::SetLength, test.requested).IsDone();
    EXPECT_EQ(changed, test.changed) << test.name;
    EXPECT_EQ(doc.ui.messages, test.messages) << test.name;
    EXPECT_EQ(doc->table.ColumnCount(), test.columns) << test.name;
    EXPECT_EQ(doc->currentChannel.columnCount, test.columns) << test.name;
    EXPECT_DOUBLE_EQ(doc->currentChannel.fileLengthMs, test.lengthMs) << test.name;
    EXPECT_EQ(doc->modified, test.changed) << test.name;
    EXPECT_EQ(doc->undoSnapshots.size(), 1u) << test.name;  // the caller records snapshots
    const std::vector<int> numbers = ColumnNumbers(*doc);
    // Growing and shrinking both work at the end of the table, so the surviving columns keep their
    // numbers in order.
    for (int c = 0; c < std::min(test.columns, 20); ++c) EXPECT_EQ(numbers[c], c + 1);
    // Columns gained by setting a length are default columns with a white background, not painted
    // copies as with AddColumn.
    for (int c = 20; c < test.columns; ++c) {
        EXPECT_EQ(numbers[c], FactoryParameters()[kF0].defaultValue);
        EXPECT_EQ(doc->table.At(c, kF1).background, kWhite);
    }
}

// Lengths that are no multiple of the interval end on opposite sides of the request. From 200 to
// 155 is a difference of 45 ms, of which four whole columns go, leaving 16 columns or 160 ms. From
// 200 to 255 is 55 ms, of which five whole columns are added, giving 250 ms. The two messages also
// space their commas differently, and the test expects that. A length of 0 is allowed and empties
// the table; a negative one is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetLengthTest,
    ::testing::Values(
        SetLengthCase{"same length does nothing", 200, {}, 20, 200, false},
        SetLengthCase{"shrink to 155",
                      155,
                      {"you have requested a time(ms) = 155 , But with interval(ms) = 10 , the "
                       "total time will be = 160 (ms)"},
                      16,
                      160,
                      true},
        SetLengthCase{"shrink exactly", 150, {}, 15, 150, true},
        SetLengthCase{"shrink to nothing", 0, {}, 0, 0, true},
        SetLengthCase{"grow to 255",
                      255,
                      {"you have requested a time(ms) = 255 ,But with interval(ms) = 10 ,the "
                       "total time will be = 250 (ms)"},
                      25,
                      250,
                      true},
        SetLengthCase{"negative length refused", -10, {kNegativeLengthMessage}, 20, 200, false}));

// The interval re-gridding as a sequence of single-column insertions and deletions, done
// literally on column numbers; the real one builds the result in one pass.
std::vector<int> ReferenceRegrid(std::vector<int> columns, int n) {
    const int n0 = static_cast<int>(columns.size());
    // After inserting at p the copy comes from p - 1, or from column 1 (the old column 0) at
    // p = 0; with no column at all it is a default column.
    const int defaultNumber = FactoryParameters()[kF0].defaultValue;
    auto insertCopy = [&](int p) {
        const int value = p > 0 ? columns[p - 1] : (columns.empty() ? defaultNumber : columns[0]);
        columns.insert(columns.begin() + p, value);
    };
    // Growing spreads the a new columns at steps of s = n / a, rounded down. From 4 to 6, a is 2
    // and s is 3, so copies go in at 0 and then at 3, and 1 2 3 4 becomes 1 1 2 2 3 4. Positions
    // refer to the list as it already stands with the earlier copies in it.
    if (n > n0) {
        const int a = n - n0;
        const int s = n / a;
        if (a != n0) {
            for (int i = 0; i < a; ++i) insertCopy(s * i);
        } else {
            // When the count exactly doubles, the last copy reuses the previous position instead
            // of moving on by s. From 20 to 40 the loop ends at 2 * 18 = 36, and 36 is used twice.
            // Starting p at the size covers 1 to 2 columns, where the loop does not run and the
            // copy goes at the end.
            int p = static_cast<int>(columns.size());
            for (int i = 0; i <= a - 2; ++i) insertCopy(p = s * i);
            insertCopy(p);
        }
    } else if (n < n0) {
        const int r = n0 - n;
        // Deletes from the highest position down, so that the positions still to come are not
        // shifted. From 5 to 3, r is 2 and the step is 2: indexes 3 and 1 go, leaving 1 3 5.
        for (int i = r; i >= 1; --i) columns.erase(columns.begin() + (n0 / r) * i - 1);
    }
    return columns;
}

TEST(ChangeInterval, MatchesTheLiteralInsertionsAndDeletions) {
    // The ranges include an empty table, shrinking to nothing, exact doubling and growth to many
    // times the old size.
    for (int n0 = 0; n0 <= 24; ++n0) {
        for (int n = 0; n <= 60; ++n) {
            ShownDocument doc;
            SetGeometry(*doc, n0 * 10.0, 10);
            std::vector<int> before = ColumnNumbers(*doc);
            // An interval that gives n columns from the length is not always a whole number;
            // set the length so that it is.
            doc->currentChannel.fileLengthMs = n0 * 10.0;
            // The record now asks for n columns of 1 ms while the table still holds n0;
            // ChangeInterval has to bring the table into line with the record.
            doc->currentChannel.intervalMs = 1;
            doc->currentChannel.fileLengthMs = n;  // n columns of 1 ms
            ASSERT_TRUE(ChangeInterval(*doc));
            EXPECT_EQ(ColumnNumbers(*doc), ReferenceRegrid(before, n)) << n0 << " -> " << n;
            EXPECT_EQ(doc->currentChannel.columnCount, n);
            EXPECT_EQ(doc->graphTimeGridMs, 1);
        }
    }
}

TEST(ChangeInterval, HalvingAndDoublingTwentyColumns) {
    ShownDocument doc;
    NumberColumns(*doc);
    SetAnchor(*doc, 0, kF1, true);
    SetAnchor(*doc, 5, kF1, true);
    // ChangeInterval works from the interval already stored in the record, so it is set here
    // before the call. SetInterval takes the new value as an argument instead.
    doc->currentChannel.intervalMs = 5;
    ASSERT_TRUE(ChangeInterval(*doc));
    EXPECT_EQ(doc->table.ColumnCount(), 40);
    EXPECT_DOUBLE_EQ(doc->currentChannel.fileLengthMs, 200);
    EXPECT_TRUE(doc.ui.messages.empty());
    // Inserted copies do not carry the anchors.
    EXPECT_EQ(doc->table.CountAnchors(), 2);
    EXPECT_TRUE(doc->modified);
    EXPECT_TRUE(doc->currentChannel.tableChanged);

    ShownDocument other;
    NumberColumns(*other);
    other->currentChannel.intervalMs = 20;
    ASSERT_TRUE(ChangeInterval(*other));
    // From 20 to 10 columns the step is 2, so indexes 19, 17 and so on down to 1 are deleted and
    // the odd numbers remain.
    EXPECT_EQ(ColumnNumbers(*other), (std::vector<int>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19}));
}

TEST(ChangeInterval, LengthNotAMultipleIsCutWithAMessage) {
    ShownDocument doc;
    doc->currentChannel.fileLengthMs = 205;
    doc->currentChannel.intervalMs = 20;
    ASSERT_TRUE(ChangeInterval(*doc));
    // 205 ms holds ten whole intervals of 20 ms, so the remaining 5 ms are cut off and the user is
    // told the new length.
    EXPECT_EQ(doc.ui.messages,
              std::vector<std::string>{"you have requested an internal time(ms) = 20 , The file "
                                       "length will be adjusted to (ms) = 200 "});
    EXPECT_EQ(doc.ui.beeps, 1);
    EXPECT_DOUBLE_EQ(doc->currentChannel.fileLengthMs, 200);
    EXPECT_EQ(doc->table.ColumnCount(), 10);
}

TEST(ChangeInterval, IntervalOfZeroOrLessIsRefused) {
    for (int interval : {0, -10}) {
        ShownDocument doc;
        NumberColumns(*doc);
        EXPECT_FALSE(SetInterval(*doc, interval));
        EXPECT_EQ(doc.ui.messages, std::vector<std::string>{kIntervalNotPositiveMessage});
        // The refused value is not stored, so the old interval stays in force.
        EXPECT_EQ(doc->currentChannel.intervalMs, 10);
        EXPECT_EQ(doc->table.ColumnCount(), 20);

        // Writes the bad interval straight into the record, past the check in SetInterval. A
        // column count is a length divided by an interval, so both operations below must refuse
        // before they change the table.
        doc->currentChannel.intervalMs = interval;
        EXPECT_FALSE(ChangeInterval(*doc));
        EXPECT_EQ(doc->table.ColumnCount(), 20);
        EXPECT_FALSE(ChangeTableLength(*doc, TableLengthMode::SetLength, 500));
        EXPECT_EQ(doc->table.ColumnCount(), 20);
    }
}

TEST(ChangeInterval, SameIntervalThroughSetIntervalDoesNothing) {
    ShownDocument doc;
    doc->modified = false;
    // Asking for the interval already in use reports that nothing was done and leaves the document
    // unmodified.
    EXPECT_FALSE(SetInterval(*doc, 10));
    EXPECT_FALSE(doc->modified);
    EXPECT_TRUE(SetInterval(*doc, 5));
    EXPECT_EQ(doc->table.ColumnCount(), 40);
}

}  // namespace
}  // namespace larkspur
