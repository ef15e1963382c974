#pragma once
// Writing one or several files so that none is replaced unless all were written. The bytes of
// each regular file go to a temporary file in its folder; Commit renames the temporaries over
// their targets. A target that exists and is not a regular file (a device, a FIFO) is written
// into directly at Commit, never renamed over. A target the user may not write is refused, as
// cp refuses it, and a symbolic link is followed to the file it names.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur {

class TemporaryFileListing;

class StagedFiles {
  public:
    StagedFiles();
    // Removes the temporaries of a set that was not committed; the targets stay as they were.
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Prepares path to receive bytes. Several threads may stage files at once (each writes its
    // own temporary); Commit comes after them all, on one thread. Throws FileOpenError when the
    // target cannot be written (a folder, no permission, no such folder) and FileError when writing
    // the temporary fails.
    void Stage(const std::string& path, const void* bytes, std::size_t byteCount);
    void Stage(const std::string& path, std::string_view bytes) {
        Stage(path, bytes.data(), bytes.size());
    }

    // Writes the direct targets, then renames every temporary over its target. Throws
    // FileOpenError / FileError when that fails.
    void Commit();

  private:
    struct Entry;
    void Keep(std::unique_ptr<Entry> entry);
    std::mutex entriesLock_;  // guards entries_ while files are staged
    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace larkspur
