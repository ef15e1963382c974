/*
 * Gathers the names of the files a command reads and writes, and refuses clashes between them with
 * a UsageError. Read, Write and ReadConfiguration just record names and return the plan for
 * chaining. Nothing is tested until Check runs, so it belongs after the last of them and before
 * any output is written.
 */
#include "file_plan.h"

#include <sys/stat.h>

#include "cli_errors.h"

namespace larkspur::cli {

namespace {

// Devices and FIFOs may take several outputs (two tables sent to /dev/null lose nothing).
bool IsSpecialFile(const std::string& path) {
    struct stat info {};
    // A path that stat cannot find, such as an output not yet created, counts as not special.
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
    for (const ReadFile& read : reads_) RefuseEmptyName(read.path);
    for (const std::string& write : writes_) RefuseEmptyName(write);
    for (std::size_t i = 0; i < writes_.size(); ++i) {
        for (const ReadFile& read : reads_) {
            if (SameFile(writes_[i], read.path)) {
                throw UsageError(writes_[i] + " would overwrite the " + read.role + " " +
                                 read.path);
            }
        }
        // Starting j below i compares each pair of outputs once and no output with itself.
        for (std::size_t j = 0; j < i; ++j) {
            if (!IsSpecialFile(writes_[i]) && SameFile(writes_[i], writes_[j])) {
                throw UsageError(writes_[i] + " and " + writes_[j] +
                                 " are the same file: one output would be lost");
            }
        }
    }
}

}  // namespace larkspur::cli
