#include "document/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "document/staged_files.h"

namespace larkspur {

namespace {

std::string ErrnoText() {
    return std::strerror(errno);
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// Opens an existing file for reading; a folder is not a file that can be opened. The open does
// not wait (a FIFO without a writer would block it forever), and the kind of file is checked
// before anything is read.
int OpenForReading(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) throw FileOpenError(path, ErrnoText());
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw FileError(path + ": " + ErrnoText());
    if (S_ISDIR(info.st_mode)) throw FileOpenError(path, "is a folder");
    // Devices and pipes can be endless; only regular files are read whole.
    if (!S_ISREG(info.st_mode)) throw FileOpenError(path, "is not a regular file");
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        throw FileError(path + ": " + ErrnoText());
    }
    return fd.release();
}

}  // namespace

void WriteBufferToFile(const std::string& path, const void* buffer, std::size_t byteCount) {
    StagedFiles files;
    files.Stage(path, buffer, byteCount);
    files.Commit();
}

void WriteBufferToFile(const std::string& path, std::string_view text) {
    WriteBufferToFile(path, text.data(), text.size());
}

std::size_t ReadBufferFromFile(const std::string& path, void* buffer, std::size_t byteCount) {
    FileDescriptor fd(OpenForReading(path));
    char* out = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < byteCount) {
        const ssize_t got = ::read(fd.get(), out + total, byteCount - total);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError(path + ": " + ErrnoText());
        }
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

std::string ReadWholeFile(const std::string& path) {
    FileDescriptor fd(OpenForReading(path));
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError(path + ": " + ErrnoText());
        }
        if (got == 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace larkspur
