#include "document/file_identity.h"

#include <sys/stat.h>

#include <filesystem>

namespace larkspur {

namespace {

namespace fs = std::filesystem;

std::string ResolvedPath(const std::string& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? path : resolved.lexically_normal().string();
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    return ResolvedPath(a) == ResolvedPath(b);
}

}  // namespace larkspur
