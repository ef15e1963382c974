// larkspur-cli continuum and check end to end, as a child process on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "cli_runner.h"
#include "tests/document/text_file.h"

namespace larkspur::testing {
namespace {

namespace fs = std::filesystem;

// Must stay above kBa and kDa. Strings at namespace scope in one file are initialised from top to
// bottom, and both paths are built from this one.
const std::string kExamples = LARKSPUR_EXAMPLES;
const std::string kBa = kExamples + "/continuum_ba.kpf";
const std::string kDa = kExamples + "/continuum_da.kpf";

// The f2 row of a parameter file written with every parameter, column by column.
std::vector<double> Row(const std::string& path, const std::string& symbol) {
    // Works for whichever symbol is asked for, not just f2. The whole file is split into lines at
    // '\n' and into cells at tabs.
    std::stringstream lines(ReadText(path));
    std::vector<std::string> header;
    std::vector<double> values;
    for (std::string line; std::getline(lines, line, '\n');) {
        // getline cuts only at '\n', so a file with CRLF line ends leaves '\r' on the last cell.
        // The last header name would then never equal its symbol.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
        // The header is the line that starts with f0 and has more than 40 cells. Lines above it
        // are skipped by the empty-header test below, and the continue keeps the header itself out
        // of the values.
        if (!cells.empty() && cells[0] == "f0" && cells.size() > 40) {
            header = cells;
            continue;
        }
        if (header.empty()) continue;
        // A symbol that is not in the header gives an index equal to the header's size, so lines
        // no longer than the header add nothing and the result is empty. std::stod throws if the
        // chosen cell does not start with a number.
        const auto at = std::find(header.begin(), header.end(), symbol) - header.begin();
        if (static_cast<std::size_t>(at) < cells.size()) values.push_back(std::stod(cells[at]));
    }
    return values;
}

// Hertz to Bark, worked out here so that the expected values do not come from the command under
// test. For example, 1000 Hz gives 26810 / 2960 - 0.53, about 8.53, and neither correction
// applies.
double Bark(double f) {
    double z = 26.81 * f / (1960 + f) - 0.53;
    // Both corrections are zero at their own limit, so the curve has no jump there. At 100 Hz z is
    // about 0.77 and is raised to about 0.96.
    if (z < 2) z += 0.15 * (2 - z);
    if (z > 20.1) z += 0.22 * (z - 20.1);
    return z;
}

TEST(CliContinuum, SevenStepsOnBarkWithWaveFilesAndAManifest) {
    TempFolder dir;
    const CliResult result =
        RunCli({"continuum", kBa, kDa, "--steps", "7", "-o", dir.path(), "--params",
                "f2:bark,f3:bark", "--wav", "--name", "bada", "-j", "3"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Endpoints: the first step is A's table, the last has B's F2 and F3.
    EXPECT_EQ(Row(dir.File("bada_01.kpf"), "f2"), Row(kBa, "f2"));
    EXPECT_EQ(Row(dir.File("bada_07.kpf"), "f2"), Row(kDa, "f2"));
    EXPECT_EQ(Row(dir.File("bada_07.kpf"), "f3"), Row(kDa, "f3"));
    EXPECT_EQ(Row(dir.File("bada_04.kpf"), "f1"), Row(kBa, "f1"));
    // A middle step lies equally spaced on the Bark scale, to the rounding of a whole hertz.
    const std::vector<double> a = Row(kBa, "f2"), b = Row(kDa, "f2");
    const std::vector<double> third = Row(dir.File("bada_03.kpf"), "f2");
    ASSERT_EQ(third.size(), a.size());
    for (std::size_t c = 0; c < a.size(); ++c) {
        const double expected = Bark(a[c]) + (Bark(b[c]) - Bark(a[c])) / 3.0;
        EXPECT_NEAR(Bark(third[c]), expected, 0.01) << c;
    }
    const auto manifest = TsvRows(dir.File("bada_manifest.tsv"));
    ASSERT_EQ(manifest.size(), 8u);
    EXPECT_EQ(manifest[0], (std::vector<std::string>{"step", "kpf", "wav", "fraction", "f2_middle",
                                                     "f2_mean", "f3_middle", "f3_mean"}));
    for (int k = 1; k <= 7; ++k) {
        const auto& row = manifest[static_cast<std::size_t>(k)];
        EXPECT_EQ(row[0], std::to_string(k));
        EXPECT_TRUE(fs::exists(dir.File(row[1]))) << row[1];
        EXPECT_TRUE(fs::exists(dir.File(row[2]))) << row[2];
        EXPECT_NEAR(std::stod(row[3]), (k - 1) / 6.0, 1e-12);
        const std::vector<double> f2 = Row(dir.File(row[1]), "f2");
        double sum = 0;
        for (double v : f2) sum += v;
        EXPECT_NEAR(std::stod(row[5]), sum / f2.size(), 1e-9);
        EXPECT_EQ(std::stod(row[4]), f2[f2.size() / 2]);
    }
    // Nothing else is left in the folder (no staging leftovers).
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 15);
}

// The steps' WAVE files, made side by side in the engine's batch path (one worker) or one at a
// time (a worker per step), are each what synth writes of the step's own parameter file.
TEST(CliContinuum, WaveFilesAreThoseOfEachStepSynthesizedAlone) {
    for (const char* workers : {"1", "7"}) {
        for (const bool exact : {false, true}) {
            TempFolder dir;
            std::vector<std::string> args = {
                "continuum", kBa,        kDa,     "--steps", "7", "-o", dir.path(),
                "--params",  "f2,f3,f0", "--wav", "--name",  "s", "-j", workers};
            if (exact) args.push_back("--exact-pitch");
            const CliResult result = RunCli(args);
            ASSERT_EQ(result.exitCode, 0) << result.err;
            for (int k = 1; k <= 7; ++k) {
                const std::string step = dir.File("s_0" + std::to_string(k));
                std::vector<std::string> synth = {"synth", step + ".kpf", "-o",
                                                  step + "_alone.wav"};
                if (exact) synth.push_back("--exact-pitch");
                ASSERT_EQ(RunCli(synth).exitCode, 0);
                EXPECT_EQ(ReadText(step + ".wav"), ReadText(step + "_alone.wav"))
                    << "step " << k << ", -j " << workers << (exact ? ", exact pitch" : "");
            }
        }
    }
}

// -o may name a folder that does not exist yet: it is made (in a folder that exists). Two
// continua with different prefixes share a folder, each with its own manifest.
TEST(CliContinuum, MakesItsFolderAndKeepsOneManifestPerPrefix) {
    TempFolder dir;
    const std::string out = dir.File("stimuli");
    const CliResult ba = RunCli(
        {"continuum", kBa, kDa, "--steps", "3", "-o", out, "--params", "f2", "--name", "ba"});
    ASSERT_EQ(ba.exitCode, 0) << ba.err;
    EXPECT_NE(ba.out.find("ba_manifest.tsv"), std::string::npos) << ba.out;
    const CliResult da = RunCli(
        {"continuum", kDa, kBa, "--steps", "4", "-o", out, "--params", "f3", "--name", "da"});
    ASSERT_EQ(da.exitCode, 0) << da.err;
    const auto first = TsvRows(dir.File("stimuli/ba_manifest.tsv"));
    const auto second = TsvRows(dir.File("stimuli/da_manifest.tsv"));
    ASSERT_EQ(first.size(), 4u);
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(first[0][4], "f2_middle");
    EXPECT_EQ(first[3][1], "ba_03.kpf");
    EXPECT_EQ(second[0][4], "f3_middle");
    EXPECT_EQ(second[4][1], "da_04.kpf");
    EXPECT_FALSE(fs::exists(dir.File("stimuli/manifest.tsv")));
}

TEST(CliContinuum, RefusesBadPlansAndNeverOverwritesWithoutForce) {
    TempFolder dir;
    const std::string out = dir.path();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const std::string shorter = dir.File("short.kpf");
    ASSERT_EQ(RunCli({"edit", kDa, "-o", shorter, "--length", "300"}).exitCode, 0);
    const Case cases[] = {
        {{"continuum", kBa, kDa, "--steps", "1", "-o", out}, 2, "--steps must be 2 or more"},
        {{"continuum", kBa, kDa, "--steps", "3", "-o", out, "--params", "f2,zz"},
         2,
         "unknown parameter 'zz'"},
        {{"continuum", kBa, kDa, "--steps", "3", "-o", out, "--params", "av:bark"},
         2,
         "av is not a frequency"},
        {{"continuum", kBa, kDa, "--steps", "3", "-o", out, "--scale", "semitone"},
         2,
         "--scale: the scale must be"},
        {{"continuum", kBa, kDa, "--steps", "3", "-o", out, "--params", "f2:zz"},
         2,
         "--params f2:zz: the scale must be"},
        {{"continuum", kBa, shorter, "--steps", "3", "-o", out}, 1, "A has 40 columns, B has 30"},
        {{"continuum", kBa, kBa, "--steps", "3", "-o", out}, 1, "has the same values"},
        {{"continuum", kBa, kDa, "--steps", "3", "-o", dir.File("no/such")}, 2, "no such folder"},
        {{"continuum", kBa, kDa, "--steps", "3", "-o", out, "--name", "ba\tda"},
         2,
         "control characters"},
        {{"continuum", kBa, kDa, "--steps", "3", "-o", out, "--name", "ba\nda"},
         2,
         "control characters"},
        {{"continuum", kBa, kDa, "--steps", "3", "-o", out, "--params", "f2,"},
         2,
         "empty name in --params"},
        {{"continuum", kBa, kDa, "--steps", "3", "-o", out, "--params", ",f2"},
         2,
         "empty name in --params"},
        {{"continuum", kBa, kDa, "--steps", "3", "-o", out, "--params", "f2,,f3"},
         2,
         "empty name in --params"},
        {{"continuum", kBa, kDa, "--steps", "3", "-o", out, "--params", "f2", "--params", "f3"},
         2,
         "--params is given twice"},
    };
    for (const Case& c : cases) {
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // Only the short table is there: no refused run wrote anything.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++files;
    EXPECT_EQ(files, 1);

    ASSERT_EQ(RunCli({"continuum", kBa, kDa, "--steps", "3", "-o", out}).exitCode, 0);
    std::ofstream(dir.File("step_02.kpf")) << "mine";
    const CliResult again = RunCli({"continuum", kBa, kDa, "--steps", "3", "-o", out});
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
    // A mistyped --params is told as such, not hidden behind the files already there.
    const CliResult mistyped =
        RunCli({"continuum", kBa, kDa, "--steps", "3", "-o", out, "--params", "zz"});
    EXPECT_EQ(mistyped.exitCode, 2);
    EXPECT_NE(mistyped.err.find("unknown parameter 'zz'"), std::string::npos) << mistyped.err;
    EXPECT_EQ(ReadText(dir.File("step_02.kpf")), "mine");
    ASSERT_EQ(RunCli({"continuum", kBa, kDa, "--steps", "3", "-o", out, "--force"}).exitCode, 0);
    EXPECT_NE(ReadText(dir.File("step_02.kpf")), "mine");

    // Not even --force lets a step replace an endpoint's own file.
    TempFolder other;
    const std::string a = other.File("step_01.kpf");
    fs::copy_file(kBa, a);
    const CliResult clash =
        RunCli({"continuum", a, kDa, "--steps", "3", "-o", other.path(), "--force"});
    EXPECT_EQ(clash.exitCode, 2);
    EXPECT_NE(clash.err.find("would overwrite the input"), std::string::npos) << clash.err;
    EXPECT_EQ(ReadText(a), ReadText(kBa));
    EXPECT_FALSE(fs::exists(other.File("step_02.kpf")));
}

// Every file of a folder by name with its bytes; hidden ones too.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        contents[entry.path().filename().string()] = ReadText(entry.path().string());
    }
    return contents;
}

std::vector<std::string> HiddenNames(const std::string& folder) {
    std::vector<std::string> hidden;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.') hidden.push_back(name);
    }
    return hidden;
}

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

std::vector<std::string> ContinuumRun(const std::string& folder, const std::string& params,
                                      const std::string& steps, bool force) {
    std::vector<std::string> args = {"continuum", kBa,    kDa,      "--steps", steps, "-o", folder,
                                     "--params",  params, "--name", "s",       "-j",  "1"};
    if (force) args.push_back("--force");
    return args;
}

// A run with --force interrupted while it renames its files into place: the folder holds the
// new set whole (the renames are not split), and no temporary. With one worker the first step
// is the first file renamed; the signal is sent as soon as it is replaced.
TEST(CliContinuum, AnInterruptDuringTheRenamesLeavesTheNewSetWhole) {
    TempFolder dir;
    const std::string out = dir.File("set"), reference = dir.File("reference");
    ASSERT_EQ(RunCli(ContinuumRun(out, "f2", "300", false)).exitCode, 0);
    ASSERT_EQ(RunCli(ContinuumRun(reference, "f3", "300", false)).exitCode, 0);
    const auto old = FolderContents(out);
    const auto fresh = FolderContents(reference);
    ASSERT_NE(old, fresh);
    for (int attempt = 0; attempt < 3; ++attempt) {
        for (const auto& [name, bytes] : old) std::ofstream(out + "/" + name) << bytes;
        const ino_t before = InodeOf(out + "/s_001.kpf");
        RunningCli run(ContinuumRun(out, "f3", "300", true), {.timeoutSeconds = 60});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (InodeOf(out + "/s_001.kpf") == before &&
               std::chrono::steady_clock::now() < deadline) {
        }
        ASSERT_EQ(::kill(run.pid(), SIGINT), 0);
        run.Wait();
        EXPECT_EQ(FolderContents(out), fresh) << "attempt " << attempt;
    }
}

// Interrupted while its workers stage their files, a run leaves the folder as it was: every
// temporary it made is removed, also those made while the signal was being handled.
TEST(CliContinuum, AnInterruptWhileStagingLeavesNoTemporaries) {
    TempFolder dir;
    const std::string out = dir.File("set");
    fs::create_directory(out);
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<std::string> args = ContinuumRun(out, "f2", "5000", true);
        args[args.size() - 2] = "8";  // -j 8
        RunningCli run(args, {.timeoutSeconds = 60});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (HiddenNames(out).size() < 50 && std::chrono::steady_clock::now() < deadline) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(attempt * 5));
        ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
        const CliResult result = run.Wait();
        EXPECT_EQ(HiddenNames(out), std::vector<std::string>()) << "attempt " << attempt;
        if (run.signalled() == SIGTERM) {
            EXPECT_TRUE(fs::is_empty(out)) << "attempt " << attempt;
        } else {
            // It ended before the signal came: its whole set is there.
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(FolderContents(out).size(), 5001u);
            for (const auto& entry : fs::directory_iterator(out)) fs::remove(entry.path());
        }
    }
}

// Two runs without --force started together into one folder: one writes its set, the other
// fails as if the files had been there at its start, and replaces none of them.
TEST(CliContinuum, OfTwoRunsStartedTogetherWithoutForceOnlyOneWrites) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        TempFolder dir;
        const std::string out = dir.path();
        RunningCli f2(ContinuumRun(out, "f2", "300", false), {.timeoutSeconds = 60});
        RunningCli f3(ContinuumRun(out, "f3", "300", false), {.timeoutSeconds = 60});
        const CliResult first = f2.Wait(), second = f3.Wait();
        ASSERT_EQ((first.exitCode == 0) + (second.exitCode == 0), 1)
            << first.err << " / " << second.err;
        const CliResult& lost = first.exitCode == 0 ? second : first;
        EXPECT_EQ(lost.exitCode, 2);
        EXPECT_NE(lost.err.find("exists (give --force to replace it)"), std::string::npos)
            << lost.err;
        // The folder holds the winner's set whole.
        const std::string varied = first.exitCode == 0 ? "f2_middle" : "f3_middle";
        const auto manifest = TsvRows(dir.File("s_manifest.tsv"));
        ASSERT_EQ(manifest.size(), 301u);
        EXPECT_EQ(manifest[0][4], varied);
        EXPECT_EQ(HiddenNames(out), std::vector<std::string>());
        EXPECT_EQ(FolderContents(out).size(), 301u);
    }
}

TEST(CliCheck, ASteadyVowelMeasuresCloseAndASilentTableHasNoVoicedColumns) {
    TempFolder dir;
    const CliResult vowel =
        RunCli({"check", kExamples + "/vowel_a.kpf", "--tsv", dir.File("check.tsv")});
    ASSERT_EQ(vowel.exitCode, 0) << vowel.err;
    const auto rows = TsvRows(dir.File("check.tsv"));
    // A header row and one row for each of 50 columns.
    ASSERT_EQ(rows.size(), 51u);
    EXPECT_EQ(rows[0][0], "column");
    EXPECT_EQ(rows[0][3], "f0_table");
    // Median errors of a few percent at most (the summary lines say "(x.y %)").
    for (const std::string track : {"f0", "f1", "f2", "f3"}) {
        const std::size_t at = vowel.out.find(track + ": median error ");
        ASSERT_NE(at, std::string::npos) << vowel.out;
        const std::size_t open = vowel.out.find('(', at);
        // stod stops at the space before the percent sign, so "(1.2 %)" reads as 1.2.
        EXPECT_LT(std::stod(vowel.out.substr(open + 1)), 5.0) << vowel.out;
    }
    // The same table passes or fails by the limit alone: 50 is wide enough, while 0 makes the
    // measured error a failure with exit code 1.
    EXPECT_EQ(RunCli({"check", kExamples + "/vowel_a.kpf", "--max-error", "50"}).exitCode, 0);
    EXPECT_EQ(RunCli({"check", kExamples + "/vowel_a.kpf", "--max-error", "0"}).exitCode, 1);

    const std::string silent = dir.File("silent.kpf");
    // Adding to a row clamps at the parameter's lower limit, so taking 100 off av leaves no column
    // voiced.
    ASSERT_EQ(
        RunCli({"edit", kExamples + "/vowel_a.kpf", "-o", silent, "--add", "av=-100"}).exitCode, 0);
    const CliResult quiet = RunCli({"check", silent, "--max-error", "1"});
    // With nothing voiced there is no error to hold against the limit, so even a limit of 1 must
    // pass.
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_NE(quiet.out.find("no voiced columns"), std::string::npos) << quiet.out;
    EXPECT_EQ(RunCli({"check", silent, "--max-error", "x"}).exitCode, 2);
}

// The four voice-quality presets run from 66 to 125 Hz: the check measures the F0 each asks
// for in nearly every voiced column (the creaky voice's 66-70 Hz as well as the others), close
// to what it asks.
TEST(CliCheck, MeasuresTheF0OfEveryVoiceQualityPreset) {
    for (const char* preset : {"voice_modal", "voice_breathy", "voice_creaky", "voice_pressed"}) {
        SCOPED_TRACE(preset);
        const CliResult checked = RunCli({"check", kExamples + "/" + preset + ".kpf"});
        ASSERT_EQ(checked.exitCode, 0) << checked.err;
        const std::size_t colon = checked.out.find(": ");
        ASSERT_NE(colon, std::string::npos) << checked.out;
        const int voiced = std::stoi(checked.out.substr(colon + 2));
        const std::size_t f0 = checked.out.find("\nf0: median error ");
        ASSERT_NE(f0, std::string::npos) << checked.out;
        const std::size_t open = checked.out.find('(', f0);
        const std::size_t over = checked.out.find(" over ", f0);
        EXPECT_LT(std::stod(checked.out.substr(open + 1)), 3.0) << checked.out;
        EXPECT_GE(std::stoi(checked.out.substr(over + 6)), voiced * 85 / 100) << checked.out;
    }
}

// Voice-quality parameters step like any other: a continuum of di and fl from the vowel to
// the vowel with diplophonia and flutter, and the check of its last step says what it asks of
// them (they are not measured) beside the measured tracks.
TEST(CliContinuum, StepsVoiceQualityParametersAndCheckReportsThem) {
    TempFolder dir;
    const std::string a = kExamples + "/vowel_a.kpf";
    const std::string b = dir.File("vowel_a_rough.kpf");
    const CliResult edited =
        RunCli({"edit", a, "-o", b, "--show", "di,fl", "--add", "di=40", "--add", "fl=20"});
    ASSERT_EQ(edited.exitCode, 0) << edited.err;
    const std::string out = dir.File("steps");
    const CliResult made =
        RunCli({"continuum", a, b, "--steps", "5", "-o", out, "--params", "di,fl", "--name", "vq"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::size_t columns = Row(a, "f1").size();
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        const std::string file = out + "/vq_0" + std::to_string(step) + ".kpf";
        EXPECT_EQ(Row(file, "di"), std::vector<double>(columns, 10.0 * (step - 1)));
        EXPECT_EQ(Row(file, "fl"), std::vector<double>(columns, 5.0 * (step - 1)));
        EXPECT_EQ(Row(file, "f1"), Row(a, "f1"));
    }
    const auto manifest = TsvRows(out + "/vq_manifest.tsv");
    ASSERT_EQ(manifest.size(), 6u);
    EXPECT_EQ(manifest[0], (std::vector<std::string>{"step", "kpf", "wav", "fraction", "di_middle",
                                                     "di_mean", "fl_middle", "fl_mean"}));
    EXPECT_EQ(manifest[3][4], "20");
    EXPECT_EQ(manifest[3][6], "10");

    const CliResult checked = RunCli({"check", out + "/vq_05.kpf", "--tsv", dir.File("c.tsv")});
    ASSERT_EQ(checked.exitCode, 0) << checked.err;
    const std::size_t voiced = checked.out.find(" voiced columns of ");
    ASSERT_NE(voiced, std::string::npos) << checked.out;
    const std::string count =
        checked.out.substr(checked.out.find(": ") + 2, voiced - checked.out.find(": ") - 2);
    EXPECT_NE(checked.out.find("\nfl: 20 in the table in " + count +
                               " voiced columns; not measured\ndi: 40 in the table in " + count +
                               " voiced columns; not measured\n"),
              std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find("f0: median error "), std::string::npos) << checked.out;
    const auto rows = TsvRows(dir.File("c.tsv"));
    ASSERT_EQ(rows[0].size(), 13u);
    EXPECT_EQ(rows[0][11], "fl_table");
    EXPECT_EQ(rows[0][12], "di_table");
    EXPECT_EQ(rows[1][12], "40");
    // The untouched vowel reports no voice-quality row.
    const CliResult plain = RunCli({"check", a, "--tsv", dir.File("plain.tsv")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out.find("not measured"), std::string::npos) << plain.out;
    EXPECT_EQ(TsvRows(dir.File("plain.tsv"))[0].size(), 11u);
}

}  // namespace
}  // namespace larkspur::testing
