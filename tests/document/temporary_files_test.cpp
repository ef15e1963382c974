// The temporary files a signal removes: every one still listed when SIGTERM arrives, however
// many are listed at once (a continuum stages thousands), and none whose listing has ended.
#include "document/temporary_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "temp_folder.h"

namespace larkspur {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// In a child process: makes `count` files listed as temporaries, ends the listing of every
// `keptEvery`-th one (0: none), and is then terminated by SIGTERM.
void ListAndTerminate(const testing::TempFolder& folder, int count, int keptEvery) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallTemporaryFileCleanup();
        std::vector<std::unique_ptr<TemporaryFileListing>> listings;
        for (int i = 0; i < count; ++i) {
            const std::string path = folder.File("." + std::to_string(i) + ".tmp");
            std::ofstream(path) << i;
            listings.push_back(std::make_unique<TemporaryFileListing>(path));
            if (keptEvery > 0 && i % keptEvery == 0) listings.back().reset();
        }
        ::raise(SIGTERM);
        ::_exit(0);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST(TemporaryFiles, ASignalRemovesEveryListedFileHoweverMany) {
    for (int count : {3, 64, 65, 1000}) {
        testing::TempFolder folder;
        ListAndTerminate(folder, count, 0);
        EXPECT_EQ(Names(folder.path()), std::vector<std::string>{}) << count << " listed";
    }
}

TEST(TemporaryFiles, AFileNoLongerListedStays) {
    testing::TempFolder folder;
    ListAndTerminate(folder, 200, 50);
    EXPECT_EQ(Names(folder.path()),
              (std::vector<std::string>{".0.tmp", ".100.tmp", ".150.tmp", ".50.tmp"}));
}

}  // namespace
}  // namespace larkspur
