/*
 * Starts larkspur-cli in a forked child whose stdout and stderr go to files in a fresh temporary
 * folder, then waits, reads both files back and returns them with the exit code and peak memory.
 * RunCli does this in one step; a RunningCli leaves the caller free to act on the process before
 * Wait. The destructor deletes the folder, so output outlives it only in the returned CliResult.
 */
#include "cli_runner.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace larkspur::testing {

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args) {
    return RunCli(args, CliOptions{});
}

RunningCli::RunningCli(const std::vector<std::string>& args, const CliOptions& options)
    : timeoutSeconds_(options.timeoutSeconds) {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "larkspur-run-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    capture_ = pattern;
    const std::string outPath = capture_ + "/stdout";
    const std::string errPath = capture_ + "/stderr";
    pid_ = ::fork();
    if (pid_ == 0) {
        std::vector<char*> argv;
        std::string program = LARKSPUR_CLI_PATH;
        argv.push_back(program.data());
        // argv holds bare pointers into these strings, so they must stay alive and unchanged until
        // execv.
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        // Redirected before the user changes: mkdtemp's folder admits only its owner, so another
        // user could not create the files there.
        if (!std::freopen(outPath.c_str(), "w", stdout) ||
            !std::freopen(errPath.c_str(), "w", stderr)) {
            ::_exit(127);
        }
        // Groups go first and the user last, because once setuid gives up root the other two calls
        // would fail.
        if (options.userId >= 0) {
            const auto id = static_cast<uid_t>(options.userId);
            if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) {
                ::_exit(126);
            }
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
}

RunningCli::~RunningCli() {
    // True only when Wait has not collected the child, as after a test that stopped early.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(capture_, ignored);
}

CliResult RunningCli::Wait() {
    int status = 0;
    struct rusage usage {};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds_);
    for (;;) {
        // Without a timeout this call blocks until the child ends; with one it returns at once and
        // the loop polls every 5 ms.
        const pid_t done = ::wait4(pid_, &status, timeoutSeconds_ > 0 ? WNOHANG : 0, &usage);
        if (done == pid_) break;
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut_ = true;
            ::kill(pid_, SIGKILL);
            ::wait4(pid_, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The child is collected, so the destructor must not signal a process id the system may have
    // reused.
    pid_ = -1;
    CliResult result;
    result.exitCode = WIFEXITED(status) && !timedOut_ ? WEXITSTATUS(status) : -1;
    signal_ = WIFSIGNALED(status) && !timedOut_ ? WTERMSIG(status) : 0;
    result.out = Slurp(capture_ + "/stdout");
    result.err = Slurp(capture_ + "/stderr");
    result.peakKilobytes = usage.ru_maxrss;
    return result;
}

CliResult RunCli(const std::vector<std::string>& args, const CliOptions& options) {
    RunningCli run(args, options);
    return run.Wait();
}

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "larkspur-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace larkspur::testing
