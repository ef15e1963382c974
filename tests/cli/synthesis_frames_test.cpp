// A file opened only to be synthesized reads its values into frames instead of building the
// table: the samples, the limits notices and the refusals must be exactly the table's, for every
// file the project ships and for damaged and hostile ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "document/whole_file.h"
#include "frontend/batch_document.h"

namespace larkspur::testing {
namespace {

namespace fs = std::filesystem;

// What a synthesis-only job ends with: the samples and what was said about the file, or the
// message of its failure.
struct Run {
    std::string error;
    std::vector<std::int16_t> samples;
    double sampleRate = 0;
    bool highRate = false;
    std::vector<std::string> clamps;
};

std::string ClampLine(const ClampRecord& record) {
    return std::to_string(record.row) + " " + ClampText(record) + " " +
           std::to_string(static_cast<int>(record.kind));
}

Run Finished(frontend::BatchDocument& batch) {
    Run run;
    const CChannels& channel = batch.doc->currentChannel;
    const std::span<const std::int16_t> samples = channel.samples.samples();
    run.samples.assign(samples.begin(), samples.end());
    run.sampleRate = channel.sampleRate;
    run.highRate = channel.highRate;
    for (const ClampRecord& record : batch.doc->clamps.TakeNew()) {
        run.clamps.push_back(ClampLine(record));
    }
    return run;
}

template <typename Steps>
Run Attempt(Steps steps) {
    try {
        return steps();
    } catch (const std::exception& e) {
        Run failed;
        failed.error = e.what();
        return failed;
    }
}

using Config = std::optional<std::string>;

Run ThroughTable(const std::string& path, const Config& config) {
    return Attempt([&] {
        frontend::BatchDocument batch = frontend::OpenDocument(path, config);
        frontend::SynthesizeTable(*batch.doc, path);
        return Finished(batch);
    });
}

Run ThroughFrames(const std::string& path, const Config& config) {
    return Attempt([&] {
        frontend::BatchDocument batch = frontend::OpenForSynthesis(path, config);
        frontend::SynthesizeTable(batch, path);
        return Finished(batch);
    });
}

// The file synthesized twice in one batch (two lanes), by tables or by frames.
std::vector<Run> ThroughBatch(const std::string& path, const Config& config, bool frames) {
    try {
        std::vector<frontend::BatchDocument> batches;
        for (int i = 0; i < 2; ++i) {
            batches.push_back(frames ? frontend::OpenForSynthesis(path, config)
                                     : frontend::OpenDocument(path, config));
        }
        std::vector<CLarkspurDoc*> docs;
        std::vector<const ParameterFrames*> given;
        for (const frontend::BatchDocument& batch : batches) {
            docs.push_back(batch.doc.get());
            given.push_back(batch.Frames());
        }
        const std::vector<std::string> names(2, path);
        const std::vector<std::exception_ptr> failures =
            frontend::SynthesizeTables(docs, given, names);
        std::vector<Run> runs;
        for (std::size_t i = 0; i < batches.size(); ++i) {
            runs.push_back(Attempt([&] {
                if (failures[i]) std::rethrow_exception(failures[i]);
                return Finished(batches[i]);
            }));
        }
        return runs;
    } catch (const std::exception& e) {
        Run failed;
        failed.error = e.what();
        return {failed, failed};
    }
}

void ExpectSame(const Run& frames, const Run& table, const std::string& what) {
    EXPECT_EQ(frames.error, table.error) << what;
    EXPECT_EQ(frames.sampleRate, table.sampleRate) << what;
    EXPECT_EQ(frames.highRate, table.highRate) << what;
    EXPECT_EQ(frames.clamps, table.clamps) << what;
    ASSERT_EQ(frames.samples.size(), table.samples.size()) << what;
    EXPECT_TRUE(frames.samples == table.samples) << what << ": the samples differ";
}

// Whether the two paths were given anything to compare: a file read and synthesized.
bool Synthesized(const Run& run) {
    return run.error.empty() && !run.samples.empty();
}

// Both paths, alone and in a batch, with and without the configuration given.
int CompareBothPaths(const std::string& path, const std::vector<Config>& configs) {
    int synthesized = 0;
    for (const Config& config : configs) {
        const std::string what = path + (config ? " with " + *config : "");
        const Run table = ThroughTable(path, config);
        ExpectSame(ThroughFrames(path, config), table, what);
        const std::vector<Run> batchTables = ThroughBatch(path, config, false);
        const std::vector<Run> batchFrames = ThroughBatch(path, config, true);
        for (std::size_t i = 0; i < batchTables.size(); ++i) {
            ExpectSame(batchFrames[i], batchTables[i], what + " in a batch");
        }
        synthesized += Synthesized(table) ? 1 : 0;
    }
    return synthesized;
}

// A configuration whose limits the factory defaults and the shipped tables' values fall outside
// (f0 below 130 Hz, av above 30 dB, f1 above 600 Hz), so that every file has notices to compare.
class FramesAgainstTable : public ::testing::Test {
  protected:
    void SetUp() override {
        narrow_ = folder_.File("narrow.cfg");
        const CliResult made = RunCli({"config", "init", narrow_, "--limit", "f0=1300:2000",
                                       "--limit", "av=0:30", "--limit", "f1=100:600"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }
    std::vector<Config> Configs() const { return {std::nullopt, narrow_}; }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = folder_.File(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    TempFolder folder_;
    std::string narrow_;
};

TEST_F(FramesAgainstTable, EveryShippedFileGivesTheTablesSamplesAndNotices) {
    int parameterFiles = 0;
    int synthesizedParameterFiles = 0;
    int synthesized = 0;
    for (const char* root : {LARKSPUR_EXAMPLES, LARKSPUR_TEST_DATA}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            const int count = CompareBothPaths(entry.path().string(), Configs());
            synthesized += count;
            if (entry.path().extension() == ".kpf") {
                ++parameterFiles;
                synthesizedParameterFiles += count;
            }
        }
    }
    // Every shipped parameter file is read and synthesized on both paths with both
    // configurations, and so are the recordings.
    EXPECT_GE(parameterFiles, 8);
    EXPECT_EQ(synthesizedParameterFiles, 2 * parameterFiles);
    EXPECT_GE(synthesized, synthesizedParameterFiles + 10);
}

// The lines of a parameter file: geometry, method and anchor count, colours, shown flags, then
// the given anchor lines, names and data.
std::string ParameterText(const std::string& geometry, const std::string& header,
                          const std::string& shown, const std::vector<std::string>& rest) {
    std::string text = geometry + "\r\n" + header + "\r\n";
    for (int i = 0; i < 30; ++i) text += "200\t";
    text += "\r\n" + shown;
    for (const std::string& line : rest) text += line + "\r\n";
    return text;
}

const std::string kAllShown =
    "1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t\r\n1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t\r\n"
    "1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t\r\n1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t\r\n"
    "1\t1\t1\t1\t1\t1\t1\t1\t\r\n";
// f0, av and f1 shown (and no high band: 11025 Hz).
const std::string kThreeShown =
    "1\t1\t0\t0\t0\t0\t0\t0\t0\t0\t\r\n0\t0\t1\t0\t0\t0\t0\t0\t0\t0\t\r\n"
    "0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t\r\n0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t\r\n"
    "0\t0\t0\t0\t0\t0\t0\t0\t\r\n";
const std::string kAllNames =
    "f0\tav\tah\taf\ttl\tf8\tf7\tf6\tf5\tf4\tf3\tf2\tf1\tb8\tb7\tb6\tb5\tb4\tb3\tb2\tb1\tab\t"
    "a8f\ta7f\ta6f\ta5f\ta4f\ta3f\ta2f\ta1f\tb8f\tb7f\tb6f\tb5f\tb4f\tb3f\tb2f\tb1f\t"
    "fnz\tbnz\tfnp\tbnp\toq\tanv\tapv\tatu\tskew\tgain\t";

// A full column of 48 values: a vowel, with the given first values in place of its own.
std::string Column(const std::vector<std::string>& first) {
    std::vector<std::string> values = {
        "1250", "60",  "0",   "0",   "0",   "7500", "6500", "4990", "3700", "3250", "2440", "1090",
        "730",  "600", "500", "500", "200", "200",  "170",  "110",  "90",   "0",    "30",   "30",
        "30",   "30",  "30",  "30",  "30",  "30",   "1500", "1500", "1500", "500",  "350",  "320",
        "250",  "180", "280", "90",  "280", "90",   "20",   "0",    "0",    "40",   "0",    "60"};
    for (std::size_t i = 0; i < first.size(); ++i) values[i] = first[i];
    std::string line;
    for (const std::string& value : values) line += value + "\t";
    return line;
}

struct HostileCase {
    const char* name;
    std::string text;
};

std::vector<HostileCase> HostileCases() {
    const std::string v50 = "1\t0\t0\t0\t0\t0\t0\t0\t0\t50\t";
    const std::string full = Column({});
    return {
        {"values far outside every limit",
         ParameterText("30\t22050\t10\t", v50, kAllShown,
                       {kAllNames, Column({"-99999", "2147483647", "-2147483648"}),
                        Column({"99999999999", "+70", " 12", "7abc"}), Column({"0", "0"})})},
        {"fewer data lines than columns",
         ParameterText("100\t22050\t10\t", v50, kAllShown, {kAllNames, full, full})},
        {"more data lines than columns",
         ParameterText("20\t22050\t10\t", v50, kAllShown, {kAllNames, full, full, full, full})},
        {"a short data line",
         ParameterText("30\t22050\t10\t", v50, kAllShown, {kAllNames, full, "1000\t60\t", full})},
        {"selected parameters",
         ParameterText("40\t11025\t10\t", "1\t0\t0\t0\t0\t0\t0\t0\t0\t50\t", kThreeShown,
                       {"f0\tav\tf1\t", "1000\t0\t500\t", "1100\t60\t500\t", "1200\t60\t900\t",
                        "1150\t60\t700\t"})},
        {"parallel only with anchors",
         ParameterText("30\t11025\t10\t", "0\t3\t0\t0\t0\t0\t0\t0\t0\t50\t", kThreeShown,
                       {"f0,0\tav,1\tf1,99\t", "f0\tav\tf1\t", "1000\t40\t500\t", "1100\t60\t500\t",
                        "1200\t60\t600\t"})},
        {"too few anchor entries",
         ParameterText("30\t11025\t10\t", "1\t4\t0\t0\t0\t0\t0\t0\t0\t50\t", kThreeShown,
                       {"f0,0\tav,1\t", "f0\tav\tf1\t", "1000\t40\t500\t"})},
        {"an older version numbering its anchors",
         ParameterText(
             "30\t11025\t10\t", "1\t2\t0\t0\t0\t0\t0\t0\t0\t30\t", kThreeShown,
             {"0\t4\t", "f0\tav\tf1\t", "1000\t40\t500\t", "1100\t60\t500\t", "1200\t60\t600\t"})},
        {"an interval that does not divide the length",
         ParameterText("35\t22050\t7\t", v50, kAllShown,
                       {kAllNames, full, full, full, full, full})},
        {"an interval of 0", ParameterText("30\t22050\t0\t", v50, kAllShown, {kAllNames, full})},
        {"a length beyond the column limit",
         ParameterText("99999999999\t22050\t10\t", v50, kAllShown, {kAllNames, full})},
        {"a word for the length", ParameterText("long\t22050\t10\t", v50, kAllShown, {kAllNames})},
        {"a table of no columns", ParameterText("0\t22050\t10\t", v50, kAllShown, {kAllNames, ""})},
        {"line ends of LF alone",
         [&] {
             std::string text =
                 ParameterText("30\t22050\t10\t", v50, kAllShown, {kAllNames, full, full, full});
             std::erase(text, '\r');
             return text;
         }()},
        {"missing shown flags", "30\t22050\t10\t\r\n" + v50 +
                                    "\r\n\r\n1\t1\t\r\n\r\n\r\n\r\n\r\n\r\n\r\n" +
                                    std::string(100, ' ')},
    };
}

TEST_F(FramesAgainstTable, DamagedAndHostileFilesGiveTheTablesOutcome) {
    int synthesized = 0;
    int refused = 0;
    for (const HostileCase& c : HostileCases()) {
        const std::string path = Write("case.kpf", c.text);
        SCOPED_TRACE(c.name);
        synthesized += CompareBothPaths(path, Configs());
        refused += ThroughTable(path, std::nullopt).error.empty() ? 0 : 1;
    }
    // Both kinds of outcome were compared: files read and files refused.
    EXPECT_GE(synthesized, 16);
    EXPECT_GE(refused, 4);
}

// A file that carries the voice-quality rows by name (version 51), and damaged forms of it: a
// value outside its row's limits, an unknown name, a line short of values, the extended rows
// named in another order.
TEST_F(FramesAgainstTable, VoiceQualityFilesGiveTheTablesOutcome) {
    const std::string seed = ReadWholeFile(std::string(LARKSPUR_TEST_DATA) +
                                           "/fuzz/fuzz_parameter_reader/seed_version51.kpf");
    const std::string names = "\tss\tsq\tfl\tdi\tftp\tbtp\tftz\tbtz\tdf1\tdb1\t";
    const std::string defaults = "\t0\t200\t0\t0\t2150\t180\t2150\t180\t0\t0\t";
    ASSERT_NE(seed.find(names), std::string::npos);
    ASSERT_NE(seed.find(defaults), std::string::npos);
    const auto replaced = [&seed](const std::string& from, const std::string& to) {
        std::string text = seed;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::vector<HostileCase> cases = {
        {"as written", seed},
        {"values outside the limits",
         replaced(defaults, "\t9\t5000\t-3\t0\t2150\t180\t2150\t180\t0\t999\t")},
        {"an unknown name", replaced(names, "\tss\tsq\tfl\tdi\tftp\tbtp\tftz\tbtz\tdf1\tzz\t")},
        {"a short line", replaced(defaults, "\t0\t200\t0\t")},
        {"the rows in another order",
         replaced(names, "\tdb1\tdf1\tbtz\tftz\tbtp\tftp\tdi\tfl\tsq\tss\t")},
    };
    int synthesized = 0;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        synthesized += CompareBothPaths(Write("voice.kpf", c.text), Configs());
    }
    EXPECT_GE(synthesized, 6);  // all but the unknown name and the short line, both configurations
}

}  // namespace
}  // namespace larkspur::testing
