#pragma once
// Whole-file reading and writing, and the text splitting every reader uses.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur {

// The file could not be opened; callers that follow the program's quiet abandon rule catch it
// and stop without a message.
class FileOpenError : public std::runtime_error {
  public:
    explicit FileOpenError(const std::string& path, const std::string& reason)
        : std::runtime_error(path + ": " + reason), path_(path), reason_(reason) {}
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string path_;
    std::string reason_;
};

// Reading or writing failed after the file was open.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes the whole buffer as StagedFiles writes one file: a regular file is replaced only once
// all of it is written (a temporary in its folder renamed over it), so a failed write never
// destroys the file that was there; a device or FIFO is written into; a file the user may not
// write is refused.
void WriteBufferToFile(const std::string& path, const void* buffer, std::size_t byteCount);
void WriteBufferToFile(const std::string& path, std::string_view text);

// Reads at most byteCount bytes; returns the number read.
std::size_t ReadBufferFromFile(const std::string& path, void* buffer, std::size_t byteCount);

// Reads the whole file.
std::string ReadWholeFile(const std::string& path);

// Splits at every delimiter: the parts before each delimiter are elements (empty ones too);
// what follows the last delimiter is an element only when it is not empty. Returns the count.
int SplitString(std::vector<std::string>& parts, std::string_view text, std::string_view delimiter);
std::vector<std::string> SplitString(std::string_view text, std::string_view delimiter);

}  // namespace larkspur
