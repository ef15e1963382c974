/*
 * Serves byte ranges from memory or from a regular file, cutting a range short only where the data
 * ends. FileSource checks and sizes the file once, when it is opened; small reads then go through
 * one buffered window, while large ones go straight to the file. The window changes inside const
 * reads without a lock, so threads can't read from one source at once.
 */
#include "audio/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "document/whole_file.h"

namespace larkspur {

namespace {

constexpr std::size_t kWindowBytes = 65536;

std::string ErrnoText() {
    return std::strerror(errno);
}

}  // namespace

std::size_t MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (offset >= bytes_.size()) return 0;
    const std::size_t count =
        std::min<std::uint64_t>(out.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::copy_n(bytes_.data() + offset, count, out.data());
    return count;
}

FileSource::FileSource(const std::string& path) : path_(path) {
    // The open does not wait (a FIFO without a writer would block it forever), and the kind of
    // file is checked before anything is read.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) throw FileOpenError(path, ErrnoText());
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        // Taken before close, which may overwrite errno.
        const std::string reason = ErrnoText();
        ::close(fd_);
        throw FileError(path + ": " + reason);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd_);
        throw FileOpenError(path, S_ISDIR(info.st_mode) ? "is a folder" : "is not a regular file");
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
}

FileSource::~FileSource() {
    ::close(fd_);
}

std::size_t FileSource::ReadFromFile(std::uint64_t offset, std::span<std::uint8_t> out) const {
    std::size_t done = 0;
    while (done < out.size()) {
        // pread may deliver less than asked, so the loop goes on from offset + done until the
        // buffer is full or the file ends; an interrupted call is repeated.
        const ssize_t got =
            ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError(path_ + ": " + ErrnoText());
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t FileSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (offset >= size_) return 0;
    if (out.size() >= kWindowBytes) return ReadFromFile(offset, out);
    // The first test keeps the unsigned subtraction from wrapping. The whole request must lie
    // inside: with a full window at 0, 8 bytes at 65532 would end at 65540, past 65536, so the
    // window is reloaded from 65532.
    const bool inWindow =
        offset >= windowOffset_ && offset - windowOffset_ + out.size() <= window_.size();
    if (!inWindow) {
        window_.resize(kWindowBytes);
        // Cut to the bytes really read, so that the window's size marks where valid data ends.
        window_.resize(ReadFromFile(offset, window_));
        windowOffset_ = offset;
    }
    const std::size_t start = static_cast<std::size_t>(offset - windowOffset_);
    const std::size_t count = std::min(out.size(), window_.size() - start);
    std::copy_n(window_.data() + start, count, out.data());
    return count;
}

std::vector<std::uint8_t> LeadingBytes(const ByteSource& source, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    bytes.resize(source.ReadAt(0, bytes));
    return bytes;
}

}  // namespace larkspur
