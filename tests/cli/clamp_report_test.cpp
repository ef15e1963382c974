// Values forced into their limits, or read from a file outside them, are said on stderr once
// per run and parameter, with the value, the limit and how to widen it; a configuration file
// written with config init --limit widens it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_runner.h"
#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/whole_file.h"
#include "editing/table_build.h"

namespace larkspur::testing {
namespace {

const std::string kBa = std::string(LARKSPUR_EXAMPLES) + "/continuum_ba.kpf";
constexpr const char* kWiden = "larkspur-cli config init FILE --limit ";

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The example table with f2 at `f2` in every column, written in full: a child's /i/ whose F2
// lies above f2's factory maximum of 3000.
void WriteTableWithF2(const std::string& path, double f2) {
    CLarkspurDoc doc;
    doc.fileText = ReadWholeFile(kBa);
    ASSERT_TRUE(InitialDisplay(doc).IsDone());
    for (int c = 0; c < doc.table.ColumnCount(); ++c) doc.table.SetCellValue(c, kF2, f2);
    SaveParameterFile(doc, path, true);
}

// The f2 value of column `column` of a table larkspur-cli wrote.
double F2Of(const std::string& path, int column) {
    CLarkspurDoc doc;
    doc.fileText = ReadWholeFile(path);
    EXPECT_TRUE(InitialDisplay(doc).IsDone());
    return doc.table.GetCellValue(column, kF2);
}

TEST(CliClampReport, EditSaysEachParameterOnceWithTheValueTheLimitAndHowToWidenIt) {
    TempFolder dir;
    const CliResult run = RunCli({"edit", kBa, "-o", dir.File("out.kpf"), "--set", "f2@0=3200",
                                  "--set", "f2@1=3300", "--set", "f1@0=100"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count(run.err, kBa + ": f2: 3200 is above its maximum 3000 and was set to 3000\n"),
              1u)
        << run.err;
    EXPECT_EQ(Count(run.err, "f2: "), 1u) << "once per parameter:\n" << run.err;
    EXPECT_EQ(Count(run.err, kBa + ": f1: 100 is below its minimum 200 and was set to 200\n"), 1u)
        << run.err;
    EXPECT_NE(run.err.find(kWiden), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--config FILE"), std::string::npos) << run.err;
    EXPECT_EQ(F2Of(dir.File("out.kpf"), 1), 3000);
}

TEST(CliClampReport, AConfigurationWithAWiderLimitKeepsTheValueAndSaysNothing) {
    TempFolder dir;
    const CliResult init = RunCli({"config", "init", dir.File("wide.cfg"), "--limit", "f2=0:4000"});
    ASSERT_EQ(init.exitCode, 0) << init.err;
    const CliResult run = RunCli({"edit", kBa, "-o", dir.File("out.kpf"), "--config",
                                  dir.File("wide.cfg"), "--set", "f2@0=3200"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(F2Of(dir.File("out.kpf"), 0), 3200);
}

TEST(CliClampReport, ConfigInitRefusesALimitItCannotReadAndWritesNothing) {
    TempFolder dir;
    struct Case {
        const char* limit;
        const char* reason;
    };
    const Case cases[] = {
        {"f2", "--limit takes SYM=MIN:MAX, not 'f2'"},
        {"f2=0", "--limit takes SYM=MIN:MAX, not 'f2=0'"},
        {"f2=a:3", "--limit takes SYM=MIN:MAX with whole numbers, not 'f2=a:3'"},
        {"f2=0:99999999999", "with whole numbers, not 'f2=0:99999999999'"},
        {"zz=0:1", "--limit: unknown parameter 'zz'"},
        {"f2=10:5", "--limit f2=10:5: the minimum is above the maximum"},
    };
    for (const Case& c : cases) {
        const CliResult run = RunCli({"config", "init", dir.File("bad.cfg"), "--limit", c.limit});
        EXPECT_EQ(run.exitCode, 2) << c.limit << "\n" << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.limit << "\n" << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("bad.cfg"))) << c.limit;
    }
}

TEST(CliClampReport, AFileValueOutsideTheLimitsIsKeptAndSaidWhenItIsOpened) {
    TempFolder dir;
    const std::string child = dir.File("child_i.kpf");
    WriteTableWithF2(child, 3200);
    const CliResult info = RunCli({"info", child});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(Count(info.err, child + ": f2: 3200 in the file is above its maximum 3000"), 1u)
        << info.err;
    EXPECT_NE(info.err.find(kWiden), std::string::npos) << info.err;

    // A command that forces the whole table into its limits then says that it moved f2.
    const CliResult edit = RunCli({"edit", child, "-o", dir.File("out.kpf"), "--add", "f1=0"});
    ASSERT_EQ(edit.exitCode, 0) << edit.err;
    EXPECT_EQ(Count(edit.err, "f2: 3200 in the file is above its maximum 3000"), 1u) << edit.err;
    EXPECT_EQ(Count(edit.err, "f2: 3200 is above its maximum 3000 and was set to 3000\n"), 1u)
        << edit.err;
    EXPECT_EQ(F2Of(dir.File("out.kpf"), 0), 3000);
}

TEST(CliClampReport, ContinuumSaysOncePerParameterForTheWholeRun) {
    TempFolder dir;
    WriteTableWithF2(dir.File("a.kpf"), 3200);
    WriteTableWithF2(dir.File("b.kpf"), 3400);
    const std::string out = dir.File("steps");
    std::filesystem::create_directory(out);
    const CliResult run = RunCli({"continuum", dir.File("a.kpf"), dir.File("b.kpf"), "--steps", "5",
                                  "-o", out, "--params", "f2", "-j", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Both endpoints hold f2 above its limit: said once, for the first.
    EXPECT_EQ(Count(run.err, "f2: 3200 in the file is above its maximum 3000"), 1u) << run.err;
    EXPECT_EQ(Count(run.err, "in the file"), 1u) << run.err;
    // The middle steps (3250, 3300, 3350) were forced to the limit: said once, with step 2's
    // value, whichever of the three threads made it.
    EXPECT_EQ(Count(run.err, "and was set to 3000\n"), 1u) << run.err;
    EXPECT_NE(run.err.find(out + ": f2: 3250 is above its maximum 3000 and was set to 3000\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(F2Of(out + "/step_03.kpf", 0), 3000);
    EXPECT_EQ(F2Of(out + "/step_05.kpf", 0), 3400);
}

}  // namespace
}  // namespace larkspur::testing
