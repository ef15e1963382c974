#pragma once
// Runs the built larkspur-cli as a separate process and collects its exit code and output.

#include <string>
#include <vector>

namespace larkspur::testing {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    long peakKilobytes = 0;  // the most memory the process held at once (its peak resident size)
};

CliResult RunCli(const std::vector<std::string>& args);

struct CliOptions {
    int timeoutSeconds = 0;  // 0: wait as long as it takes; otherwise kill it then (exitCode -1)
    int userId = -1;         // run as this user and group (needs root), or as the test's own
};

// A started larkspur-cli process, for tests that act on it while it runs.
class RunningCli {
  public:
    RunningCli(const std::vector<std::string>& args, const CliOptions& options = {});
    ~RunningCli();
    RunningCli(const RunningCli&) = delete;
    RunningCli& operator=(const RunningCli&) = delete;
    int pid() const { return pid_; }
    // Waits for the end (or the timeout); signalled is the signal that ended it, or 0.
    CliResult Wait();
    int signalled() const { return signal_; }
    bool timedOut() const { return timedOut_; }

  private:
    std::string capture_;
    int timeoutSeconds_;
    int pid_ = -1;
    int signal_ = 0;
    bool timedOut_ = false;
};

CliResult RunCli(const std::vector<std::string>& args, const CliOptions& options);

// A fresh empty folder under the system temp folder, removed by the destructor.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace larkspur::testing
