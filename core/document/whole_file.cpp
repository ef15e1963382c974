#include "document/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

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

void WriteAll(int fd, const char* data, std::size_t count, const std::string& path) {
    while (count > 0) {
        const ssize_t written = ::write(fd, data, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw FileError(path + ": " + ErrnoText());
        }
        data += written;
        count -= static_cast<std::size_t>(written);
    }
}

// Opens an existing file for reading; a folder is not a file that can be opened.
int OpenForReading(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw FileOpenError(path, ErrnoText());
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw FileError(path + ": " + ErrnoText());
    if (S_ISDIR(info.st_mode)) throw FileOpenError(path, "is a folder");
    // Devices and pipes can be endless; only regular files are read whole.
    if (!S_ISREG(info.st_mode)) throw FileOpenError(path, "is not a regular file");
    return fd.release();
}

}  // namespace

void WriteBufferToFile(const std::string& path, const void* buffer, std::size_t byteCount) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FileDescriptor fd(::mkstemp(name.data()));
    if (fd.get() < 0) throw FileOpenError(path, ErrnoText());
    const std::string temporary(name.data());
    try {
        WriteAll(fd.get(), static_cast<const char*>(buffer), byteCount, path);
        if (::fsync(fd.get()) != 0) throw FileError(path + ": " + ErrnoText());
        // Keep the permissions of the file being replaced, or the usual ones for a new file.
        struct stat existing {};
        if (::stat(path.c_str(), &existing) == 0) {
            ::fchmod(fd.get(), existing.st_mode & 07777);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd.get(), 0666 & ~mask);
        }
        if (::close(fd.release()) != 0) throw FileError(path + ": " + ErrnoText());
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            throw FileOpenError(path, ErrnoText());
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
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
