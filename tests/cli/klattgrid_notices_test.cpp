// What larkspur-cli says when it reads a KlattGrid Praat made and when it writes one at 11025 Hz:
// every notice describes what happened to the file's values, and none names a value the file
// does not hold.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "document/whole_file.h"

namespace larkspur::testing {
namespace {

const std::string kFormats = std::string(LARKSPUR_TEST_DATA) + "/formats/";

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

// The value of the row in the first column of a parameter file: the line after the symbols.
std::string FirstColumnValue(const std::string& kpf, const std::string& symbol) {
    std::istringstream in(kpf);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> symbols = Fields(line);
        if (symbols.empty() || symbols.front() != "f0") continue;
        std::string values;
        std::getline(in, values);
        const std::vector<std::string> first = Fields(values);
        for (std::size_t k = 0; k < symbols.size() && k < first.size(); ++k) {
            if (symbols[k] == symbol) return first[k];
        }
    }
    return "";
}

TEST(CliKlattGridNotices, TheOpenPhaseStandInIsNotCalledAValueOfTheFile) {
    struct Case {
        const char* grid;
        std::string oq;       // the table's oq afterwards
        const char* says;     // a notice that must be printed
        const char* saysNot;  // one that must not
    };
    const Case cases[] = {
        // No open phase in the grid: Praat's own 0.7, which is not a value of the file.
        {"vowel_without_open_phase.KlattGrid", "70",
         "oq: the KlattGrid gives no open phase; 70 stands for Praat's own open phase of 0.7",
         "oq: 70 in the file"},
        // An open phase the grid does give, outside the limits, is reported as the file's.
        {"vowel_open_phase_090.KlattGrid", "90", "oq: 90 in the file is above its maximum 65",
         "stands for Praat's own open phase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        TempFolder dir;
        const CliResult result = RunCli({"convert", kFormats + c.grid, "-o", dir.File("a.kpf")});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(Holds(result.err, c.says)) << result.err;
        EXPECT_FALSE(Holds(result.err, c.saysNot)) << result.err;
        // The real value outside its limits beside it is still reported as the file's.
        EXPECT_TRUE(Holds(result.err, "f6: 5300 in the file is above its maximum 4999"))
            << result.err;
        EXPECT_EQ(FirstColumnValue(ReadWholeFile(dir.File("a.kpf")), "oq"), c.oq);
    }
}

TEST(CliKlattGridNotices, FormantsAboveTheLowRateAreSaidToBeLeftOutForTheRate) {
    TempFolder dir;
    // Praat's vowel has formants 6-8, which the table keeps in f6-f8 at 11025 Hz.
    ASSERT_EQ(RunCli({"convert", kFormats + "vowel_without_open_phase.KlattGrid", "-o",
                      dir.File("a.kpf")})
                  .exitCode,
              0);
    const CliResult result = RunCli({"convert", dir.File("a.kpf"), "-o", dir.File("a.KlattGrid")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* row : {"f6", "f7", "f8", "b6", "b7", "b8"}) {
        EXPECT_FALSE(Holds(result.err, std::string(row) + " has no counterpart")) << result.err;
    }
    EXPECT_TRUE(Holds(result.err,
                      "a.KlattGrid: f8, f7, f6, b8, b7, b6 are not written: at 11025 Hz this program "
                      "synthesizes 5 oral formants, and the KlattGrid holds those 5 "
                      "(a table showing a row of the high band is synthesized at 22050 Hz "
                      "and written with all 8)"))
        << result.err;
    // Rows that no KlattGrid tier holds are still said to have no counterpart.
    EXPECT_TRUE(Holds(result.err, "b1f has no counterpart in a KlattGrid; left out")) << result.err;
    const std::string grid = ReadWholeFile(dir.File("a.KlattGrid"));
    EXPECT_TRUE(Holds(grid, "formants [5]:"));
    EXPECT_FALSE(Holds(grid, "formants [6]:"));
}

}  // namespace
}  // namespace larkspur::testing
