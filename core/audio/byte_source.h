#pragma once
// The bytes of a sound file, read where they are needed: headers are judged before anything
// large is read or allocated, so a huge or sparse file costs only what is actually decoded.
//
// Threads: a source is read by one thread at a time; different sources (of one file or several) may
// be read at once. Throws: as stated for each call; std::bad_alloc besides.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace larkspur {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // The length of the file in bytes.
    virtual std::uint64_t Size() const = 0;
    // Copies the bytes at offset into out; returns how many there were (fewer only at the end
    // of the file). Throws FileError when reading fails.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
};

// Bytes already in memory; they must outlive the source.
class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

  private:
    std::span<const std::uint8_t> bytes_;
};

// A regular file, open for reading while the source lives. Small reads are served from a
// window of the file kept in memory, so walking many chunk headers costs few system calls.
class FileSource : public ByteSource {
  public:
    // Throws FileOpenError when the file cannot be opened or is no regular file (a folder, a
    // device, a pipe), FileError when it cannot be examined.
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

  private:
    std::size_t ReadFromFile(std::uint64_t offset, std::span<std::uint8_t> out) const;

    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    mutable std::vector<std::uint8_t> window_;
    mutable std::uint64_t windowOffset_ = 0;
};

// The first bytes of the source, at most count of them (for signatures).
std::vector<std::uint8_t> LeadingBytes(const ByteSource& source, std::size_t count);

}  // namespace larkspur
