#pragma once
// The temporary files writers make beside their targets before renaming them into place. Each
// one is listed while it exists, so that a process interrupted by SIGINT, SIGTERM or SIGHUP
// removes them instead of leaving hidden partial files behind.
//
// Threads: temporary files may be listed, unlisted and replaced from any number of threads at once,
// and the cleanup may interrupt any of them; InstallTemporaryFileCleanup may be called from any
// thread, once or many times. Throws: InstallTemporaryFileCleanup and the slot throw nothing;
// TemporaryNamePattern throws std::bad_alloc at most.

#include <signal.h>

#include <string>

namespace larkspur {

// Makes SIGINT, SIGTERM and SIGHUP remove the listed temporary files and then end the process
// as the signal would have. A signal whose handler the program has already set is left alone.
// Calling it again does nothing more.
void InstallTemporaryFileCleanup();

// The mkstemp pattern of the temporary file for target name `fileName` in a folder whose names
// may be `nameLimit` bytes long: ".NAME.XXXXXX", with NAME cut (at a UTF-8 character boundary)
// so that the whole name keeps within the limit.
std::string TemporaryNamePattern(const std::string& fileName, long nameLimit);

// A step that an interrupting signal never splits: making a temporary file and listing it, or
// renaming a set of temporaries over their targets. While one lives, the signal's cleanup waits
// for it to end before it removes the listed files, so no temporary is made unlisted behind the
// cleanup's back and a set of files is replaced as a whole. The cleaned signals are blocked on
// the step's own thread meanwhile, so that the cleanup never waits for the thread it runs on.
// When the cleanup has already begun, the step never starts: its thread waits for the end.
class UninterruptedStep {
  public:
    UninterruptedStep();
    ~UninterruptedStep();
    UninterruptedStep(const UninterruptedStep&) = delete;
    UninterruptedStep& operator=(const UninterruptedStep&) = delete;

  private:
    sigset_t previousMask_;
};

// Lists a temporary file for as long as the object lives, however many are listed at once.
// A path longer than PATH_MAX is not listed (it is still removed on every other way out).
struct TemporaryFileSlot;

class TemporaryFileListing {
  public:
    explicit TemporaryFileListing(const std::string& path);
    ~TemporaryFileListing();
    TemporaryFileListing(const TemporaryFileListing&) = delete;
    TemporaryFileListing& operator=(const TemporaryFileListing&) = delete;

  private:
    TemporaryFileSlot* slot_;  // where the list holds the path; null when not listed
};

}  // namespace larkspur
