// A continuum's files on disk: the steps written from two open documents, the manifest against
// the files, the checks of plan, endpoints and folder, and the all-or-nothing rule.
#include "editing/continuum_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/progress.h"
#include "document/staged_files.h"
#include "tests/document/temp_folder.h"
#include "tests/document/text_file.h"

namespace larkspur {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TempFolder;
using testing::TsvRows;

// LARKSPUR_EXAMPLES names the folder of the two example tables. The constants are initialised from
// top to bottom, so kExamples has to stay above the two built from it.
const std::string kExamples = LARKSPUR_EXAMPLES;
const std::string kBa = kExamples + "/continuum_ba.kpf";
const std::string kDa = kExamples + "/continuum_da.kpf";

// Directory iteration has no defined order, so the names are sorted to be compared as a list.
// Hidden entries are listed too, which is how a leftover temporary would show.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the progress calls in the order they come, steps as (total, current) pairs. It has no
// lock, so it relies on being called by one thread at a time.
class RecordedProgress final : public ProgressSink {
  public:
    void Begin(ProgressKind kind) override { kinds.push_back(kind); }
    void Step(int total, int current) override { steps.emplace_back(total, current); }
    void End() override { ++ends; }
    std::vector<ProgressKind> kinds;
    std::vector<std::pair<int, int>> steps;
    int ends = 0;
};

// Gives each test two example endpoints of the same shape and a plan that is valid as it stands:
// five steps named bada, moving f2 on the Bark scale and f3 in Hz. Wave files and replacing are
// left off, and the tests that need them turn them on.
class ContinuumFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        a_ = OpenContinuumEndpoint(kBa, "");
        b_ = OpenContinuumEndpoint(kDa, "");
        plan_.folder = folder_.path().string();
        plan_.steps = 5;
        plan_.prefix = "bada";
        plan_.chosen = {{kF2, ContinuumScale::Bark}, {kF3, ContinuumScale::Hz}};
        plan_.workers = 3;
    }
    std::string Out(const std::string& name) const { return folder_.File(name); }

    TempFolder folder_;
    std::unique_ptr<CLarkspurDoc> a_, b_;
    ContinuumPlan plan_;
};

TEST_F(ContinuumFiles, WritesEveryStepItsWaveFileAndAManifestThatDescribesThem) {
    plan_.wav = true;
    RecordedProgress progress;
    const ContinuumWritten written = WriteContinuum(*a_, *b_, plan_, progress);
    EXPECT_EQ(written.tables, 5);
    EXPECT_EQ(written.waves, 5);

    // The first step is A's file as A would save it; the last carries B's f2 and f3.
    const auto first = OpenContinuumEndpoint(Out("bada_01.kpf"), "");
    const auto last = OpenContinuumEndpoint(Out("bada_05.kpf"), "");
    for (int c = 0; c < a_->table.ColumnCount(); ++c) {
        for (int row = 0; row < kParameterCount; ++row) {
            ASSERT_EQ(first->table.GetCellValue(c, row), a_->table.GetCellValue(c, row));
            // Only the chosen rows move. Every other row keeps A's values up to the last step,
            // even where B differs.
            const CLarkspurDoc& expected = (row == kF2 || row == kF3) ? *b_ : *a_;
            ASSERT_EQ(last->table.GetCellValue(c, row), expected.table.GetCellValue(c, row))
                << row << " " << c;
        }
    }

    const auto rows = TsvRows(Out("bada_manifest.tsv"));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"step", "kpf", "wav", "fraction", "f2_middle",
                                                 "f2_mean", "f3_middle", "f3_mean"}));
    for (int k = 1; k <= 5; ++k) {
        const auto& row = rows[static_cast<std::size_t>(k)];
        ASSERT_EQ(row.size(), 8u);
        EXPECT_EQ(row[1], "bada_0" + std::to_string(k) + ".kpf");
        EXPECT_EQ(row[2], "bada_0" + std::to_string(k) + ".wav");
        // The fraction runs from 0 at A to 1 at B: for five steps it is 0, 0.25, 0.5, 0.75 and 1.
        EXPECT_DOUBLE_EQ(std::stod(row[3]), (k - 1) / 4.0);
        // The statistics are recomputed from the table read back from disk, so the manifest is
        // held to what was written and not to values in memory.
        const auto step = OpenContinuumEndpoint(Out(row[1]), "");
        const int columns = step->table.ColumnCount();
        double sum = 0;
        for (int c = 0; c < columns; ++c) sum += step->table.GetCellValue(c, kF3);
        // With 40 columns the middle is index 20, the 21st column. This value must survive the
        // text form exactly, while the mean is allowed a small rounding difference.
        EXPECT_EQ(std::stod(row[6]), step->table.GetCellValue(columns / 2, kF3));
        EXPECT_NEAR(std::stod(row[7]), sum / columns, 1e-9);
        // The WAVE file holds the step's whole length at its rate.
        const std::vector<std::uint8_t> wave = testing::ReadBytes(Out(row[2]));
        const auto header = CWave::ReadWaveHeader(wave);
        ASSERT_TRUE(header.has_value()) << row[2];
        const double seconds = header->dataByteCount / 2 / header->format.samplesPerSecond;
        EXPECT_NEAR(seconds * 1000, step->currentChannel.fileLengthMs, 1.0);
    }
    // Nothing beyond the eleven files: no temporaries are left.
    EXPECT_EQ(FolderEntries(folder_.path()).size(), 11u);
    // Progress of this kind, ending at every step made.
    EXPECT_EQ(progress.kinds, std::vector<ProgressKind>{ProgressKind::Continuum});
    EXPECT_EQ(progress.ends, 1);
    // Stops the test here if no step was reported, since back() on an empty vector is undefined.
    ASSERT_FALSE(progress.steps.empty());
    EXPECT_EQ(progress.steps.back(), std::make_pair(5, 5));
}

TEST_F(ContinuumFiles, AFailedRunReplacesNothingAndLeavesNoTemporaries) {
    // One of the outputs cannot be written (a folder stands in its place): the existing step
    // and manifest keep their bytes and no hidden file is left behind.
    plan_.replace = true;
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the run starts.
    std::ofstream(Out("bada_01.kpf")) << "mine";
    std::ofstream(Out("bada_manifest.tsv")) << "old manifest";
    // With the obstacle at step 4, a run that wrote straight to the final names could already have
    // replaced step 1 before failing.
    fs::create_directory(Out("bada_04.kpf"));
    NullProgress quiet;
    EXPECT_THROW(WriteContinuum(*a_, *b_, plan_, quiet), LarkspurError);
    EXPECT_EQ(ReadText(Out("bada_01.kpf")), "mine");
    EXPECT_EQ(ReadText(Out("bada_manifest.tsv")), "old manifest");
    EXPECT_EQ(FolderEntries(folder_.path()),
              (std::vector<std::string>{"bada_01.kpf", "bada_04.kpf", "bada_manifest.tsv"}));

    // Once the way is clear, the same run replaces them.
    fs::remove(Out("bada_04.kpf"));
    WriteContinuum(*a_, *b_, plan_, quiet);
    EXPECT_NE(ReadText(Out("bada_01.kpf")), "mine");
    EXPECT_EQ(ExistingContinuumFiles(plan_).size(), 6u);
}

TEST_F(ContinuumFiles, ARunThatMayNotReplaceKeepsFilesThatAppearedAndWritesNone) {
    // Another run's manifest and one of its steps are there (made after this run's check):
    // this run fails naming one of them, and leaves them and nothing else.
    std::ofstream(Out("bada_03.kpf")) << "theirs";
    std::ofstream(Out("bada_manifest.tsv")) << "their manifest";
    NullProgress quiet;
    EXPECT_THROW(WriteContinuum(*a_, *b_, plan_, quiet), FileExistsError);
    EXPECT_EQ(ReadText(Out("bada_03.kpf")), "theirs");
    EXPECT_EQ(ReadText(Out("bada_manifest.tsv")), "their manifest");
    EXPECT_EQ(FolderEntries(folder_.path()),
              (std::vector<std::string>{"bada_03.kpf", "bada_manifest.tsv"}));
}

TEST_F(ContinuumFiles, PlansAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything; each
        // works on the plan it is handed.
        void (*change)(ContinuumPlan&);
        const char* message;
    };
    const Case cases[] = {
        {"one step", [](ContinuumPlan& p) { p.steps = 1; }, "2 steps or more"},
        {"too many steps", [](ContinuumPlan& p) { p.steps = kMaxContinuumSteps + 1; },
         "at most 10000 steps"},
        {"no parameter", [](ContinuumPlan& p) { p.chosen.clear(); }, "No parameter is chosen"},
        {"twice",
         [](ContinuumPlan& p) {
             // f2 is already chosen with Bark in SetUp; naming it again with another scale still
             // counts as twice.
             p.chosen.push_back({kF2, ContinuumScale::Hz});
         },
         "f2 is chosen twice"},
        {"bark on av",
         [](ContinuumPlan& p) {
             p.chosen.push_back({kAv, ContinuumScale::Bark});
         },
         "av is not a frequency: only hz applies to it"},
        {"empty prefix", [](ContinuumPlan& p) { p.prefix.clear(); }, "without '/'"},
        {"prefix with a folder", [](ContinuumPlan& p) { p.prefix = "a/b"; }, "without '/'"},
        {"prefix with a tab", [](ContinuumPlan& p) { p.prefix = "ba\tda"; }, "control characters"},
        {"prefix with a line end", [](ContinuumPlan& p) { p.prefix = "ba\r\n"; },
         "control characters"},
        {"prefix with a delete", [](ContinuumPlan& p) { p.prefix = "ba\x7f"; },
         "control characters"},
    };
    // The unchanged plan passes, so in the loop each refusal comes from the one change made to a
    // fresh copy.
    EXPECT_TRUE(CheckContinuumPlan(plan_).IsDone());
    for (const Case& c : cases) {
        ContinuumPlan plan = plan_;
        c.change(plan);
        const Outcome outcome = CheckContinuumPlan(plan);
        ASSERT_TRUE(outcome.IsRefused()) << c.what;
        EXPECT_NE(outcome.message().find(c.message), std::string::npos)
            << c.what << ": " << outcome.message();
    }
    // Log and hz on frequencies other than the formants are fine.
    ContinuumPlan plan = plan_;
    // {kAv} names no scale. It passes, so the scale it defaults to must be hz, the only one av
    // accepts.
    plan.chosen = {{kF0, ContinuumScale::Log}, {kFnz, ContinuumScale::Erb}, {kAv}};
    EXPECT_TRUE(CheckContinuumPlan(plan).IsDone());
}

TEST_F(ContinuumFiles, EndpointsOfAnotherShapeOrAMissingFolderOrAnInputAsOutputAreRefused) {
    EXPECT_TRUE(CheckContinuumEndpoints(*a_, *b_).IsDone());
    CLarkspurDoc other;  // 20 columns of 10 ms
    const Outcome shape = CheckContinuumEndpoints(*a_, other);
    ASSERT_TRUE(shape.IsRefused());
    EXPECT_EQ(shape.message(), "A has 40 columns, B has 20");

    const std::vector<std::string> inputs = {kBa, kDa};
    EXPECT_TRUE(CheckContinuumFolder(plan_, inputs).IsDone());
    ContinuumPlan missing = plan_;
    missing.folder = Out("nowhere");
    const Outcome noFolder = CheckContinuumFolder(missing, inputs);
    ASSERT_TRUE(noFolder.IsRefused());
    EXPECT_NE(noFolder.message().find("is not an existing folder"), std::string::npos);

    // A folder in which no file can be made, whoever asks (even root may not add to /sys).
    ContinuumPlan locked = plan_;
    locked.folder = "/sys";
    const Outcome unwritable = CheckContinuumFolder(locked, inputs);
    ASSERT_TRUE(unwritable.IsRefused());
    // The text after the colon is left open, since the reason can differ between systems.
    EXPECT_NE(unwritable.message().find("/sys cannot be written: "), std::string::npos)
        << unwritable.message();

    // A's own file would be step 1 of a continuum named after it in its folder.
    fs::copy_file(kBa, Out("bada_01.kpf"));
    // For five steps the numbers have two digits, so step 1 is written as bada_01.kpf, the very
    // path given here as an input.
    const std::vector<std::string> copied = {Out("bada_01.kpf")};
    const Outcome clash = CheckContinuumFolder(plan_, copied);
    ASSERT_TRUE(clash.IsRefused());
    EXPECT_NE(clash.message().find("would overwrite the input"), std::string::npos);
}

TEST(ContinuumEndpoint, UnreadableFilesSayWhy) {
    TempFolder folder;
    std::ofstream(folder.File("text.kpf")) << std::string(200, 'x');
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {folder.File("missing.kpf"), "missing.kpf: "},
        {folder.File("text.kpf"), "File type not recognized."},
    };
    for (const auto& c : cases) {
        try {
            OpenContinuumEndpoint(c.path, "");
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test by itself.
            ADD_FAILURE() << c.path << " was read";
        } catch (const LarkspurError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // 11025 samples at 11025 per second are one second of silence: a well-formed WAVE file,
    // refused as an endpoint all the same.
    const std::vector<std::int16_t> samples(11025, 0);
    const std::vector<std::uint8_t> wave = CWave::WriteWave(samples, 11025);
    testing::WriteBytes(folder.File("tone.wav"), wave);
    EXPECT_THROW(OpenContinuumEndpoint(folder.File("tone.wav"), ""), LarkspurError);
}

TEST(ContinuumNames, StepNumbersArePaddedToTheWidthOfTheCount) {
    // The width is that of the count but never below two: 7 steps still give 01, and 100 steps
    // give 007 for step 7.
    EXPECT_EQ(ContinuumStepName("step", 1, 7), "step_01");
    EXPECT_EQ(ContinuumStepName("step", 10, 10), "step_10");
    EXPECT_EQ(ContinuumStepName("s", 7, 100), "s_007");
    // The count of 10000 has five digits, so 1234 gets a leading zero and the names sort in step
    // order.
    EXPECT_EQ(ContinuumStepName("s", 1234, 10000), "s_01234");
}

TEST(ContinuumOffer, ShownParametersAndThoseThatDifferAreOffered) {
    const auto a = OpenContinuumEndpoint(kBa, "");
    const auto b = OpenContinuumEndpoint(kDa, "");
    const std::vector<int> offered = OfferedContinuumParameters(*a, *b);
    for (int row = 0; row < kParameterCount; ++row) {
        const bool shown = a->currentChannel.parameters[static_cast<std::size_t>(row)].shown;
        const bool listed = std::find(offered.begin(), offered.end(), row) != offered.end();
        // Checked in one direction only: a hidden row may be offered as well if A and B differ in
        // it.
        if (shown) {
            EXPECT_TRUE(listed) << row;
        }
    }
    // b8 is neither shown nor different, until B's first b8 cell changes.
    ASSERT_EQ(std::find(offered.begin(), offered.end(), kB8), offered.end());
    // One differing cell is enough to have the row offered.
    b->table.At(0, kB8).value += 10;
    const std::vector<int> more = OfferedContinuumParameters(*a, *b);
    EXPECT_NE(std::find(more.begin(), more.end(), kF2), more.end());
    EXPECT_NE(std::find(more.begin(), more.end(), kB8), more.end());
    // The rows come in ascending order, so a row offered because it differs takes its place among
    // the shown ones instead of being appended.
    EXPECT_TRUE(std::is_sorted(more.begin(), more.end()));
}

}  // namespace
}  // namespace larkspur
