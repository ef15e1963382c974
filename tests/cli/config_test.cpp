/*
 * Tests the config command of larkspur-cli and the effect of --config on other commands, running
 * the real program on files in a temporary folder. Most tests let config init write a factory
 * file, change chosen bytes of it through Bytes, PutInt and Store, and run the program on the
 * result. The outcome is judged from exit codes, listings and written tables, so the byte offsets
 * below must match the file layout. The last test covers the side file kept beside a
 * configuration.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli_runner.h"

namespace larkspur::testing {
namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers compare sizes or
// contents.
std::vector<unsigned char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream closes on return, so the bytes are on file before the next RunCli starts a process
// that reads them.
void Store(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Writes the lowest byte first whatever the host's byte order: 0x00010203 is stored as 3, 2, 1, 0.
// An offset past the end throws from at() and does not grow the file.
void PutInt(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<unsigned char>(value >> (8 * i));
}

// Byte offsets into the 27760-byte file. The records are 568 bytes each from byte 208, and index
// 47 is the last of the 48, so this default lies at 208 + 26696 + 544 = 27448, just before the
// records end at 27472.
constexpr std::size_t kGainDefault = 208 + 47 * 568 + 544;
constexpr std::size_t kFftStepMs = 27548;
constexpr std::size_t kGroupColour1 = 124;

// Compares whole lines, so "fftStepMs: 33" is not satisfied by "fftStepMs: 330" or by a longer
// name ending the same way.
bool HasLine(const std::string& out, const std::string& line) {
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) {
        if (l == line) return true;
    }
    return false;
}

TEST(CliConfig, InitWritesTheFactoryFileAndShowListsEveryField) {
    TempFolder dir;
    const std::string path = dir.File("factory.cfg");
    const CliResult init = RunCli({"config", "init", path});
    ASSERT_EQ(init.exitCode, 0) << init.err;
    ASSERT_EQ(std::filesystem::file_size(path), 27760u);

    const CliResult show = RunCli({"config", "show", path});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    for (const char* line :
         {"version: 1809", "rowCount: 31", "fileLengthMs: 200", "columnCount: 20",
          "fftWindowPoints: 256", "fftAppliedWindowMs: 23", "lpcOrder: 14",
          "parameter.f0.defaultValue: 1000", "parameter.f0.maximum: 5000",
          "parameter.gain.shown: 0", "parameter.apv.defaultValue: 0", "groupColours.1: 255 255 38",
          "graphColours.19: 0 0 255", "spectrogramPreEmphasis: 0.98", "spectrogramSizeInInches: 1",
          "pitchRangeHighHz: 500", "pitchDeviationHz: 100", "spectrogramFramePlacement: 0 0 0 0",
          "exactPitchPeriods: 0"}) {
        EXPECT_TRUE(HasLine(show.out, line)) << line;
    }
    // One "name: value" line per field: 6 table fields, 40 colours, 2 method flags, 48 records
    // of 7, 4 placements, 18 FFT/LPC, 14 spectrogram and 12 pitch options, the exact-pitch-periods
    // switch and the version.
    std::istringstream lines(show.out);
    // The sum expected below is 434. A field added to or dropped from the listing changes it even
    // when each line checked by name is still there.
    int count = 0;
    for (std::string l; std::getline(lines, l); ++count) {
        ASSERT_NE(l.find(": "), std::string::npos) << l;
    }
    EXPECT_EQ(count, 1 + 6 + 40 + 2 + 48 * 7 + 4 + 18 + 14 + 12 + 1);
}

// Like Bytes, but as a string that can be compared with captured output. A missing listing reads
// as empty and so fails the comparison with a real one.
std::string TextOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The whole listing, byte for byte, of the factory file and of one whose placements and options
// hold odd values everywhere (flags other than 1, doubles of every size, integers kept as doubles
// beyond the 32-bit range), against listings kept from the program.
TEST(CliConfig, ShowListsEveryFieldExactlyAsItAlwaysHas) {
    TempFolder dir;
    const std::string factory = dir.File("factory.cfg");
    ASSERT_EQ(RunCli({"config", "init", factory}).exitCode, 0);
    std::vector<unsigned char> bytes = Bytes(factory);
    const std::string data = std::string(LARKSPUR_TEST_DATA) + "/cli/";
    const CliResult plain = RunCli({"config", "show", factory});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, TextOf(data + "factory_config_show.txt"));

    // Fills the 288 bytes after the last record with 72 integers. Each is the low 32 bits of its
    // offset times a fixed odd number, so every run makes the same file and the stored listing
    // stays valid. The version and the records are left alone, so the file is still accepted.
    for (std::size_t at = 27472; at < 27760; at += 4) {
        PutInt(bytes, at, static_cast<std::uint32_t>(at * 2654435761u));
    }
    const std::string odd = dir.File("odd.cfg");
    Store(odd, bytes);
    const CliResult patterned = RunCli({"config", "show", odd});
    ASSERT_EQ(patterned.exitCode, 0) << patterned.err;
    EXPECT_EQ(patterned.out, TextOf(data + "pattern_config_show.txt"));
}

TEST(CliConfig, InitRefusesToReplaceAFileUnlessForced) {
    TempFolder dir;
    const std::string path = dir.File("mine.cfg");
    // Four bytes cannot be mistaken for a configuration, so the size alone tells whether the file
    // was kept or replaced.
    Store(path, {'k', 'e', 'e', 'p'});
    const CliResult refused = RunCli({"config", "init", path});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("already exists"), std::string::npos) << refused.err;
    EXPECT_EQ(Bytes(path).size(), 4u);
    ASSERT_EQ(RunCli({"config", "init", path, "--force"}).exitCode, 0);
    EXPECT_EQ(Bytes(path).size(), 27760u);
}

TEST(CliConfig, BadFilesAreRefusedNamingTheReason) {
    TempFolder dir;
    const std::string good = dir.File("good.cfg");
    ASSERT_EQ(RunCli({"config", "init", good}).exitCode, 0);
    auto bytes = Bytes(good);
    // The file begins with its version as text, so changing the fourth character turns "1809" into
    // "1808".
    bytes[3] = '8';
    Store(dir.File("old.cfg"), bytes);
    // The shortened copy still carries the wrong version, yet its message must name the size.
    bytes.resize(1000);
    Store(dir.File("short.cfg"), bytes);

    // Exit code 1 stands for a file that was refused, 2 for a command line that was not
    // understood. Either way the reason goes to stderr and stdout stays empty.
    struct BadRun {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        const char* errorPart;
    };
    const BadRun runs[] = {
        {"other version", {"config", "show", dir.File("old.cfg")}, 1, "\"1808\""},
        {"short", {"config", "show", dir.File("short.cfg")}, 1, "1000 bytes"},
        {"missing", {"config", "show", dir.File("none.cfg")}, 1, "cannot open"},
        {"other version for --config",
         {"config", "init", dir.File("x.cfg"), "--config", dir.File("old.cfg")},
         1,
         "\"1808\""},
        {"no action", {"config"}, 2, "usage"},
        {"unknown action", {"config", "edit", good}, 2, "unknown config action"},
        {"two files", {"config", "show", good, good}, 2, "usage"},
    };
    for (const BadRun& run : runs) {
        SCOPED_TRACE(run.what);
        const CliResult result = RunCli(run.args);
        EXPECT_EQ(result.exitCode, run.exitCode);
        EXPECT_NE(result.err.find(run.errorPart), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
    // The refused --config must stop init before it creates its output.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.cfg")));
}

TEST(CliConfig, DocumentsTakeTheConfigurationAsANewDocumentWouldAndNeverWriteIt) {
    TempFolder dir;
    const std::string config = dir.File("user.cfg");
    ASSERT_EQ(RunCli({"config", "init", config}).exitCode, 0);
    auto bytes = Bytes(config);
    // Three fields are changed to values the factory file does not have, so each check below can
    // tell a carried field from a factory one.
    PutInt(bytes, kGainDefault, 77);
    PutInt(bytes, kFftStepMs, 33);
    PutInt(bytes, kGroupColour1, 0x00010203);
    Store(config, bytes);
    const auto before = Bytes(config);

    // A new document made with --config carries its stored fields, but the group colours of a
    // new document are the factory ones.
    const std::string copy = dir.File("copy.cfg");
    ASSERT_EQ(RunCli({"config", "init", copy, "--config", config}).exitCode, 0);
    const CliResult show = RunCli({"config", "show", copy});
    EXPECT_TRUE(HasLine(show.out, "parameter.gain.defaultValue: 77"));
    EXPECT_TRUE(HasLine(show.out, "fftStepMs: 33"));
    EXPECT_TRUE(HasLine(show.out, "groupColours.1: 255 255 38"));

    // A selected-parameters table read under the configuration gets its hidden gain row from
    // the configured default.
    const std::string vowel = std::string(LARKSPUR_EXAMPLES) + "/vowel_a.kpf";
    // Gain is not shown by default, so --selected leaves its row out of this file. The second
    // conversion has to fill it in, and 77 can come only from the configuration.
    const std::string selected = dir.File("sel.kpf");
    const std::string all = dir.File("all.kpf");
    ASSERT_EQ(RunCli({"convert", vowel, "-o", selected, "--selected"}).exitCode, 0);
    const CliResult converted =
        RunCli({"convert", selected, "-o", all, "--all", "--config", config});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    std::ifstream in(all, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Finds the line of parameter names; the first row of values starts after its line break, two
    // characters long.
    const std::size_t names = text.find("f0\tav\t");
    ASSERT_NE(names, std::string::npos);
    const std::size_t firstRow = text.find("\r\n", names) + 2;
    const std::string row = text.substr(firstRow, text.find("\r\n", firstRow) - firstRow);
    // Gain is the last column and each value is followed by a tab, so the row must end in "77" and
    // a tab.
    EXPECT_EQ(row.substr(row.size() - 3), "77\t") << row;

    EXPECT_EQ(Bytes(config), before) << "the user's configuration is only read";
}

// The extended rows' records: a limit given to init goes to the side file beside the
// configuration, show lists it after everything else (a configuration without a side file
// lists exactly as before), and a damaged side file is said while the configuration applies.
TEST(CliConfig, ExtendedRecordsLiveInTheSideFileAndAreListedLast) {
    TempFolder dir;
    const std::string path = dir.File("voice.cfg");
    const CliResult init = RunCli({"config", "init", path, "--limit", "sq=150:900"});
    ASSERT_EQ(init.exitCode, 0) << init.err;
    ASSERT_TRUE(std::filesystem::exists(path + ".voice"));
    // The limit for sq adds nothing to the main file, which keeps its fixed size.
    EXPECT_EQ(std::filesystem::file_size(path), 27760u);

    const CliResult show = RunCli({"config", "show", path});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    const std::string factoryListing =
        TextOf(std::string(LARKSPUR_TEST_DATA) + "/cli/factory_config_show.txt");
    // Must be an ASSERT: the substr that follows throws if the listing is shorter than the factory
    // one.
    ASSERT_EQ(show.out.substr(0, factoryListing.size()), factoryListing);
    // Only the minimum and maximum follow --limit. The default stays 200, and the description
    // keeps its 100 - 1000 text although the limits are now 150 and 900.
    EXPECT_EQ(show.out.substr(factoryListing.size()),
              "parameter.sq.symbol: sq\n"
              "parameter.sq.description:  sq = Speed quotient of the LF pulse in percent "
              "(100 - 1000) \n"
              "parameter.sq.defaultValue: 200\n"
              "parameter.sq.minimum: 150\n"
              "parameter.sq.maximum: 900\n"
              "parameter.sq.shown: 0\n"
              "parameter.sq.rowColour: 255 255 255\n");

    // A table edited under the configuration forces sq into the side file's limits, and is
    // written with its sq row (version 51).
    const std::string table = dir.File("t.kpf");
    // 1000 lies above the configured maximum of 900, so the table must hold 900. It would pass
    // under the limits given in the description, which shows that the side file was used.
    const CliResult edited = RunCli({"edit", std::string(LARKSPUR_EXAMPLES) + "/vowel_a.kpf", "-o",
                                     table, "--set", "sq@3=1000", "--config", path});
    ASSERT_EQ(edited.exitCode, 0) << edited.err;
    std::vector<std::vector<std::string>> rows;
    {
        std::istringstream lines(TextOf(table));
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> cells;
            std::istringstream values(line);
            // Cells are split at tabs only, so a carriage return after the last tab becomes a cell
            // of its own and does not stick to a value.
            for (std::string cell; std::getline(values, cell, '\t');) cells.push_back(cell);
            rows.push_back(cells);
        }
    }
    ASSERT_GT(rows.size(), 2u);
    EXPECT_EQ(rows[1].at(9), "51");
    // Blank lines give rows without cells, so emptiness is tested before the first cell is read.
    std::size_t names = 0;
    while (names < rows.size() && (rows[names].empty() || rows[names][0] != "f0")) ++names;
    ASSERT_LT(names + 4, rows.size());
    // If no name matches, the index equals the row's length and the next check fails.
    const auto sq = std::find(rows[names].begin(), rows[names].end(), "sq") - rows[names].begin();
    ASSERT_LT(static_cast<std::size_t>(sq), rows[names].size());
    // Column 0 is the line right after the names, so column 3 is at names + 4. The line before it,
    // column 2, was not edited and keeps the default 200.
    EXPECT_EQ(rows[names + 4].at(static_cast<std::size_t>(sq)), "900");
    EXPECT_EQ(rows[names + 3].at(static_cast<std::size_t>(sq)), "200");

    // The temporary stream closes at the end of this statement, so the damaged text is in place
    // before the program runs.
    std::ofstream(path + ".voice", std::ios::trunc) << "garbage\n";
    const CliResult damaged = RunCli({"config", "show", path});
    EXPECT_EQ(damaged.exitCode, 0);
    // The main file was never changed from the factory values, so with the side file ignored the
    // listing is exactly the factory one.
    EXPECT_EQ(damaged.out, factoryListing);
    EXPECT_NE(damaged.err.find(path + ".voice: line 1: not a file of extended parameter records"),
              std::string::npos)
        << damaged.err;
}

}  // namespace
}  // namespace larkspur::testing
