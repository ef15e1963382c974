// Praat as the reader of the KlattGrids written for tables with voice-quality rows: Praat opens
// each file, finds every row in its own tier and units, and synthesizes it. Skipped with a message
// where Praat is not installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "document/klattgrid_file.h"
#include "document/larkspur_doc.h"
#include "document/whole_file.h"
#include "tests/document/temp_folder.h"

namespace larkspur {
namespace {

const std::string kScript = std::string(LARKSPUR_TEST_DATA) + "/formats/voice_quality_tiers.praat";

// What Praat prints running a script on a file with the given further arguments.
std::string PraatOutput(const std::string& script, const std::string& file,
                        const std::string& arguments = "") {
    const std::string command =
        "praat --run '" + script + "' '" + file + "' " + arguments + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
    return out;
}

// What the script prints for the file at 0.1 s, split at spaces.
std::vector<std::string> PraatTiers(const std::string& grid) {
    std::istringstream words(PraatOutput(kScript, grid, "0.1"));
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    return fields;
}

// Makes the document a table of `columns` 10 ms columns with each of `rows` set to its value in
// every column.
void FillSteadyTable(CLarkspurDoc& doc, int columns,
                     const std::vector<std::pair<int, double>>& rows) {
    CChannels& channel = doc.currentChannel;
    channel.intervalMs = 10;
    channel.fileLengthMs = 10 * columns;
    channel.columnCount = columns;
    doc.table.Rebuild(columns, channel.parameters, false);
    for (int c = 0; c < columns; ++c) {
        for (const auto& [row, value] : rows) doc.table.SetCellValue(c, row, value);
    }
}

struct Case {
    const char* what;
    std::vector<std::pair<int, double>> rows;  // set in every column of a 300 ms table
    // flutter, double pulsing, open phase, tilt, tracheal pole and zero (frequency, bandwidth),
    // delta formant (frequency, bandwidth) and the synthesized duration, as Praat prints them.
    std::vector<std::string> tiers;
};

TEST(VoiceQualityPraat, PraatReadsEveryVoiceQualityRowOfAnExportedKlattGrid) {
    if (std::system("command -v praat > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "praat is not installed: Praat's reading of the exported KlattGrids is "
                        "not checked";
    }
    const Case cases[] = {
        {"KLGLOTT88 with every voice-quality row",
         {{kSs, 1},
          {kOq, 60},
          {kTl, 9},
          {kFl, 30},
          {kDi, 25},
          {kFtp, 1800},
          {kBtp, 120},
          {kFtz, 2400},
          {kBtz, 300},
          {kDf1, 50},
          {kDb1, 150}},
         // tl 9: the engine's tilt filter is 3.74 dB down at 3000 Hz.
         {"0.3", "0.25", "0.6", "3.744455", "1800", "120", "2400", "300", "50", "150", "0.3"}},
        {"the classic pulse: oq in samples, the coinciding tracheal pair left out",
         {{kF0, 1000}, {kOq, 55}, {kDi, 10}},
         {"--undefined--", "0.1", "0.498866", "0", "--undefined--", "--undefined--",
          "--undefined--", "--undefined--", "--undefined--", "--undefined--", "0.3"}},
    };
    testing::TempFolder folder;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        CLarkspurDoc doc;
        FillSteadyTable(doc, 30, entry.rows);
        const std::string grid = folder.File("table.KlattGrid");
        WriteBufferToFile(grid, WriteKlattGridText(doc).text);
        EXPECT_EQ(PraatTiers(grid), entry.tiers);
    }
}

// The largest differences of Praat's flow from the grid's power tiers from its fixed flows
// t^2-t^3 and t^3-t^4, and the flow's peak, as flow_powers.praat prints them.
std::vector<double> PraatFlowDifferences(const std::string& grid) {
    const std::string script = std::string(LARKSPUR_TEST_DATA) + "/formats/flow_powers.praat";
    std::istringstream words(PraatOutput(script, grid));
    std::vector<double> values;
    for (double value = 0; words >> value;) values.push_back(value);
    return values;
}

// A KLGLOTT88 table exported: Praat synthesizes the flow t^2-t^3 from its power tiers, not
// its own default t^3-t^4.
TEST(VoiceQualityPraat, PraatSynthesizesKlglott88FromAnExportedKlattGrid) {
    if (std::system("command -v praat > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "praat is not installed: the flow Praat synthesizes from an exported "
                        "KlattGrid is not checked";
    }
    CLarkspurDoc doc;
    FillSteadyTable(doc, 20, {{kSs, 1}, {kOq, 50}});
    testing::TempFolder folder;
    const std::string grid = folder.File("klglott.KlattGrid");
    WriteBufferToFile(grid, WriteKlattGridText(doc).text);
    const std::vector<double> values = PraatFlowDifferences(grid);
    ASSERT_EQ(values.size(), 3u) << "Praat did not synthesize the exported grid's flow";
    const double peak = std::abs(values[2]);
    ASSERT_GT(peak, 0);
    EXPECT_LT(values[0], 1e-9 * peak) << "not Praat's t^2-t^3";
    EXPECT_GT(values[1], 0.1 * peak) << "as far from t^3-t^4 as t^2-t^3 is";
}

}  // namespace
}  // namespace larkspur
