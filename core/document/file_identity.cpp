/*
 * Identifies a file by device and inode when stat succeeds, so links to one file compare equal,
 * and by its resolved path otherwise.
 */
#include "document/file_identity.h"

#include <sys/stat.h>

#include <filesystem>

namespace larkspur {

namespace {

namespace fs = std::filesystem;

std::string ResolvedPath(const std::string& path) {
    std::error_code error;
    // weakly_canonical accepts a path whose last parts don't exist, resolving links only in the
    // part that does.
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? path : resolved.lexically_normal().string();
}

}  // namespace

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        identity.exists = true;
        identity.device = static_cast<std::uint64_t>(info.st_dev);
        identity.inode = static_cast<std::uint64_t>(info.st_ino);
    } else {
        identity.path = ResolvedPath(path);
    }
    return identity;
}

}  // namespace larkspur
