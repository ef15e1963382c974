/*
 * Stages the outputs of a command one by one and puts them in place with a single Commit after the
 * last Add. File errors on the way become InputError, which names the file concerned.
 */
#include "output_set.h"

#include "document/whole_file.h"
#include "frontend/command_errors.h"

namespace larkspur::cli {

namespace {

template <typename Action>
void ReportingFailures(const std::string& path, Action action) {
    try {
        action();
    } catch (const FileOpenError& e) {
        // The error knows which file failed to open, so its own path is reported and not the
        // argument.
        throw frontend::InputError(e.path(), "cannot write: " + e.reason());
    } catch (const FileError& e) {
        throw frontend::InputError(path, e.what());
    }
}

}  // namespace

void OutputSet::Add(const std::string& path, std::string_view bytes) {
    ReportingFailures(path, [&] { files_.Stage(path, bytes); });
}

void OutputSet::Add(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    ReportingFailures(path, [&] { files_.Stage(path, bytes.data(), bytes.size()); });
}

void OutputSet::Add(const std::string& path, std::span<const std::string_view> parts) {
    ReportingFailures(path, [&] { files_.Stage(path, parts); });
}

void OutputSet::Commit() {
    try {
        files_.Commit();
    } catch (const FileOpenError& e) {
        // Commit covers every staged output, so the name has to come from the error.
        throw frontend::InputError(e.path(), "cannot write: " + e.reason());
    }
}

}  // namespace larkspur::cli
