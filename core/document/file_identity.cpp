/*
 * Gives an existing file its device and inode and a new one its resolved path, so that names can
 * be compared by what they reach; FileIdentities does the same but remembers the folders it has
 * resolved.
 */
#include "document/file_identity.h"

#include <sys/stat.h>

#include <filesystem>

namespace larkspur {

namespace {

namespace fs = std::filesystem;

std::string ResolvedPath(const std::string& path) {
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and keeps the rest, so a file not
    // yet created still gets a path.
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? path : resolved.lexically_normal().string();
}

// The identity of an existing file, or none.
bool ExistingIdentity(const std::string& path, FileIdentity& identity) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    identity.exists = true;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    return true;
}

}  // namespace

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    // The path stays empty for an existing file; filled in, it would make two hard links to one
    // file compare unequal.
    if (!ExistingIdentity(path, identity)) identity.path = ResolvedPath(path);
    return identity;
}

FileIdentity FileIdentities::Of(const std::string& path) {
    FileIdentity identity;
    if (ExistingIdentity(path, identity)) return identity;
    const fs::path named(path);
    const fs::path name = named.filename();
    // A name that is itself a step ("..", "."), or none, is resolved with its folder.
    if (name.empty() || name == "." || name == "..") {
        identity.path = ResolvedPath(path);
        return identity;
    }
    const std::string folder = named.parent_path().string();
    // The key is the folder as spelled: "out/a" and "out/b" share the entry "out", while "./out/c"
    // adds another.
    auto found = resolvedFolders_.find(folder);
    if (found == resolvedFolders_.end()) {
        const std::string resolved = ResolvedPath(folder.empty() ? "." : folder);
        found = resolvedFolders_.emplace(folder, resolved).first;
    }
    identity.path = (fs::path(found->second) / name).lexically_normal().string();
    return identity;
}

}  // namespace larkspur
