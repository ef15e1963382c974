#pragma once
// Whether two file names reach the same file, so that a command can refuse to write over a file
// it reads, or to write two outputs into one file.
//
// Threads: the functions only ask the file system; any thread, any number at once. Throws: as
// stated for each call; std::bad_alloc besides.

#include <compare>
#include <cstdint>
#include <string>

namespace larkspur {

// What a name reaches: the file's device and inode when it exists (links followed), its
// resolved absolute path when it does not. Equal identities are the same file; the ordering
// lets many names be checked at once in a sorted container.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string path;  // resolved, for a file that does not exist yet

    auto operator<=>(const FileIdentity&) const = default;
};

// Throws nothing beyond std::bad_alloc.
FileIdentity IdentityOf(const std::string& path);

// True when both names reach the same file. Throws nothing beyond std::bad_alloc.
inline bool SameFile(const std::string& a, const std::string& b) {
    return IdentityOf(a) == IdentityOf(b);
}

}  // namespace larkspur
