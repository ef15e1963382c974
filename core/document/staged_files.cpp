#include "document/staged_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "document/temporary_files.h"
#include "document/whole_file.h"

namespace larkspur {

namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int error) {
    return std::strerror(error);
}

void CloseQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}

void WriteAll(int fd, const char* data, std::size_t count, const std::string& path) {
    while (count > 0) {
        const ssize_t written = ::write(fd, data, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw FileError(path + ": " + ErrnoText(errno));
        }
        data += written;
        count -= static_cast<std::size_t>(written);
    }
}

// The permissions a newly made file gets: 0666 less the process's umask, read once (umask can
// only be read by setting it, which must not race with other threads writing files).
mode_t NewFileMode() {
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// The file a write to path lands in: a symbolic link is followed, as writing through it would.
std::string ResolvedTarget(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

long FolderNameLimit(const std::string& folder) {
    errno = 0;
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? limit : 255;
}

}  // namespace

struct StagedFiles::Entry {
    std::string path;       // as the caller named it, for messages
    std::string target;     // the file that receives the bytes
    std::string temporary;  // empty for a direct target
    std::unique_ptr<TemporaryFileListing> listing;
    int directFd = -1;  // an open device or FIFO
    std::string directBytes;

    ~Entry() {
        CloseQuietly(directFd);
        if (!temporary.empty()) ::unlink(temporary.c_str());
    }
};

StagedFiles::StagedFiles() = default;
StagedFiles::~StagedFiles() = default;

void StagedFiles::Stage(const std::string& path, const void* bytes, std::size_t byteCount) {
    auto entry = std::make_unique<Entry>();
    entry->path = path;
    entry->target = ResolvedTarget(path);
    const char* data = static_cast<const char*>(bytes);

    struct stat existing {};
    const bool exists = ::stat(entry->target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) throw FileOpenError(path, "is a folder");
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or FIFO is opened now (so that a refusal comes before anything is written)
        // and written at Commit.
        entry->directFd = ::open(entry->target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (entry->directFd < 0) throw FileOpenError(path, ErrnoText(errno));
        entry->directBytes.assign(data, byteCount);
        Keep(std::move(entry));
        return;
    }
    if (exists && ::faccessat(AT_FDCWD, entry->target.c_str(), W_OK, AT_EACCESS) != 0) {
        throw FileOpenError(path, ErrnoText(errno));
    }

    const fs::path target(entry->target);
    std::string folder = target.parent_path().string();
    if (folder.empty()) folder = ".";
    std::string name = (fs::path(folder) /
                        TemporaryNamePattern(target.filename().string(), FolderNameLimit(folder)))
                           .string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw FileOpenError(path, ErrnoText(errno));
    entry->temporary = name;
    entry->listing = std::make_unique<TemporaryFileListing>(name);
    try {
        WriteAll(fd, data, byteCount, path);
        if (::fsync(fd) != 0) throw FileError(path + ": " + ErrnoText(errno));
        // Keep the permissions of the file being replaced, or the usual ones for a new file.
        ::fchmod(fd, exists ? existing.st_mode & 07777 : NewFileMode());
    } catch (...) {
        CloseQuietly(fd);
        throw;
    }
    if (::close(fd) != 0) throw FileError(path + ": " + ErrnoText(errno));
    Keep(std::move(entry));
}

void StagedFiles::Keep(std::unique_ptr<Entry> entry) {
    const std::lock_guard<std::mutex> lock(entriesLock_);
    entries_.push_back(std::move(entry));
}

void StagedFiles::Commit() {
    for (auto& entry : entries_) {
        if (entry->directFd < 0) continue;
        WriteAll(entry->directFd, entry->directBytes.data(), entry->directBytes.size(),
                 entry->path);
        const int fd = entry->directFd;
        entry->directFd = -1;
        if (::close(fd) != 0) throw FileError(entry->path + ": " + ErrnoText(errno));
    }
    for (auto& entry : entries_) {
        if (entry->temporary.empty()) continue;
        if (::rename(entry->temporary.c_str(), entry->target.c_str()) != 0) {
            throw FileOpenError(entry->path, ErrnoText(errno));
        }
        entry->temporary.clear();
        entry->listing.reset();
    }
    entries_.clear();
}

}  // namespace larkspur
