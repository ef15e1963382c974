// Many names looked up with their folders resolved once reach the identities each name's own
// look-up gives: new files beside existing ones, through a linked folder, in folders that do
// not exist, with steps ("." and "..") in the folder and as the name, relative and absolute.
#include "document/file_identity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/whole_file.h"
#include "temp_folder.h"

namespace larkspur {
namespace {

namespace fs = std::filesystem;

TEST(FileIdentities, EveryNameReachesWhatItsOwnLookUpReaches) {
    testing::TempFolder folder;
    const std::string root = folder.path();
    fs::create_directories(root + "/out/deep");
    fs::create_directory_symlink(root + "/out", root + "/link");
    WriteBufferToFile(root + "/out/old.wav", "old");
    const std::vector<std::string> names = {
        root + "/out/a.wav",
        root + "/out/old.wav",
        root + "/link/a.wav",
        root + "/link/old.wav",
        root + "/out/deep/../a.wav",
        root + "/out/./b.wav",
        root + "/missing/c.wav",
        root + "/missing/x/../c.wav",
        root + "/out/deep/..",
        root + "/out/.",
        root + "/link/deep/../../out/a.wav",
        "relative.wav",
        "./relative.wav",
        "../relative.wav",
        "missing/relative.wav",
        root + "/out/a.wav",
        root + "/link/b.wav",
    };
    const fs::path before = fs::current_path();
    fs::current_path(root + "/out/deep");
    FileIdentities identities;
    for (const std::string& name : names) {
        const FileIdentity one = IdentityOf(name);
        const FileIdentity many = identities.Of(name);
        EXPECT_TRUE(one == many) << name << ": " << one.path << " against " << many.path;
    }
    // The names that reach one file are the same identity.
    EXPECT_TRUE(identities.Of(root + "/out/a.wav") == identities.Of(root + "/link/a.wav"));
    EXPECT_TRUE(identities.Of(root + "/out/old.wav") == identities.Of(root + "/link/old.wav"));
    EXPECT_FALSE(identities.Of(root + "/out/a.wav") == identities.Of(root + "/out/b.wav"));
    fs::current_path(before);
}

}  // namespace
}  // namespace larkspur
