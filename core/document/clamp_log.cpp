/*
 * Keeps one record per parameter and kind of clamp, and turns a record into a sentence for the
 * user. An atomic flag per slot says whether that pair has been noted or reported, and the mutex
 * guards the list of records waiting to be taken. TakeNew empties the list but leaves the flags
 * set, so a pair is handed out once in the log's lifetime.
 */
#include "document/clamp_log.h"

#include <charconv>
#include <cmath>

namespace larkspur {

namespace {

// Table values in their shortest exact form, without an exponent where a table value can
// have one: 3200, 12.5, -1000000000; 1e+300.
std::string NumberText(double value) {
    char buffer[64];
    const auto format =
        std::fabs(value) < 1e15 ? std::chars_format::fixed : std::chars_format::general;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return std::string(buffer, result.ptr);
}

}  // namespace

// Forced clamps take the first kParameterCount slots and kept values the next: row 3 is slot 3 or
// kParameterCount + 3. The row must already be in range.
std::size_t ClampLog::Slot(const ClampRecord& record) {
    const auto kind = record.kind == ClampKind::Forced ? 0u : 1u;
    return kind * kParameterCount + static_cast<std::size_t>(record.row);
}

bool ClampLog::Note(const ClampRecord& record) {
    if (record.row < 0 || record.row >= kParameterCount) return false;
    std::atomic<bool>& seen = seen_[Slot(record)];
    // Most clamps of a table are of a parameter already noted: no lock for them.
    if (seen.load(std::memory_order_acquire)) return false;
    const std::lock_guard lock(mutex_);
    // Another thread may have noted the same pair between the first check and the lock.
    if (seen.load(std::memory_order_relaxed)) return false;
    fresh_.push_back(record);
    // Set after the push, so that a push_back that throws leaves the pair free to be noted later.
    seen.store(true, std::memory_order_release);
    return true;
}

void ClampLog::MarkReported(const ClampRecord& record) {
    if (record.row < 0 || record.row >= kParameterCount) return;
    const std::lock_guard lock(mutex_);
    seen_[Slot(record)].store(true, std::memory_order_release);
}

void ClampLog::NoteAll(const std::vector<ClampRecord>& records) {
    for (const ClampRecord& record : records) Note(record);
}

std::vector<ClampRecord> ClampLog::TakeNew() {
    const std::lock_guard lock(mutex_);
    std::vector<ClampRecord> taken;
    taken.swap(fresh_);
    return taken;
}

std::string ClampText(const ClampRecord& record) {
    const std::string symbol = FactoryParameters()[static_cast<std::size_t>(record.row)].symbol;
    const std::string limit = NumberText(record.limit);
    // Not-a-number compares false with any limit and would otherwise be told as below the minimum.
    if (std::isnan(record.asked))
        return symbol + ": a value that is not a number was set to " + limit;
    const std::string side = record.AboveMaximum() ? "above its maximum " : "below its minimum ";
    if (record.kind == ClampKind::Forced) {
        return symbol + ": " + NumberText(record.asked) + " is " + side + limit +
               " and was set to " + limit;
    }
    return symbol + ": " + NumberText(record.asked) + " in the file is " + side + limit +
           " (kept as read until a command forces the table into its limits)";
}

}  // namespace larkspur
