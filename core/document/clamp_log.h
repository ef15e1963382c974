#pragma once
// The table values of one document that were forced into their parameter's limits (or read
// from a file outside them), kept so the front ends can tell the user: the first value of each
// parameter, each reported once. Safe to fill from several threads at once.
//
// Threads: Note, NoteAll and TakeNew may be called from several threads at once (synthesis and
// analysis workers note, the front end takes). Throws: std::bad_alloc at most.

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "synthesis/parameter_set.h"

namespace larkspur {

enum class ClampKind {
    Forced,      // the value was replaced by the limit
    KeptOutside  // a value read from a file lies outside the limits and was kept as read
};

struct ClampRecord {
    int row = 0;
    double asked = 0;  // the value before it was forced (or as read)
    double limit = 0;  // the limit it was forced to (or lies beyond)
    ClampKind kind = ClampKind::Forced;

    bool AboveMaximum() const { return asked > limit; }
};

class ClampLog {
  public:
    // Keeps the record when it is the first of its parameter and kind; true when it was kept.
    bool Note(const ClampRecord& record);
    // The records kept since the last call, in the order they were noted.
    std::vector<ClampRecord> TakeNew();
    // Notes each record in turn (the run of several documents reported as one).
    void NoteAll(const std::vector<ClampRecord>& records);
    // Counts the record's parameter and kind as reported without keeping it: the caller has
    // told the user about it in its own words.
    void MarkReported(const ClampRecord& record);

  private:
    static std::size_t Slot(const ClampRecord& record);

    std::array<std::atomic<bool>, 2 * kParameterCount> seen_{};
    std::mutex mutex_;
    std::vector<ClampRecord> fresh_;
};

// "f2: 3200 is above its maximum 3000 and was set to 3000", or for a value kept as read
// "f2: 3200 in the file is above its maximum 3000 (kept as read until a command forces the
// table into its limits)". Values are in table units (f0 in tenths of a hertz).
std::string ClampText(const ClampRecord& record);

}  // namespace larkspur
