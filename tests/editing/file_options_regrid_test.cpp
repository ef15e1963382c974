// The File options' OK re-grids the table through the interval and length changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/file_options.h"
#include "editing/table_length.h"
#include "editing_fixture.h"

namespace larkspur {
namespace {

using testing::ShownDocument;

// lengthMs and intervalMs are what the user types; the remaining fields are the state expected
// afterwards. A refused case expects the starting geometry of 20 columns, 200 ms and 10 ms, plus
// its message.
struct OptionCase {
    const char* name;
    int lengthMs;
    int intervalMs;
    bool applied;
    int columns;
    double fileLengthMs;
    int intervalAfter;
    std::vector<std::string> messages;
};

class FileOptionsRegridTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(FileOptionsRegridTest, ReGridsAsTheDialogAsks) {
    const OptionCase& test = GetParam();
    ShownDocument doc;  // 200 ms at 10 ms, 20 columns
    // Starting from the filled values keeps the other options at the document's own settings, so
    // length and interval are the sole edits.
    FileOptionsValues values = FillFileOptions(*doc);
    values.fileLengthMs = test.lengthMs;
    values.intervalMs = test.intervalMs;
    EXPECT_EQ(ApplyFileOptions(*doc, values).IsDone(), test.applied) << test.name;
    EXPECT_EQ(doc->table.ColumnCount(), test.columns) << test.name;
    EXPECT_EQ(doc->currentChannel.columnCount, test.columns) << test.name;
    EXPECT_DOUBLE_EQ(doc->currentChannel.fileLengthMs, test.fileLengthMs) << test.name;
    EXPECT_EQ(doc->currentChannel.intervalMs, test.intervalAfter) << test.name;
    EXPECT_EQ(doc.ui.messages, test.messages) << test.name;
    // The document starts with one snapshot. An accepted OK adds a single one even when interval
    // and length both change, and a refusal adds none.
    EXPECT_EQ(doc->undoSnapshots.size(), test.applied ? 2u : 1u) << test.name;
}

// The column count is the number of whole intervals in the length: 155 / 10 gives 15 columns and
// 150 ms, 5 / 10 gives none and 0 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileOptionsRegridTest,
    ::testing::Values(
        OptionCase{"length rounded before the table sees it", 155, 10, true, 15, 150, 10, {}},
        OptionCase{"interval then length", 400, 20, true, 20, 400, 20, {}},
        OptionCase{"halved interval keeps the length", 200, 5, true, 40, 200, 5, {}},
        OptionCase{"length below one interval", 5, 10, true, 0, 0, 10, {}},
        OptionCase{
            "interval zero refused", 200, 0, false, 20, 200, 10, {kIntervalNotPositiveMessage}},
        OptionCase{"negative interval refused",
                   200,
                   -5,
                   false,
                   20,
                   200,
                   10,
                   {kIntervalNotPositiveMessage}}));

}  // namespace
}  // namespace larkspur
