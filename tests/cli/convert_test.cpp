/*
 * Runs the convert, info and help commands of larkspur-cli through RunCli and judges them by exit
 * code, printed text and the files they leave. Tests that write do so in a TempFolder of their
 * own, so they can run in any order, and kVowel is the shared input. The exit codes keep two kinds
 * of failure apart: 1 for an input or output file that cannot be used, 2 for a command line that
 * is wrong.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_runner.h"
#include "document/whole_file.h"

namespace larkspur::testing {
namespace {

const std::string kVowel = std::string(LARKSPUR_EXAMPLES) + "/vowel_a.kpf";

TEST(CliConvert, RewritesAFileInItsOwnFormByteForByte) {
    TempFolder dir;
    const CliResult result = RunCli({"convert", kVowel, "-o", dir.File("copy.kpf")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Compares raw bytes, not parsed values, so a change in line ends, number format or row order
    // fails too.
    EXPECT_EQ(ReadWholeFile(dir.File("copy.kpf")), ReadWholeFile(kVowel));
}

TEST(CliConvert, SelectedFormKeepsOnlyShownParameters) {
    TempFolder dir;
    ASSERT_EQ(RunCli({"convert", kVowel, "-o", dir.File("sel.kpf"), "--selected"}).exitCode, 0);
    const CliResult info = RunCli({"info", dir.File("sel.kpf")});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("all_parameters: 0"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("shown: 31"), std::string::npos) << info.out;
}

// info lists the voice-quality rows a table shows and those that differ from their defaults
// (with their value, or their span where it changes).
TEST(CliInfo, ListsTheShownAndTheSetVoiceQualityRows) {
    TempFolder dir;
    const std::string edited = dir.File("edited.kpf");
    // Only column 3 of di is set, so the row runs from its default 0 to 20 and info has to print a
    // span, di=0..20, where a constant row prints one value.
    ASSERT_EQ(
        RunCli({"edit", kVowel, "-o", edited, "--show", "di,ftp", "--set", "di@3=20"}).exitCode, 0);
    struct Case {
        std::string file;
        const char* lines;
    };
    const Case cases[] = {
        {kVowel, "voice_quality_shown: none\nvoice_quality_set: none\n"},
        {edited, "voice_quality_shown: di,ftp\nvoice_quality_set: di=0..20\n"},
        {std::string(LARKSPUR_EXAMPLES) + "/voice_creaky.kpf",
         "voice_quality_shown: ss,sq,fl,di,ftp,btp,ftz,btz,df1,db1\n"
         "voice_quality_set: ss=2,sq=300,fl=60,di=7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CliResult info = RunCli({"info", c.file});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        // The two lines must be the last of the output: anything info prints after them fails the
        // test.
        EXPECT_TRUE(info.out.ends_with(c.lines)) << info.out;
    }
}

struct BadRun {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    const char* errorPart;
};

TEST(CliConvert, BadInputAndUsageLeaveNoOutput) {
    TempFolder dir;
    const std::string out = dir.File("out.kpf");
    // A file that exists but holds no table, so the run gets past opening it and fails on its
    // content.
    const std::string notKpf = std::string(LARKSPUR_EXAMPLES) + "/../CMakeLists.txt";
    const BadRun runs[] = {
        {"missing file", {"convert", dir.File("none.kpf"), "-o", out}, 1, "cannot open"},
        {"not a parameter file", {"convert", notKpf, "-o", out}, 1, "File type not recognized."},
        {"no output", {"convert", kVowel}, 2, "usage"},
        {"both forms", {"convert", kVowel, "-o", out, "--all", "--selected"}, 2, "exclude"},
        {"unknown option", {"convert", kVowel, "-o", out, "--loud"}, 2, "unknown option"},
        {"unknown command", {"transmogrify"}, 2, "unknown command"},
    };
    for (const BadRun& run : runs) {
        SCOPED_TRACE(run.what);
        const CliResult result = RunCli(run.args);
        EXPECT_EQ(result.exitCode, run.exitCode);
        EXPECT_NE(result.err.find(run.errorPart), std::string::npos) << result.err;
        // One newline means the error is a single line. A usage error must not print the whole
        // help text as well.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // The runs share one output path, so a file left by one of them would also fail the runs
        // after it.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(CliConvert, UnwritableOutputIsBadInputNamingTheOutput) {
    TempFolder dir;
    const std::string out = dir.File("no/such/folder/out.kpf");
    const CliResult result = RunCli({"convert", kVowel, "-o", out});
    EXPECT_EQ(result.exitCode, 1);
    // rfind with position 0 matches only at the start, so the message must begin with the output
    // path, not the input's.
    EXPECT_EQ(result.err.rfind(out, 0), 0u) << result.err;
}

TEST(CliHelp, ListsEveryCommand) {
    const CliResult result = RunCli({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* command : {"synth", "info", "convert"}) {
        EXPECT_NE(result.out.find(command), std::string::npos) << command;
    }
}

}  // namespace
}  // namespace larkspur::testing
