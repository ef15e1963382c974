#include "document/staged_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

bool NoSuchRename(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// Holds an exclusive lock on each folder, so that two programs never rename their sets into
// one folder at the same time. A folder that cannot be locked (a file system without locks)
// is written without one: the renames that never replace still keep the other's files.
class FolderLocks {
  public:
    explicit FolderLocks(std::vector<std::string> folders) {
        std::sort(folders.begin(), folders.end());  // one order for all: no deadlock
        folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
        for (const std::string& folder : folders) {
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) continue;
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
            fds_.push_back(fd);
        }
    }
    ~FolderLocks() {
        for (int fd : fds_) ::close(fd);
    }
    // Makes the names renamed into the folders durable. A folder that cannot be synced
    // (EINVAL: the file system has no such step) is taken as done. Returns 0 or the error.
    int Sync() const {
        for (int fd : fds_) {
            if (::fsync(fd) != 0 && errno != EINVAL) return errno;
        }
        return 0;
    }
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

  private:
    std::vector<int> fds_;
};

std::string FolderOf(const std::string& target) {
    const std::string folder = fs::path(target).parent_path().string();
    return folder.empty() ? "." : folder;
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

StagedFiles::Placement StagedFiles::PlaceAllowingReplace(const std::string& temporary,
                                                         const std::string& target,
                                                         const std::string& path) {
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) throw FileOpenError(path, "is a folder");
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) ==
            0) {
            return Placement::Exchanged;
        }
        if (!NoSuchRename(errno) && errno != ENOENT) throw FileOpenError(path, ErrnoText(errno));
    }
    const bool existed = ::access(target.c_str(), F_OK) == 0;
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        throw FileOpenError(path, ErrnoText(errno));
    }
    return existed ? Placement::Replaced : Placement::New;
}

StagedFiles::Placement StagedFiles::PlaceWithoutReplacing(const std::string& temporary,
                                                          const std::string& target,
                                                          const std::string& path) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return Placement::New;
    }
    if (errno == EEXIST) throw FileExistsError(path);
    if (!NoSuchRename(errno)) throw FileOpenError(path, ErrnoText(errno));
    // A file system without that rename: a hard link never replaces either.
    if (::link(temporary.c_str(), target.c_str()) != 0) {
        if (errno == EEXIST) throw FileExistsError(path);
        throw FileOpenError(path, ErrnoText(errno));
    }
    ::unlink(temporary.c_str());
    return Placement::New;
}

StagedFiles::StagedFiles(Replacing replacing) : replacing_(replacing) {}
StagedFiles::~StagedFiles() = default;

std::size_t StagedFiles::Stage(const std::string& path, const void* bytes, std::size_t byteCount) {
    const std::string_view whole(static_cast<const char*>(bytes), byteCount);
    return Stage(path, std::span<const std::string_view>(&whole, 1));
}

std::size_t StagedFiles::Stage(const std::string& path, std::span<const std::string_view> pieces) {
    auto entry = std::make_unique<Entry>();
    entry->path = path;
    entry->target = ResolvedTarget(path);

    struct stat existing {};
    const bool exists = ::stat(entry->target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) throw FileOpenError(path, "is a folder");
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or FIFO is opened now (so that a refusal comes before anything is written)
        // and written at Commit.
        entry->directFd = ::open(entry->target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (entry->directFd < 0) throw FileOpenError(path, ErrnoText(errno));
        for (std::string_view piece : pieces) entry->directBytes.append(piece);
        return Keep(std::move(entry));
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
    int fd = -1;
    {
        // Made and listed in one step, so that an interrupt's cleanup always finds it.
        const UninterruptedStep step;
        fd = ::mkstemp(name.data());
        if (fd < 0) throw FileOpenError(path, ErrnoText(errno));
        entry->temporary = name;
        entry->listing = std::make_unique<TemporaryFileListing>(name);
    }
    try {
        for (std::string_view piece : pieces) WriteAll(fd, piece.data(), piece.size(), path);
        // The data goes to the disk from now on, while the other files are made; Commit waits
        // for it (one wait for many files costs far less than one per file).
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        // Keep the permissions of the file being replaced, or the usual ones for a new file.
        ::fchmod(fd, exists ? existing.st_mode & 07777 : NewFileMode());
    } catch (...) {
        CloseQuietly(fd);
        throw;
    }
    if (::close(fd) != 0) throw FileError(path + ": " + ErrnoText(errno));
    return Keep(std::move(entry));
}

std::size_t StagedFiles::Keep(std::unique_ptr<Entry> entry) {
    const std::lock_guard<std::mutex> lock(entriesLock_);
    entries_.push_back(std::move(entry));
    return entries_.size() - 1;
}

namespace {

// Waits until a temporary's bytes are on the disk (the writing began when it was staged).
void SyncTemporary(const std::string& temporary, const std::string& path) {
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError(path + ": " + ErrnoText(errno));
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        throw FileError(path + ": " + ErrnoText(error));
    }
    ::close(fd);
}

}  // namespace

void StagedFiles::Commit() {
    for (auto& entry : entries_) {
        if (!entry->temporary.empty()) SyncTemporary(entry->temporary, entry->path);
    }
    for (auto& entry : entries_) {
        if (entry->directFd >= 0) WriteDirectTarget(*entry);
    }
    RenameAll();
    entries_.clear();
}

std::vector<std::exception_ptr> StagedFiles::CommitEach() {
    std::vector<std::exception_ptr> failures(entries_.size());
    std::vector<std::size_t> renamed;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = *entries_[i];
        try {
            if (entry.directFd >= 0) {
                WriteDirectTarget(entry);
                continue;
            }
            SyncTemporary(entry.temporary, entry.path);
            renamed.push_back(i);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    }
    std::vector<std::string> folders;
    for (std::size_t i : renamed) folders.push_back(FolderOf(entries_[i]->target));
    const FolderLocks locks(std::move(folders));
    const UninterruptedStep step;
    std::vector<std::size_t> placedEntries;
    std::vector<Placement> placements;
    for (std::size_t i : renamed) {
        try {
            placements.push_back(Place(*entries_[i]));
            placedEntries.push_back(i);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    }
    if (const int error = locks.Sync(); error != 0) {
        // Not durable: none of them counts as written.
        for (std::size_t k = placedEntries.size(); k-- > 0;) {
            const Entry& entry = *entries_[placedEntries[k]];
            PutBack(entry, placements[k]);
            failures[placedEntries[k]] =
                std::make_exception_ptr(FileError(entry.path + ": " + ErrnoText(error)));
        }
        placedEntries.clear();
    }
    for (std::size_t k = 0; k < placedEntries.size(); ++k) {
        Settle(*entries_[placedEntries[k]], placements[k]);
    }
    entries_.clear();
    return failures;
}

void StagedFiles::WriteDirectTarget(Entry& entry) {
    WriteAll(entry.directFd, entry.directBytes.data(), entry.directBytes.size(), entry.path);
    const int fd = entry.directFd;
    entry.directFd = -1;
    if (::close(fd) != 0) throw FileError(entry.path + ": " + ErrnoText(errno));
}

StagedFiles::Placement StagedFiles::Place(const Entry& entry) const {
    return replacing_ == Replacing::Allowed
               ? PlaceAllowingReplace(entry.temporary, entry.target, entry.path)
               : PlaceWithoutReplacing(entry.temporary, entry.target, entry.path);
}

// Undoes a placement: the old file returns, a new one goes.
void StagedFiles::PutBack(const Entry& entry, Placement placement) {
    if (placement == Placement::Exchanged) {
        ::renameat2(AT_FDCWD, entry.temporary.c_str(), AT_FDCWD, entry.target.c_str(),
                    RENAME_EXCHANGE);
    } else if (placement == Placement::New) {
        ::unlink(entry.target.c_str());
    }
}

// A placed entry is done: an exchanged temporary's name, which now holds the file it
// replaced, is removed, and nothing is left to clean up.
void StagedFiles::Settle(Entry& entry, Placement placement) {
    if (placement == Placement::Exchanged) ::unlink(entry.temporary.c_str());
    entry.temporary.clear();
    entry.listing.reset();
}

void StagedFiles::RenameAll() {
    std::vector<Entry*> renamed;
    std::vector<std::string> folders;
    for (auto& entry : entries_) {
        if (entry->temporary.empty()) continue;
        renamed.push_back(entry.get());
        folders.push_back(FolderOf(entry->target));
    }
    if (renamed.empty()) return;
    const FolderLocks locks(std::move(folders));
    const UninterruptedStep step;
    std::vector<Placement> placements;
    try {
        for (Entry* entry : renamed) placements.push_back(Place(*entry));
        if (const int error = locks.Sync(); error != 0) {
            throw FileError(renamed.front()->path + ": " + ErrnoText(error));
        }
    } catch (...) {
        // Put back what was placed, last first.
        for (std::size_t i = placements.size(); i-- > 0;) PutBack(*renamed[i], placements[i]);
        throw;
    }
    for (std::size_t i = 0; i < renamed.size(); ++i) Settle(*renamed[i], placements[i]);
}

}  // namespace larkspur
