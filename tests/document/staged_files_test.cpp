/*
 * Checks that files are first written to temporaries beside their targets and take their real
 * names only at the commit. Commit places the set as a whole and puts the old files back when one
 * target fails, while CommitEach reports each file's failure on its own. The tests provoke
 * failures by changing the folder between Stage and the commit, then read the targets back. The
 * count of folder entries shows whether a temporary or a backup was left behind.
 */
#include "document/staged_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "document/temporary_files.h"
#include "document/whole_file.h"
#include "temp_folder.h"

namespace larkspur {
namespace {

namespace fs = std::filesystem;

struct PatternCase {
    std::string name;
    long limit;
    std::string pattern;
};

// The dot in front and the seven characters of ".XXXXXX" take 8 bytes, so a limit of 255 leaves
// 247 for the name and a limit of 14 leaves 6. "abcde" plus the two-byte character needs 7 and
// loses that character whole; "abcd" plus it needs exactly 6 and is kept.
TEST(TemporaryNamePattern, KeepsTheWholeNameWithinTheFolderLimit) {
    const std::string e = "\xc3\xa9";  // a two-byte character
    const PatternCase cases[] = {
        {"out.kpf", 255, ".out.kpf.XXXXXX"},
        {std::string(247, 'a'), 255, "." + std::string(247, 'a') + ".XXXXXX"},
        {std::string(248, 'a'), 255, "." + std::string(247, 'a') + ".XXXXXX"},
        {std::string(255, 'a'), 255, "." + std::string(247, 'a') + ".XXXXXX"},
        {"abcdefgh", 14, ".abcdef.XXXXXX"},
        // Cut before a character whose bytes would not all fit, never inside it.
        {"abcde" + e, 14, ".abcde.XXXXXX"},
        {"abcd" + e + "f", 14, ".abcd" + e + ".XXXXXX"},
        {"x", 0, ".x.XXXXXX"},  // an unknown limit is taken as 255
    };
    for (const PatternCase& c : cases) {
        const std::string pattern = TemporaryNamePattern(c.name, c.limit);
        EXPECT_EQ(pattern, c.pattern) << c.name.size() << " / " << c.limit;
        EXPECT_LE(pattern.size(), static_cast<std::size_t>(c.limit > 0 ? c.limit : 255));
    }
}

class StagedFilesTest : public ::testing::Test {
  protected:
    std::string File(const std::string& name) const { return folder_.File(name); }
    // Hidden names count too, as directory_iterator leaves out only "." and "..", so a temporary
    // with its leading dot shows up here. The contents of subfolders are not counted.
    std::size_t Entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()));
    }
    testing::TempFolder folder_;
};

TEST_F(StagedFilesTest, NothingIsReplacedUntilEveryFileIsWritten) {
    WriteBufferToFile(File("a.kpf"), "old a");
    {
        StagedFiles files;
        files.Stage(File("a.kpf"), "new a");
        EXPECT_EQ(ReadWholeFile(File("a.kpf")), "old a") << "staged, not yet replaced";
        // The temporary goes into the target's own folder, so a missing folder is found while
        // staging and not at the commit.
        EXPECT_THROW(files.Stage(File("missing/b.wav"), "b"), FileOpenError);
    }
    // The set went out of scope without a commit, which must undo the staging that did succeed.
    EXPECT_EQ(ReadWholeFile(File("a.kpf")), "old a");
    EXPECT_EQ(Entries(), 1u) << "the uncommitted temporary is removed";

    StagedFiles files;
    files.Stage(File("a.kpf"), "new a");
    files.Stage(File("b.wav"), "new b");
    files.Commit();
    EXPECT_EQ(ReadWholeFile(File("a.kpf")), "new a");
    EXPECT_EQ(ReadWholeFile(File("b.wav")), "new b");
    EXPECT_EQ(Entries(), 2u);
}

TEST_F(StagedFilesTest, ThreadsStageAtOnceAndCommitTakesEveryFile) {
    constexpr int kThreads = 8;
    constexpr int kEach = 40;
    StagedFiles files;
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is copied because the loop goes on changing it while the threads run; files is
            // shared, so Stage has to cope with calls from several threads at once.
            threads.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i) {
                    const std::string name = std::to_string(t) + "_" + std::to_string(i);
                    files.Stage(File(name + ".kpf"), name);
                }
            });
        }
    }
    // The jthreads join at the end of the block above, so all 8 x 40 = 320 files are staged by
    // now.
    EXPECT_EQ(Entries(), static_cast<std::size_t>(kThreads * kEach)) << "the temporaries";
    files.Commit();
    EXPECT_EQ(Entries(), static_cast<std::size_t>(kThreads * kEach));
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kEach; ++i) {
            const std::string name = std::to_string(t) + "_" + std::to_string(i);
            ASSERT_EQ(ReadWholeFile(File(name + ".kpf")), name);
        }
    }
}

TEST_F(StagedFilesTest, ALinkIsFollowedAndKept) {
    WriteBufferToFile(File("real.kpf"), "old");
    fs::create_symlink("real.kpf", File("link.kpf"));
    WriteBufferToFile(File("link.kpf"), "through the link");
    EXPECT_TRUE(fs::is_symlink(File("link.kpf")));
    EXPECT_EQ(ReadWholeFile(File("real.kpf")), "through the link");
    // A rename onto the link's own name would have replaced the link and left real.kpf with its
    // old text.
    EXPECT_EQ(Entries(), 2u);
}

// Opening a FIFO to read normally waits until something opens it to write, so a lost check would
// show as a hanging test and not as a failed one.
TEST_F(StagedFilesTest, AFifoIsNeitherReadNorReplaced) {
    ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0644), 0);
    try {
        ReadWholeFile(File("fifo"));  // returns at once: there is no writer to wait for
        ADD_FAILURE() << "a FIFO was read";
    } catch (const FileOpenError& e) {
        EXPECT_EQ(e.reason(), "is not a regular file");
    }
    char buffer[8];
    EXPECT_THROW(ReadBufferFromFile(File("fifo"), buffer, sizeof buffer), FileOpenError);
    EXPECT_TRUE(fs::is_fifo(File("fifo")));
}

// A file given in pieces holds them one after the other, as a regular file and as a device
// written at the commit; empty pieces add nothing.
TEST_F(StagedFilesTest, PiecesAreWrittenOneAfterTheOther) {
    // The third piece starts with a zero byte, so its length is given; taken as a C string it
    // would be empty.
    const std::string_view pieces[] = {"RIFF", "", std::string_view("\0\x01\xff", 3), "data"};
    const std::string joined = std::string("RIFF") + std::string("\0\x01\xff", 3) + "data";
    StagedFiles files;
    files.Stage(File("pieces.wav"), pieces);
    files.Stage("/dev/null", pieces);
    files.Commit();
    EXPECT_EQ(ReadWholeFile(File("pieces.wav")), joined);
    EXPECT_EQ(Entries(), 1u) << "no temporary is left";
}

TEST_F(StagedFilesTest, AFailingRenamePutsBackTheFilesAlreadyPlaced) {
    WriteBufferToFile(File("a.kpf"), "old a");
    {
        StagedFiles files;
        files.Stage(File("a.kpf"), "new a");
        files.Stage(File("b.kpf"), "new b");
        files.Stage(File("c.wav"), "new c");
        // A folder takes c's place after it was staged: its rename fails at the commit.
        fs::create_directories(File("c.wav/inside"));
        // a and b are already in place when c fails. a gets its old text back, and b, which did
        // not exist before the set, is removed again.
        EXPECT_THROW(files.Commit(), FileOpenError);
        EXPECT_EQ(ReadWholeFile(File("a.kpf")), "old a");
        EXPECT_FALSE(fs::exists(File("b.kpf")));
        EXPECT_TRUE(fs::is_directory(File("c.wav/inside")));
    }
    EXPECT_EQ(Entries(), 2u) << "no temporary and no backup is left";
}

TEST_F(StagedFilesTest, ASetThatMayNotReplaceKeepsAFileMadeAfterItWasStaged) {
    {
        StagedFiles files(Replacing::Never);
        files.Stage(File("a.kpf"), "mine a");
        files.Stage(File("b.kpf"), "mine b");
        // Made after staging, so a check in Stage alone would miss it; the commit has to refuse at
        // the moment it places the file.
        WriteBufferToFile(File("b.kpf"), "theirs");
        EXPECT_THROW(files.Commit(), FileExistsError);
        EXPECT_FALSE(fs::exists(File("a.kpf"))) << "the set is placed as a whole or not at all";
        EXPECT_EQ(ReadWholeFile(File("b.kpf")), "theirs");
    }
    EXPECT_EQ(Entries(), 1u);

    StagedFiles files(Replacing::Never);
    files.Stage(File("a.kpf"), "mine a");
    files.Commit();
    EXPECT_EQ(ReadWholeFile(File("a.kpf")), "mine a");
}

// The temporary a staged file is written to until the commit.
std::string TemporaryOf(const std::string& folder, const std::string& name) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        // The dot after the name is part of the match: "b.kpf" looks for a name that starts with
        // ".b.kpf.". With no match, the empty result makes the callers' fs::remove return false
        // and their ASSERT stops the test.
        if (file.rfind("." + name + ".", 0) == 0) return entry.path().string();
    }
    return {};
}

// The commit waits for every file's bytes before it renames any: a temporary lost before the
// commit (here removed by someone else) fails the set with nothing replaced.
TEST_F(StagedFilesTest, ALostTemporaryFailsTheSetBeforeAnythingIsReplaced) {
    WriteBufferToFile(File("a.kpf"), "old a");
    StagedFiles files;
    files.Stage(File("a.kpf"), "new a");
    files.Stage(File("b.kpf"), "new b");
    // b comes after a in the set: a commit that renamed a before it looked at b would already have
    // lost "old a".
    ASSERT_EQ(fs::remove(TemporaryOf(folder_.path(), "b.kpf")), true);
    EXPECT_THROW(files.Commit(), FileError);
    EXPECT_EQ(ReadWholeFile(File("a.kpf")), "old a");
    EXPECT_FALSE(fs::exists(File("b.kpf")));
}

// Files committed each on their own: the ones that fail (a temporary lost, a folder in the
// target's place, a file made by another program where none may be replaced) are told in the
// order they were staged and left as they were; the others are written, and no temporary stays.
TEST_F(StagedFilesTest, EachFileCommittedOnItsOwnFailsAlone) {
    for (const Replacing replacing : {Replacing::Allowed, Replacing::Never}) {
        // Both rounds use one folder; the prefix gives each its own names, so that the second
        // round finds no a.kpf in its way.
        const std::string tag = replacing == Replacing::Allowed ? "r" : "n";
        const auto name = [&](const char* file) { return tag + file; };
        if (replacing == Replacing::Allowed) WriteBufferToFile(File(name("a.kpf")), "old a");
        StagedFiles files(replacing);
        // Stage returns the file's position in the set, and CommitEach reports under the same
        // position.
        EXPECT_EQ(files.Stage(File(name("a.kpf")), "new a"), 0u);
        EXPECT_EQ(files.Stage(File(name("lost.kpf")), "lost"), 1u);
        EXPECT_EQ(files.Stage(File(name("c.wav")), "new c"), 2u);
        EXPECT_EQ(files.Stage(File(name("d.wav")), "new d"), 3u);
        EXPECT_EQ(files.Stage("/dev/null", "to the device"), 4u);
        EXPECT_EQ(files.Stage(File(name("e.wav")), "new e"), 5u);
        ASSERT_EQ(fs::remove(TemporaryOf(folder_.path(), name("lost.kpf"))), true);
        fs::create_directories(File(name("c.wav/inside")));
        WriteBufferToFile(File(name("e.wav")), "theirs");
        const std::vector<std::exception_ptr> failures = files.CommitEach();
        ASSERT_EQ(failures.size(), 6u) << tag;
        // A null pointer means the file was written. Only e depends on the mode: the file made by
        // another program may be replaced in the first round and must stay in the second.
        const bool failed[] = {false, true, true, false, false, replacing == Replacing::Never};
        for (std::size_t i = 0; i < failures.size(); ++i) {
            EXPECT_EQ(failures[i] != nullptr, failed[i]) << tag << " file " << i;
        }
        EXPECT_EQ(ReadWholeFile(File(name("a.kpf"))), "new a") << tag;
        EXPECT_FALSE(fs::exists(File(name("lost.kpf")))) << tag;
        EXPECT_TRUE(fs::is_directory(File(name("c.wav/inside")))) << tag;
        EXPECT_EQ(ReadWholeFile(File(name("d.wav"))), "new d") << tag;
        EXPECT_EQ(ReadWholeFile(File(name("e.wav"))),
                  replacing == Replacing::Never ? "theirs" : "new e")
            << tag;
    }
    EXPECT_EQ(Entries(), 8u) << "a, c, d and e of each set, and no temporary";
}

}  // namespace
}  // namespace larkspur
