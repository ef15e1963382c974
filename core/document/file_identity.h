#pragma once
// Whether two file names reach the same file, so that a command can refuse to write over a file
// it reads, or to write two outputs into one file.
//
// Threads: the functions only ask the file system; any thread, any number at once. Throws: as
// stated for each call; std::bad_alloc besides.

#include <compare>
#include <cstdint>
#include <map>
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

// IdentityOf for many names, most of them new files in a few folders (a batch job's outputs):
// each folder is resolved once, not once for each of its files. The identities are those
// IdentityOf gives. Throws nothing beyond std::bad_alloc.
class FileIdentities {
  public:
    FileIdentity Of(const std::string& path);

  private:
    std::map<std::string, std::string> resolvedFolders_;  // as named -> resolved
};

// True when both names reach the same file. Throws nothing beyond std::bad_alloc.
inline bool SameFile(const std::string& a, const std::string& b) {
    return IdentityOf(a) == IdentityOf(b);
}

}  // namespace larkspur
