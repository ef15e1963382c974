/*
 * Collects the files a command will read and write, then compares them all in Check before any is
 * touched. Read, Write and ReadConfiguration only record names and return the plan so that calls
 * can be chained; nothing is refused until Check runs, so it has to come after the last of them.
 */
#include "frontend/file_plan.h"

#include <sys/stat.h>

#include <map>

#include "frontend/command_errors.h"

namespace larkspur::frontend {

namespace {

// Devices and FIFOs may take several outputs (two tables sent to /dev/null lose nothing).
bool IsSpecialFile(const std::string& path) {
    struct stat info {};
    // A path that stat cannot find counts as ordinary, so two outputs to the same new file are
    // still caught.
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

void RefuseEmptyName(const std::string& path) {
    if (path.empty()) throw UsageError("an empty file name is not a file");
}

}  // namespace

FilePlan& FilePlan::Read(const std::string& path, const std::string& role) {
    reads_.push_back({path, role});
    return *this;
}

FilePlan& FilePlan::Write(const std::string& path) {
    writes_.push_back(path);
    return *this;
}

FilePlan& FilePlan::ReadConfiguration(const std::string* path) {
    if (path != nullptr) Read(*path, "configuration");
    return *this;
}

void FilePlan::Check() const {
    // Empty names are refused first, so the identity lookups below only get real names.
    for (const ReadFile& read : reads_) RefuseEmptyName(read.path);
    for (const std::string& write : writes_) RefuseEmptyName(write);
    // Each name is looked up once, so that a command writing thousands of files checks them
    // in about as many steps.
    FileIdentities identities;
    std::map<FileIdentity, std::size_t> firstReadOf;
    for (std::size_t r = 0; r < reads_.size(); ++r) {
        // emplace keeps the first index when a file is read twice, which is allowed; the message
        // then names the first role.
        firstReadOf.emplace(identities.Of(reads_[r].path), r);
    }
    std::map<FileIdentity, std::size_t> firstWriteOf;
    for (std::size_t i = 0; i < writes_.size(); ++i) {
        const FileIdentity identity = identities.Of(writes_[i]);
        // Tested before the special-file exemption, so a device that is also read is still refused
        // as an output.
        if (const auto read = firstReadOf.find(identity); read != firstReadOf.end()) {
            const ReadFile& file = reads_[read->second];
            throw UsageError(writes_[i] + " would overwrite the " + file.role + " " + file.path);
        }
        if (IsSpecialFile(writes_[i])) continue;
        // For outputs a.wav, b.wav, a.wav the third insertion fails and first points to index 0,
        // so the message can name both.
        const auto [first, fresh] = firstWriteOf.emplace(identity, i);
        if (!fresh) {
            throw UsageError(writes_[i] + " and " + writes_[first->second] +
                             " are the same file: one output would be lost");
        }
    }
}

}  // namespace larkspur::frontend
