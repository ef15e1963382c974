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
#include <exception>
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
    // Returns the file's number in the set: 0 for the first staged, and so on.
    std::size_t Stage(const std::string& path, const void* bytes, std::size_t byteCount);
    std::size_t Stage(const std::string& path, std::string_view bytes) {
        return Stage(path, std::span<const std::string_view>(&bytes, 1));
    }
    // The same for a file whose bytes lie in several pieces (a header and a block of samples),
    // written one after the other without first being joined into one buffer.
    std::size_t Stage(const std::string& path, std::span<const std::string_view> pieces);

    // Waits until every temporary's bytes are on the disk, writes the direct targets, then
    // renames every temporary over its target and makes the new names durable. Throws
    // FileExistsError (see Replacing), FileOpenError / FileError when that fails; the renamed
    // targets are then as they were before.
    void Commit();

    // Commits each staged file on its own, as Commit would commit a set of that file alone: one
    // that fails is left as it was, and the others are written. Returns, in the order the files
    // were staged (Stage's numbers), the exception of each file that failed (null for a file
    // written). The waits for the disk are shared by all the files, which makes many small files
    // several times faster to write than one commit each.
    std::vector<std::exception_ptr> CommitEach();

  private:
    struct Entry;
    // How a temporary took its target's place, which says how to undo it.
    enum class Placement {
        New,        // there was no target
        Exchanged,  // the old target now has the temporary's name, until the set is in place
        Replaced    // the old target is gone (a file system that cannot exchange two names)
    };
    static Placement PlaceAllowingReplace(const std::string& temporary, const std::string& target,
                                          const std::string& path);
    static Placement PlaceWithoutReplacing(const std::string& temporary, const std::string& target,
                                           const std::string& path);
    std::size_t Keep(std::unique_ptr<Entry> entry);
    static void WriteDirectTarget(Entry& entry);
    Placement Place(const Entry& entry) const;
    static void PutBack(const Entry& entry, Placement placement);
    static void Settle(Entry& entry, Placement placement);
    void RenameAll();
    Replacing replacing_;
    std::mutex entriesLock_;  // guards entries_ while files are staged
    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace larkspur
