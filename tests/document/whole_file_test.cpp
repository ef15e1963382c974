/*
 * Checks how text is split at a delimiter and how whole files are read and replaced. The file
 * tests share a fixture that gives each test an empty folder, and they count its entries
 * afterwards to see whether a write left a temporary file behind. Failure cases look at both
 * sides: the exception that is raised and the old contents that must survive it.
 */
#include "document/whole_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "document/split_string.h"

namespace larkspur {
namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "larkspur-files-XXXXXX").string();
        // mkdtemp writes the final name into the string itself. If it fails, the fatal assertion
        // in SetUp keeps the test body from running.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string File(const std::string& name) const { return (folder_ / name).string(); }

    std::size_t EntriesInFolder() const {
        // Counts direct entries only, so a folder with something inside it still counts as one.
        // Names that begin with a dot are counted too.
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    fs::path folder_;
};

struct SplitCase {
    const char* text;
    const char* delimiter;
    std::vector<std::string> parts;
};

TEST(SplitStringTest, EmptyPartsBetweenDelimitersCountButNotATrailingOne) {
    // A delimiter closes a part, and text after the last one forms a further part only if there is
    // some. So "," gives one empty part, ",," gives two, and an empty text gives none.
    const SplitCase cases[] = {
        {"a,,b,", ",", {"a", "", "b"}},
        {"whole text", ",", {"whole text"}},
        {"", ",", {}},
        {",", ",", {""}},
        {",,", ",", {"", ""}},
        {",a", ",", {"", "a"}},
        {"200\t11025\t10\t", "\t", {"200", "11025", "10"}},
        {"one\r\ntwo\r\n\r\nfour", "\r\n", {"one", "two", "", "four"}},
    };
    for (const SplitCase& c : cases) {
        std::vector<std::string> parts;
        EXPECT_EQ(SplitString(parts, c.text, c.delimiter), static_cast<int>(c.parts.size()))
            << '"' << c.text << '"';
        EXPECT_EQ(parts, c.parts) << '"' << c.text << '"';
    }
}

TEST(SplitStringTest, AppendsToTheReceivingArrayAndCountsOnlyNewParts) {
    std::vector<std::string> parts{"kept"};
    EXPECT_EQ(SplitString(parts, "x|y", "|"), 2);
    EXPECT_EQ(parts, (std::vector<std::string>{"kept", "x", "y"}));
}

TEST_F(FileUtilsTest, WrittenBytesReadBackExactly) {
    // The length is passed because the text begins with a zero byte, and a plain C string would
    // end there. The 12 bytes also hold a CR LF pair and a final zero, which text-mode or
    // string-based copying could change or drop.
    const std::string bytes("\0\x01\xff\r\n text \0", 12);
    const std::string path = File("buffer.bin");
    WriteBufferToFile(path, bytes.data(), bytes.size());
    EXPECT_EQ(ReadWholeFile(path), bytes);

    char buffer[64] = {};
    EXPECT_EQ(ReadBufferFromFile(path, buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), bytes.substr(0, 5));
    // Asking for 64 bytes of a 12-byte file is no error: the count returned is what was there.
    EXPECT_EQ(ReadBufferFromFile(path, buffer, sizeof buffer), bytes.size());
    EXPECT_EQ(std::string(buffer, bytes.size()), bytes);
    EXPECT_EQ(EntriesInFolder(), 1u) << "no temporary file is left behind";
}

TEST_F(FileUtilsTest, ReplacingAFileKeepsItsPermissions) {
    const std::string path = File("conf.cfg");
    WriteBufferToFile(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    WriteBufferToFile(path, "new contents");
    EXPECT_EQ(ReadWholeFile(path), "new contents");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(FileUtilsTest, FailedWriteLeavesTheOldFileIntact) {
    const std::string path = File("table.kpf");
    WriteBufferToFile(path, "the old table");

    // Make the write itself fail part way: files may not grow past 4 KiB.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process. Limit and signal handling belong to the whole process, so both are put back before
    // the checks below.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Only the soft limit is lowered, since an unprivileged process can raise it again up to the
    // hard limit.
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string big(100000, 'x');
    EXPECT_THROW(WriteBufferToFile(path, big), FileError);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_EQ(ReadWholeFile(path), "the old table");
    EXPECT_EQ(EntriesInFolder(), 1u) << "the partial temporary file is removed";
}

TEST_F(FileUtilsTest, WritingOverAFolderFailsAndKeepsIt) {
    const std::string path = File("folder");
    fs::create_directory(path);
    // The inner folder shows that the target kept its contents and was not replaced by a new
    // folder of the same name.
    fs::create_directory(File("folder/inside"));
    EXPECT_THROW(WriteBufferToFile(path, "text"), FileOpenError);
    EXPECT_TRUE(fs::is_directory(File("folder/inside")));
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(FileUtilsTest, UnopenableFilesRaiseFileOpenError) {
    char buffer[4];
    EXPECT_THROW(ReadWholeFile(File("missing")), FileOpenError);
    EXPECT_THROW(ReadBufferFromFile(File("missing"), buffer, sizeof buffer), FileOpenError);
    // On Linux a folder can be opened for reading and fails only at the first read, yet callers
    // must get the same FileOpenError.
    EXPECT_THROW(ReadWholeFile(folder_.string()), FileOpenError);
    EXPECT_THROW(ReadBufferFromFile(folder_.string(), buffer, sizeof buffer), FileOpenError);
    EXPECT_THROW(WriteBufferToFile(File("no/such/folder/x"), "text"), FileOpenError);
    // The call is repeated to look inside the exception. That it throws at all is checked above,
    // so this block needs no failure branch.
    try {
        ReadWholeFile(File("missing"));
    } catch (const FileOpenError& e) {
        EXPECT_EQ(e.path(), File("missing"));
        EXPECT_FALSE(e.reason().empty());
    }
}

}  // namespace
}  // namespace larkspur
