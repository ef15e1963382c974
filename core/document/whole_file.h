#pragma once
// Whole-file reading and writing.
//
// Threads: the functions work only on the files named; reading any files and writing different
// files may run at once on different threads, and two writers of one file leave one of the two
// whole files. Throws: FileOpenError when a file cannot be opened, FileError when reading or
// writing fails after that; std::bad_alloc besides.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/larkspur_error.h"

namespace larkspur {

// The file could not be opened; callers that follow the program's quiet abandon rule catch it
// and stop without a message.
class FileOpenError : public LarkspurError {
  public:
    explicit FileOpenError(const std::string& path, const std::string& reason)
        : LarkspurError(path + ": " + reason), path_(path), reason_(reason) {}
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string path_;
    std::string reason_;
};

// Reading or writing failed after the file was open.
class FileError : public LarkspurError {
  public:
    using LarkspurError::LarkspurError;
};

// Writes the whole buffer as StagedFiles writes one file: a regular file is replaced only once
// all of it is written (a temporary in its folder renamed over it), so a failed write never
// destroys the file that was there; a device or FIFO is written into; a file the user may not
// write is refused.
// Throws FileOpenError when the file can't be created, FileError when writing fails.
void WriteBufferToFile(const std::string& path, const void* buffer, std::size_t byteCount);
void WriteBufferToFile(const std::string& path, std::string_view text);

// Reads at most byteCount bytes; returns the number read. Throws FileOpenError when the file
// can't be opened, FileError when reading fails (also for ReadWholeFile).
std::size_t ReadBufferFromFile(const std::string& path, void* buffer, std::size_t byteCount);

// Reads the whole file.
std::string ReadWholeFile(const std::string& path);

}  // namespace larkspur
