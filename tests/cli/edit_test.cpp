// The edit command end to end: the built larkspur-cli runs on a small table and its output file
// is read back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/whole_file.h"
#include "editing/table_build.h"

namespace larkspur {
namespace {

namespace fs = std::filesystem;

// Five columns of 10 ms showing f0, f1 and av. The expected numbers below come from its values: f0
// is 1000, 1100, 1200, 1150, 1000 over columns 0 to 4, and f1 ends at 700. Changing the file means
// working them out again.
const std::string kInput = std::string(LARKSPUR_TEST_DATA) + "/editing/three_rows.kpf";

// What a run left behind: its exit code and its stderr text. Standard output is thrown away, so no
// test here can look at it.
struct CliRun {
    int exitCode = -1;
    std::string err;
};

// Makes one shell word of any text. Inside single quotes the shell takes all but the quote itself
// literally, so a quote closes the word, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. Without this, a space in a path would split an argument.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Gives a test its own folder and runs the edit command in it through the shell. A test calls Edit
// or EditFixture first and ReadOutput after, since ReadOutput reads the out.kpf that the run
// wrote.
class EditCli : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id and the test name keep tests running at the same time, in one process or
        // several, out of each other's files.
        folder_ = fs::temp_directory_path() /
                  ("larkspur_edit_" + std::to_string(::getpid()) + "_" + name);
        // Process ids are reused, so a folder of the same name may be left from a run that was cut
        // short. An old out.kpf in it would break the tests that expect no output.
        fs::remove_all(folder_);
        // The name of a parameterized test holds a slash, as in WritesTheEditedTable/0, so there
        // can be two levels of folder to make.
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string File(const std::string& name) const { return (folder_ / name).string(); }

    CliRun Edit(const std::vector<std::string>& args) {
        std::string command = Quote(LARKSPUR_CLI_PATH) + " edit";
        for (const std::string& arg : args) command += " " + Quote(arg);
        // The redirection is left unquoted so that the shell acts on it; only the file name is
        // quoted. The file is truncated by each run, so err holds the text of the latest run
        // alone.
        command += " >/dev/null 2>" + Quote(File("stderr.txt"));
        const int status = std::system(command.c_str());
        CliRun run;
        // std::system returns a wait status, not an exit code. A status that is no normal exit
        // becomes -1, which matches none of the codes the tests expect.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = ReadWholeFile(File("stderr.txt"));
        return run;
    }

    // Runs edit on the fixture with the operations and reads the output back.
    CliRun EditFixture(const std::vector<std::string>& operations) {
        // The input and -o come first and the operations follow in the order given, which matters
        // to cases such as --undo after two --set.
        std::vector<std::string> args = {kInput, "-o", File("out.kpf")};
        args.insert(args.end(), operations.begin(), operations.end());
        return Edit(args);
    }

    std::unique_ptr<CLarkspurDoc> ReadOutput() {
        auto doc = std::make_unique<CLarkspurDoc>();
        doc->fileText = ReadWholeFile(File("out.kpf"));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the document. After a failed load the caller still gets a document, and its own
        // checks run on that.
        EXPECT_TRUE(InitialDisplay(*doc));
        return doc;
    }

    fs::path folder_;
};

// One successful run: the operations to give and what must then hold in the table read back. No
// name generator is passed to the suite, so gtest numbers the cases and name may hold spaces.
struct EditCase {
    const char* name;
    std::vector<std::string> operations;
    std::function<void(const CLarkspurDoc&)> check;
    const char* stderrPart;  // empty: nothing expected on stderr
};

class EditCliCases : public EditCli, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditCliCases, WritesTheEditedTable) {
    const EditCase& test = GetParam();
    const CliRun run = EditFixture(test.operations);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Empty text is found in any string, so a search for it would pass whatever was printed. A
    // case that expects silence therefore compares the whole of stderr.
    if (*test.stderrPart == 0) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(test.stderrPart), std::string::npos) << run.err;
    }
    const auto doc = ReadOutput();
    test.check(*doc);
}

// Takes the column before the row, the same order as GetCellValue. Both are plain ints, so
// swapping them would compile and read another cell.
double V(const CLarkspurDoc& doc, int column, int row) {
    return doc.table.GetCellValue(column, row);
}

// Each case starts from a fresh copy of the fixture's values, since the input is never the output
// file; no case depends on one before it.
INSTANTIATE_TEST_SUITE_P(
    Operations, EditCliCases,
    ::testing::Values(EditCase{"typed edit keeps the selected form",
                               {"--set", "f1@1=1,234.5"},
                               [](const CLarkspurDoc& d) {
                                   // The comma is read as a thousands separator and the fraction
                                   // is dropped: 1,234.5 gives 1234. The edit alone neither
                                   // anchors the cell nor switches the file to the all-parameters
                                   // form.
                                   EXPECT_EQ(V(d, 1, kF1), 1234);
                                   EXPECT_FALSE(d.saveAllParameters);
                                   EXPECT_FALSE(d.table.GetAnchor(1, kF1));
                               },
                               ""},
                      EditCase{"typed edit is clamped and auto-anchored",
                               {"--auto-anchor", "on", "--set", "f1@2=5000"},
                               [](const CLarkspurDoc& d) {
                                   // The value is clamped first and the cell still anchored, as
                                   // the typed edit went through, if with another value. The
                                   // message has to name both numbers.
                                   EXPECT_EQ(V(d, 2, kF1), 1300);
                                   EXPECT_TRUE(d.table.GetAnchor(2, kF1));
                               },
                               "f1: 5000 is above its maximum 1300 and was set to 1300\n"},
                      EditCase{"anchors and interpolate all",
                               {"--anchor", "f1@0", "--anchor", "f1@4", "--interpolate-all"},
                               [](const CLarkspurDoc& d) {
                                   // f1 is 500 at column 0 and 700 at column 4, so each column
                                   // between the two anchors rises by 200 / 4 = 50.
                                   EXPECT_EQ(V(d, 1, kF1), 550);
                                   EXPECT_EQ(V(d, 2, kF1), 600);
                                   EXPECT_EQ(V(d, 3, kF1), 650);
                               },
                               ""},
                      EditCase{"interpolate a block in selection mode",
                               {"--interpolate", "f0-av@1-3"},
                               [](const CLarkspurDoc& d) {
                                   // No anchors are given: the block's edge columns serve as the
                                   // ends. For f0 these are 1100 and 1150, so column 2 goes from
                                   // 1200 to their middle, 1125.
                                   EXPECT_EQ(V(d, 2, kF0), 1125);
                                   EXPECT_EQ(V(d, 2, kAv), 60);
                               },
                               ""},
                      EditCase{"add to a column and clamp",
                               {"--add", "@1=-70"},
                               [](const CLarkspurDoc& d) {
                                   // With no row named, the amount goes to the shown rows of
                                   // column 1. There av is 60, and 60 - 70 = -10 is raised to 0,
                                   // while f0 goes from 1100 to 1030. Column 0 shows that the
                                   // neighbours are left alone.
                                   EXPECT_EQ(V(d, 1, kAv), 0);
                                   EXPECT_EQ(V(d, 1, kF0), 1030);
                                   EXPECT_EQ(V(d, 0, kF0), 1000);
                               },
                               "av: -10 is below its minimum 0 and was set to 0\n"},
                      EditCase{"defaults on a row",
                               {"--defaults", "av"},
                               [](const CLarkspurDoc& d) {
                                   EXPECT_EQ(V(d, 2, kAv), FactoryParameters()[kAv].defaultValue);
                               },
                               ""},
                      EditCase{"undo and redo",
                               {"--set", "f0@0=1500", "--set", "f0@1=1600", "--undo"},
                               [](const CLarkspurDoc& d) {
                                   // One --undo takes back one operation: the second --set is gone
                                   // and f0 at column 1 is 1100 again, while the first stays.
                                   EXPECT_EQ(V(d, 0, kF0), 1500);
                                   EXPECT_EQ(V(d, 1, kF0), 1100);
                                   // Snapshots are all-parameters texts: the form after Undo is
                                   // that one.
                                   EXPECT_TRUE(d.saveAllParameters);
                               },
                               ""},
                      EditCase{"add time rounded down with a message",
                               {"--add-time", "25@end"},
                               [](const CLarkspurDoc& d) {
                                   // 25 ms holds two whole intervals of 10 ms, so 20 ms are added:
                                   // 5 + 2 = 7 columns and 70 ms. The new columns repeat the last
                                   // one, which is why f1 is 700 at column 6.
                                   EXPECT_EQ(d.table.ColumnCount(), 7);
                                   EXPECT_DOUBLE_EQ(d.currentChannel.fileLengthMs, 70);
                                   EXPECT_EQ(V(d, 6, kF1), 700);
                               },
                               "you can only add time(ms) = 20 "},
                      EditCase{"add time at a column",
                               {"--add-time", "10@1"},
                               [](const CLarkspurDoc& d) {
                                   // The new column goes in after column 1 with the values of the
                                   // old column 2, so f0 reads 1200 twice, at 2 and at 3.
                                   EXPECT_EQ(d.table.ColumnCount(), 6);
                                   EXPECT_EQ(V(d, 2, kF0), 1200);
                                   EXPECT_EQ(V(d, 3, kF0), 1200);
                               },
                               ""},
                      EditCase{"length and interval",
                               {"--interval", "20", "--length", "80"},
                               [](const CLarkspurDoc& d) {
                                   // The 50 ms table holds two whole intervals of 20 ms, so
                                   // --interval first cuts it to 40 ms, as the message says.
                                   // --length then makes it 80 / 20 = 4 columns.
                                   EXPECT_EQ(d.currentChannel.intervalMs, 20);
                                   EXPECT_EQ(d.table.ColumnCount(), 4);
                                   // 5 columns to 2: r = 3 columns go at (5 / 3) * i - 1 = 2, 1, 0;
                                   // then two default columns are appended.
                                   EXPECT_EQ(V(d, 0, kF0), 1150);
                                   EXPECT_EQ(V(d, 1, kF0), 1000);
                                   EXPECT_EQ(V(d, 2, kF1), FactoryParameters()[kF1].defaultValue);
                               },
                               "The file length will be adjusted to (ms) = 40 "},
                      EditCase{"remove a column",
                               {"--remove-column", "1"},
                               [](const CLarkspurDoc& d) {
                                   // The columns to the right move left: f0 at column 1 is now the
                                   // 1200 that stood at column 2, and the length drops by one
                                   // interval.
                                   EXPECT_EQ(d.table.ColumnCount(), 4);
                                   EXPECT_DOUBLE_EQ(d.currentChannel.fileLengthMs, 40);
                                   EXPECT_EQ(V(d, 1, kF0), 1200);
                               },
                               ""},
                      EditCase{"remove a row, show another, parallel method",
                               {"--remove-row", "av", "--show", "f2,b1", "--method", "parallel"},
                               [](const CLarkspurDoc& d) {
                                   // Three rows are shown at first; one is removed and two are
                                   // added, so rowCount must be 4. It has to stay in step with the
                                   // shown flags.
                                   EXPECT_FALSE(d.currentChannel.parameters[kAv].shown);
                                   EXPECT_TRUE(d.currentChannel.parameters[kF2].shown);
                                   EXPECT_TRUE(d.currentChannel.parameters[kB1].shown);
                                   EXPECT_EQ(d.currentChannel.rowCount, 4);
                                   EXPECT_FALSE(d.currentChannel.cascadeParallel);
                               },
                               ""},
                      EditCase{"unanchor all",
                               {"--unanchor-all"},
                               [](const CLarkspurDoc& d) { EXPECT_EQ(d.table.CountAnchors(), 0); },
                               ""},
                      EditCase{"a voice-quality row shown, typed into and anchored",
                               {"--show", "di", "--auto-anchor", "on", "--set", "di@1=20"},
                               [](const CLarkspurDoc& d) {
                                   // The row takes edits and anchors like the others once shown.
                                   // Column 0 keeps the default 0, so the edit reached one cell
                                   // only.
                                   EXPECT_TRUE(d.currentChannel.parameters[kDi].shown);
                                   EXPECT_EQ(V(d, 1, kDi), 20);
                                   EXPECT_EQ(V(d, 0, kDi), 0);
                                   EXPECT_TRUE(d.table.GetAnchor(1, kDi));
                               },
                               ""},
                      EditCase{"a voice-quality value forced into its limits",
                               {"--show", "ss", "--set", "ss@0=5"},
                               [](const CLarkspurDoc& d) { EXPECT_EQ(V(d, 0, kSs), 2); },
                               "ss: 5 is above its maximum 2 and was set to 2\n"},
                      EditCase{"a voice-quality row interpolated between its anchors",
                               {"--show", "fl", "--set", "fl@0=10", "--set", "fl@4=50", "--anchor",
                                "fl@0", "--anchor", "fl@4", "--interpolate", "fl"},
                               [](const CLarkspurDoc& d) {
                                   // From 10 at column 0 to 50 at column 4 is 10 a column, which
                                   // gives 30 at column 2 and 40 at column 3.
                                   EXPECT_EQ(V(d, 2, kFl), 30);
                                   EXPECT_EQ(V(d, 3, kFl), 40);
                               },
                               ""},
                      EditCase{"added to a voice-quality block, then undone",
                               {"--show", "ftp,btp", "--add", "ftp-btp@1-2=100", "--add",
                                "ftp@0=-50", "--undo"},
                               [](const CLarkspurDoc& d) {
                                   // The first --add raises both rows in columns 1 and 2 by 100,
                                   // from 2150 to 2250 and from 180 to 280. The second, on ftp at
                                   // column 0, is undone, so 2150 is back there; btp at column 3
                                   // lies outside the block.
                                   EXPECT_EQ(V(d, 1, kFtp), 2250);
                                   EXPECT_EQ(V(d, 2, kBtp), 280);
                                   EXPECT_EQ(V(d, 0, kFtp), 2150);
                                   EXPECT_EQ(V(d, 3, kBtp), 180);
                               },
                               ""}));

TEST_F(EditCli, UntouchedTableIsWrittenAsRead) {
    // No operations at all: loading and saving by themselves must not change a byte, neither the
    // form nor the values.
    ASSERT_EQ(EditFixture({}).exitCode, 0);
    EXPECT_EQ(ReadWholeFile(File("out.kpf")), ReadWholeFile(kInput));
}

TEST_F(EditCli, WritesTheSynthesisWhenAsked) {
    const CliRun run = EditFixture({"--wav", File("out.wav"), "--set", "av@2=50"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string wave = ReadWholeFile(File("out.wav"));
    // A plain PCM WAVE header takes 44 bytes, so a longer file holds samples as well. The two tags
    // checked next stand at bytes 0 and 8, with the RIFF size between them.
    ASSERT_GT(wave.size(), 44u);
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    EXPECT_EQ(wave.substr(8, 4), "WAVE");
}

// A run that must end with exitCode, print stderrPart somewhere on stderr and write no table.
struct RefusedCase {
    const char* name;
    std::vector<std::string> operations;
    int exitCode;
    const char* stderrPart;
};

class EditCliRefused : public EditCli, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(EditCliRefused, FailsWithoutWriting) {
    const RefusedCase& test = GetParam();
    const CliRun run = EditFixture(test.operations);
    EXPECT_EQ(run.exitCode, test.exitCode) << test.name;
    EXPECT_NE(run.err.find(test.stderrPart), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(File("out.kpf"))) << test.name;
}

// These are mistakes in the request itself, so they exit with 2. Columns count from 0, so @5 is
// the first one past a table of five. The --redo case makes an edit first, to show that an edit
// which was not undone leaves nothing to redo.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditCliRefused,
    ::testing::Values(
        RefusedCase{"interval zero", {"--interval", "0"}, 2, "at least 1 ms"},
        RefusedCase{"unknown symbol", {"--set", "zz@1=5"}, 2, "unknown parameter 'zz'"},
        RefusedCase{"column outside", {"--anchor", "@5"}, 2, "outside the table (5 columns)"},
        RefusedCase{"nothing to undo", {"--undo"}, 2, "nothing to undo"},
        RefusedCase{"nothing to redo", {"--set", "f0@0=900", "--redo"}, 2, "nothing to redo"},
        RefusedCase{"interpolate a column", {"--interpolate", "@1"}, 2, "row or a block"},
        RefusedCase{"not a number", {"--add", "f0=abc"}, 2, "whole number"},
        RefusedCase{"unknown operation", {"--frobnicate"}, 2, "unknown operation"},
        RefusedCase{"bad on/off", {"--auto-anchor", "yes"}, 2, "on or off"}));

// Counts matches that overlap too, because the search goes on one character after the last match:
// "aa" occurs twice in "aaa". The tests use it to prove that a message is printed once and not
// repeated.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// An operation the table command refuses fails the run: exit 1, nothing written (not even the
// synthesis), and the reason said once, naming the input and the operation.
struct CommandRefusal {
    const char* name;
    std::vector<std::string> operations;
    const char* reason;
};

class EditCliCommandRefused : public EditCli,
                              public ::testing::WithParamInterface<CommandRefusal> {};

TEST_P(EditCliCommandRefused, ExitsOneWritesNothingAndSaysWhyOnce) {
    const CommandRefusal& test = GetParam();
    // The --set before the refused operation succeeds, so the table in memory has already changed
    // when the run fails. Neither that edit nor the requested synthesis may reach the disk.
    std::vector<std::string> operations = {"--wav", File("out.wav"), "--set", "av@1=40"};
    operations.insert(operations.end(), test.operations.begin(), test.operations.end());
    const CliRun run = EditFixture(operations);
    EXPECT_EQ(run.exitCode, 1) << test.name << "\n" << run.err;
    EXPECT_FALSE(fs::exists(File("out.kpf"))) << test.name;
    EXPECT_FALSE(fs::exists(File("out.wav"))) << test.name;
    EXPECT_EQ(Occurrences(run.err, test.reason), 1u) << test.name << "\n" << run.err;
    // Position 0 means the line begins with the input path and then the operation that was
    // refused.
    EXPECT_EQ(run.err.find(kInput + ": " + test.operations[0]), 0u) << run.err;
    // A message line with no text after the colon must not be printed.
    EXPECT_EQ(run.err.find("message: \n"), std::string::npos) << run.err;
    EXPECT_EQ(Occurrences(run.err, "\n"), 1u) << "one line only:\n" << run.err;
}

// At 10 ms a column, 2147483647 ms would need over 214 million columns, far past the limit of
// 1,000,000. The other three ask for 0, -1 and 5 ms, none of which holds a whole interval of 10
// ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditCliCommandRefused,
    ::testing::Values(
        CommandRefusal{"length beyond any table",
                       {"--length", "2147483647"},
                       "A table holds at most 1,000,000 columns; this length needs more."},
        CommandRefusal{"no time at the end", {"--add-time", "0@end"}, "no whole interval of 10 ms"},
        CommandRefusal{"negative time", {"--add-time", "-1@end"}, "no whole interval of 10 ms"},
        CommandRefusal{
            "less than an interval", {"--add-time", "5@begin"}, "no whole interval of 10 ms"}));

TEST_F(EditCli, MessagesOfOperationsThatWentThroughArePrintedOnceEach) {
    const CliRun run = EditFixture({"--add-time", "25@end"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Occurrences(run.err, "message: you have requested a time(ms) = 25 "), 1u) << run.err;
    // The message reports a rounded request, not a refusal: two of the 2.5 intervals were added to
    // the five columns.
    EXPECT_EQ(ReadOutput()->table.ColumnCount(), 7);
}

TEST_F(EditCli, TableOfAWaveFileKeepsItsTime) {
    const std::string wave = std::string(LARKSPUR_TEST_DATA) + "/audio/pcm16_mono_1234ms.wav";
    const CliRun run = Edit({wave, "-o", File("out.kpf"), "--add-time", "20@end", "--remove-column",
                             "0", "--set", "av@0=50"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("You may not change the time of the file while the audio file is open"),
              std::string::npos);
    const auto doc = ReadOutput();
    // If the time could change, 20 ms more and one column less would give 124 columns. The count
    // of 123 shows that both operations were turned down, yet the run goes on and the --set after
    // them is written.
    EXPECT_EQ(doc->table.ColumnCount(), 123);  // 1234 ms read as 1230 ms of 10 ms columns
    EXPECT_EQ(doc->table.GetCellValue(0, kAv), 50);

    // Here --length on a wave file fails the whole run with 2, unlike --add-time and
    // --remove-column above, which only print a message.
    const CliRun length = Edit({wave, "-o", File("other.kpf"), "--length", "500"});
    EXPECT_EQ(length.exitCode, 2);
    EXPECT_FALSE(fs::exists(File("other.kpf")));
}

TEST_F(EditCli, MissingInputIsAnInputError) {
    const CliRun run = Edit({File("missing.kpf"), "-o", File("out.kpf")});
    // A file that cannot be read gives 1, not the 2 of a badly formed request, and the message
    // names the file.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("missing.kpf"), std::string::npos);
    EXPECT_FALSE(fs::exists(File("out.kpf")));
}

}  // namespace
}  // namespace larkspur
