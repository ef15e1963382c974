#pragma once
// Writing one or several files so that they are replaced as a whole or not at all. The bytes of
// each regular file go to a temporary file in its folder; Commit renames the temporaries over
// their targets in one step that an interrupting signal does not split, with each target's
// folder locked against other commits, and when a rename fails puts back what it had replaced.
// A target that exists and is not a regular file (a device, a FIFO) is written into directly at
// Commit, never renamed over. A target the user may not write is refused, as cp refuses it,
// and a symbolic link is followed to the file it names.
//
// Threads: one StagedFiles is used by one thread at a time; different ones may write different
// files at once. Throws: as stated for each call (FileOpenError, FileExistsError, FileError);
// std::bad_alloc besides. A failed commit leaves every target as it was.

#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/whole_file.h"

namespace larkspur {

class TemporaryFileListing;

// A target that did not exist when it was staged (or was allowed to exist) was made by someone
// else before the commit, and the set may not replace files.
class FileExistsError : public FileOpenError {
  public:
    explicit FileExistsError(const std::string& path)
        : FileOpenError(path, "was made by another program while this one was writing") {}
};

enum class Replacing {
    Allowed,  // existing targets are replaced
    Never     // no target is replaced: Commit fails with FileExistsError when one exists
};

class StagedFiles {
  public:
    explicit StagedFiles(Replacing replacing = Replacing::Allowed);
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
        Stage(path, std::span<const std::string_view>(&bytes, 1));
    }
    // The same for a file whose bytes lie in several pieces (a header and a block of samples),
    // written one after the other without first being joined into one buffer.
    void Stage(const std::string& path, std::span<const std::string_view> pieces);

    // Writes the direct targets, then renames every temporary over its target. Throws
    // FileExistsError (see Replacing), FileOpenError / FileError when that fails; the renamed
    // targets are then as they were before.
    void Commit();

  private:
    struct Entry;
    void Keep(std::unique_ptr<Entry> entry);
    void WriteDirectTargets();
    void RenameAll();
    Replacing replacing_;
    std::mutex entriesLock_;  // guards entries_ while files are staged
    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace larkspur
