#pragma once
// Re-gridding the table in time: growing or shrinking it, inserting time (Add Column), and
// fitting it to a new interval. The File options and the Add Column command use these.
//
// Threads: re-gridding changes the one document given, which no other thread may use meanwhile.
// Throws: as stated for each call.

#include "common/outcome.h"
#include "editing/selection.h"

namespace larkspur {

class CLarkspurDoc;

enum class TableLengthMode {
    SetLength,  // grow or shrink the table to the requested length
    AddTime,    // insert doc.addTimeMs at doc.addPosition
};

inline constexpr const char* kSelectColumnFirstMessage = "Please select a column first";
inline constexpr const char* kIntervalNotPositiveMessage =
    "The time interval must be a whole number of at least 1 ms.";
inline constexpr const char* kNegativeLengthMessage = "The file length must not be negative.";
// A table longer than kMaxTableColumns columns, and one that memory cannot hold.
inline constexpr const char* kTableTooLongMessage =
    "A table holds at most 1,000,000 columns; this length needs more.";
inline constexpr const char* kTableOutOfMemoryMessage =
    "Not enough memory for a table of this length.";

// SetLength: R = requestedMs against L = fileLengthMs. Equal: nothing happens. Otherwise the
// difference is rounded down to whole intervals (with a beep and a message when it had to be),
// the last columns are deleted or default columns appended, and the common tail follows:
// anchors repainted, document modified, tableChanged set, graphical entry refreshed.
// AddTime: addTimeMs is rounded down to whole intervals and stored back; a time of 0 or less
// beeps and shows an empty message; a time that had to be rounded beeps and says so. The
// copies of the column at the insertion point go in front of it: at the beginning p = 1, at the
// selected column p = selectedColumn + 1 (refused with "Please select a column first" when no
// column is selected), at the end or with no position p = columnCount - 1. Then the common
// tail. The selection is only read for AddTime at the selected column.
// Done when the table went through the common tail; Unchanged for SetLength to the same
// length; Refused (the message shown, the table as it was) for an interval of 0 or less, a
// negative length, a time of no whole interval (an empty message), no selected column, and a
// table longer than the column limit (kTableTooLongMessage) or than memory holds
// (kTableOutOfMemoryMessage). Throws nothing.
Outcome ChangeTableLength(CLarkspurDoc& doc, TableLengthMode mode, double requestedMs = 0,
                          const SelectionState& selection = SelectionState{});

// Re-grids the table after intervalMs was changed (the new interval is already stored): the
// length is cut to whole intervals (with a beep and a message when it changes), columns are
// inserted as copies of their left neighbours with their anchors cleared, or deleted evenly
// spread; columnCount, graphTimeGridMs, the modified flag and tableChanged are set and the
// graphical entry window is refreshed. An interval of 0 or less is refused with a message and
// changes nothing: the caller puts its old interval back. Done when the table was re-gridded;
// Refused (the message shown) for an interval of 0 or less or a table too long to hold. Throws
// nothing.
Outcome ChangeInterval(CLarkspurDoc& doc);

// Stores a new interval and re-grids the table when it differs from the current one. An
// interval of 0 or less is refused with a message and nothing changes. Done when the table was
// re-gridded, Unchanged for the interval in force, Refused as ChangeInterval (the old interval
// kept). Throws nothing.
Outcome SetInterval(CLarkspurDoc& doc, int newIntervalMs);

}  // namespace larkspur
