// larkspur-cli info of a TextGrid: its span and tiers from Praat's files, and a clear refusal
// of a malformed one.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cli_runner.h"

namespace larkspur::testing {
namespace {

std::string DataFile(const std::string& name) {
    return std::string(LARKSPUR_TEST_DATA) + "/textgrid/" + name;
}

// The four files hold the same grid in the long and short forms, as UTF-8 and UTF-16, so one
// expected text serves for them all and neither form nor encoding may show in the output.
TEST(TextGridInfo, ListsTheTiersOfEveryFormat) {
    const std::string expected =
        "format: TextGrid\n"
        "start_s: 0\n"
        "end_s: 0.9\n"
        "tiers: 3\n"
        "tier_1: IntervalTier \"words\", 3 intervals (2 labelled), 0-0.9 s\n"
        "tier_2: IntervalTier \"phones\", 2 intervals (2 labelled), 0-0.9 s\n"
        "tier_3: TextTier \"bells\", 2 points (2 labelled), 0-0.9 s\n";
    for (const char* name : {"long_utf8.TextGrid", "short_utf8.TextGrid", "long_utf16.TextGrid",
                             "short_utf16.TextGrid"}) {
        const CliResult result = RunCli({"info", DataFile(name)});
        EXPECT_EQ(result.exitCode, 0) << name << ": " << result.err;
        EXPECT_EQ(result.out, expected) << name;
        EXPECT_EQ(result.err, "") << name;
    }
}

TEST(TextGridInfo, NamesTheFileAndTheFaultOfAMalformedOne) {
    TempFolder dir;
    const std::string path = dir.File("cut.TextGrid");
    std::ofstream(path) << "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\n"
                           "xmin = 0\nxmax = 1\ntiers? <exists>\nsize = 4\n";
    const CliResult result = RunCli({"info", path});
    EXPECT_EQ(result.exitCode, 1);
    // Nothing may reach standard output before the fault is found.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, path +
                              ": line 7: the number of tiers is 4, but the file ends before "
                              "that many\n");
}

}  // namespace
}  // namespace larkspur::testing
