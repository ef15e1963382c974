#pragma once
// Errors a front end's command raises: the batch tool turns them into its exit code and one line
// on stderr, the picture export likewise, the Python module into its ModuleError with the same
// text.

#include <stdexcept>
#include <string>

namespace larkspur::frontend {

// Bad usage (exit code 2 in the batch tool).
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Bad input (exit code 1 in the batch tool), reported as "FILE: REASON".
class InputError : public std::runtime_error {
  public:
    InputError(const std::string& file, const std::string& reason)
        : std::runtime_error(file + ": " + WithoutPathPrefix(file, reason)) {}

  private:
    // File errors from the core already start with the path; say it only once.
    static std::string WithoutPathPrefix(const std::string& file, const std::string& reason) {
        const std::string prefix = file + ": ";
        return reason.rfind(prefix, 0) == 0 ? reason.substr(prefix.size()) : reason;
    }
};

}  // namespace larkspur::frontend
