/*
 * Changes how many time columns the table has and keeps fileLengthMs and columnCount in line with
 * it. ChangeTableLength inserts time or sets a new length at a fixed interval, and both ways end
 * in CommonTail; ChangeInterval keeps the length, as far as whole intervals allow, and spreads
 * inserted or deleted columns over the table. SetInterval wraps ChangeInterval and restores the
 * old interval on refusal. Refusals are shown to the user here and also returned. RecordSnapshot
 * is not called here.
 */
#include "editing/table_length.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/saturating_trunc.h"
#include "document/larkspur_doc.h"
#include "editing/cell_ops.h"

namespace larkspur {

namespace {

// The pattern must hold exactly three %d, which is why the arguments are narrowed to int. Text
// beyond 255 characters is cut off.
std::string Format3(const char* pattern, long long a, long long b, long long c) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, static_cast<int>(a), static_cast<int>(b),
                  static_cast<int>(c));
    return buffer;
}

// Drops the fraction. A plain cast would be undefined for a double that long long cannot hold,
// hence the helper.
long long Truncate(double value) {
    return SaturatingTrunc<long long>(value);
}

void Warn(CLarkspurDoc& doc, const std::string& text) {
    doc.ui().Beep();
    doc.ui().Message(text);
}

// Shows the message of a refusal and returns the refusal.
Outcome Refuse(CLarkspurDoc& doc, const std::string& text) {
    doc.ui().Message(text);
    return Outcome::Refused(text);
}

// The same, with the beep the message box comes with.
Outcome RefuseWithBeep(CLarkspurDoc& doc, const std::string& text) {
    Warn(doc, text);
    return Outcome::Refused(text);
}

// Runs after the new columns are in the table, since the anchor colours are repainted on them. The
// refresh callback may be unset.
void CommonTail(CLarkspurDoc& doc) {
    ReapplyAnchorColours(doc);
    doc.modified = true;
    doc.currentChannel.tableChanged = true;
    if (doc.refreshGraphicalEntry) doc.refreshGraphicalEntry();
}

// Null for a column outside the table, which AppendColumn turns into cells made from the records.
// This is how an empty table gets its first column.
const Cell* ColumnOf(const CellTable& table, int column) {
    return column >= 0 && column < table.ColumnCount() ? table.ColumnCells(column) : nullptr;
}

// Appends one column: a copy of source, or, without a source, cells made from the records.
void AppendColumn(std::vector<Cell>& cells, const Cell* source, const ParameterSet& parameters) {
    for (int r = 0; r < kParameterCount; ++r) {
        // The source must not point into cells itself, because push_back may move the storage.
        cells.push_back(source ? source[r] : CellTable::CellFromRecord(parameters[r], true));
    }
}

void ClearAnchorsOfColumn(Cell* column) {
    for (int r = 0; r < kParameterCount; ++r) {
        column[r].anchor = false;
        // The anchor colour sits in the background, so clearing the flag alone would leave the
        // cell painted as an anchor.
        column[r].background = column[r].plainColour;
    }
}

Outcome AddTime(CLarkspurDoc& doc, const SelectionState& selection, ProgressScope& progress) {
    CChannels& channel = doc.currentChannel;
    const int interval = channel.intervalMs;
    const int requested = doc.addTimeMs;
    // Whole intervals only: 23 ms at an interval of 5 gives k = 4 and t = 20. The rounded time is
    // stored back even if the request is refused further down.
    const int k = requested / interval;
    const int t = k * interval;
    doc.addTimeMs = t;
    if (t <= 0) return RefuseWithBeep(doc, "");
    if (t != requested) {
        Warn(doc, Format3("you have requested a time(ms) = %d ,But with interval(ms) = %d ,you "
                          "can only add time(ms) = %d ",
                          requested, interval, t));
    }
    CellTable& table = doc.table;
    const int count = table.ColumnCount();
    int p;
    switch (doc.addPosition) {
        case AddPosition::Beginning:
            p = 1;
            break;
        case AddPosition::SelectedColumn:
            if (!selection.columnSelected) return RefuseWithBeep(doc, kSelectColumnFirstMessage);
            p = selection.selectedColumn + 1;
            break;
        case AddPosition::End:
        case AddPosition::None:
        default:
            p = count - 1;
            break;
    }
    // Covers small tables: at the end of an empty table p would be -1, and at the beginning of an
    // empty one 1; both become 0.
    p = std::clamp(p, 0, count);
    // Summed as long long so that a large k cannot overflow. Passing this check also keeps count +
    // k within int for the code below.
    if (count + static_cast<long long>(k) > kMaxTableColumns)
        return Refuse(doc, kTableTooLongMessage);

    // The copies are of the column at p; past the last column (nothing on the right to copy)
    // they copy the column before.
    const Cell* source = ColumnOf(table, p < count ? p : p - 1);
    // The new cells are gathered in a separate vector first. If memory runs out while it fills,
    // the table and the file length are still the old ones.
    std::vector<Cell> cells;
    cells.reserve(static_cast<std::size_t>(count + k) * kParameterCount);
    for (int c = 0; c < p; ++c) AppendColumn(cells, table.ColumnCells(c), channel.parameters);
    for (int i = 0; i < k; ++i) {
        AppendColumn(cells, source, channel.parameters);
        progress.Step(k, i + 1);
    }
    for (int c = p; c < count; ++c) AppendColumn(cells, table.ColumnCells(c), channel.parameters);

    channel.fileLengthMs += t;
    channel.columnCount = CLarkspurDoc::ColumnsFor(channel.fileLengthMs, interval);
    table.AssignColumns(count + k, std::move(cells));
    CommonTail(doc);
    return Outcome::Done();
}

Outcome SetLength(CLarkspurDoc& doc, double requested, ProgressScope& progress) {
    CChannels& channel = doc.currentChannel;
    const double length = channel.fileLengthMs;
    if (requested < 0) return Refuse(doc, kNegativeLengthMessage);
    const int interval = channel.intervalMs;
    CellTable& table = doc.table;
    if (requested < length) {
        // The difference is rounded down, not the target, so the result can be longer than asked:
        // from 100 ms to 83 ms at an interval of 5, d = 17, k = 3, t = 15, and the length becomes
        // 85. With a difference below one interval k is 0: the user is told, no column goes, and
        // the call still ends as Done.
        const long long d = Truncate(length - requested);
        const long long k = d / interval;
        const long long t = k * interval;
        if (t != d) {
            Warn(doc, Format3("you have requested a time(ms) = %d , But with interval(ms) = %d , "
                              "the total time will be = %d (ms)",
                              Truncate(requested), interval, Truncate(length - t)));
        }
        channel.fileLengthMs = length - t;
        channel.columnCount = CLarkspurDoc::ColumnsFor(channel.fileLengthMs, interval);
        // The table may hold fewer columns than the length suggests; the cap stops the loop at an
        // empty table.
        const int remove = static_cast<int>(std::min<long long>(k, table.ColumnCount()));
        for (int i = 0; i < remove; ++i) table.RemoveColumn(table.ColumnCount() - 1);
    } else {
        // Growing rounds down too: from 100 ms to 118 ms at an interval of 5, t = 15 and the
        // length becomes 115.
        const long long d = Truncate(requested - length);
        const long long k = d / interval;
        const long long t = k * interval;
        if (table.ColumnCount() + k > kMaxTableColumns) return Refuse(doc, kTableTooLongMessage);
        if (t != d) {
            Warn(doc, Format3("you have requested a time(ms) = %d ,But with interval(ms) = %d ,"
                              "the total time will be = %d (ms)",
                              Truncate(requested), interval, Truncate(length) + t));
        }
        // Inserted before the length is stored, so that running out of memory here leaves the old
        // length in place.
        table.InsertColumns(table.ColumnCount(), static_cast<int>(k), channel.parameters, true);
        for (long long i = 0; i < k; ++i)
            progress.Step(static_cast<int>(k), static_cast<int>(i + 1));
        channel.fileLengthMs = length + static_cast<double>(t);
        channel.columnCount = CLarkspurDoc::ColumnsFor(channel.fileLengthMs, interval);
    }
    CommonTail(doc);
    return Outcome::Done();
}

// The columns after an interval change that makes more of them: a insertions (one fewer when
// the count doubles) at positions s * i, each a copy of the column to its left, or of the
// first old column at position 0, with its anchor cleared.
std::vector<Cell> GrowForInterval(const CellTable& table, const ParameterSet& parameters, int n,
                                  ProgressScope& progress) {
    const int n0 = table.ColumnCount();
    // The caller must ensure n > n0, since a is a divisor on the next line.
    const int a = n - n0;
    const int s = n / a;
    const bool doubling = a == n0;
    const int inserts = doubling ? a - 1 : a;
    std::vector<Cell> cells;
    cells.reserve(static_cast<std::size_t>(n) * kParameterCount);
    int nextOld = 0;
    int done = 0;
    const int total = n0 + inserts;
    for (int q = 0; q < total; ++q) {
        // From 10 to 15 columns, a = 5 and s = 3, so copies land at positions 0, 3, 6, 9 and 12
        // and the 10 old columns fill the rest in order. The second test stops inserting once all
        // copies are placed.
        if (q % s == 0 && q / s < inserts) {
            const std::size_t at = cells.size();
            if (q == 0) {
                AppendColumn(cells, ColumnOf(table, 0), parameters);
            } else {
                // The left neighbour is the last column already in cells, so the iterators are
                // taken only after the resize.
                cells.resize(at + kParameterCount);
                std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(at - kParameterCount),
                            kParameterCount, cells.begin() + static_cast<std::ptrdiff_t>(at));
            }
            ClearAnchorsOfColumn(&cells[at]);
            progress.Step(a, ++done);
        } else {
            AppendColumn(cells, table.ColumnCells(nextOld++), parameters);
        }
    }
    if (doubling) {
        // One further column at the last insertion point (after the only column when there was
        // just one), filled from its left neighbour, or from column 1 at position 0.
        const int p = inserts == 0 ? total : s * (inserts - 1);
        const int from = p == 0 ? 1 : p - 1;
        std::vector<Cell> column;
        const int columnsNow = total;
        if (from < columnsNow) {
            column.assign(cells.begin() + static_cast<std::ptrdiff_t>(from) * kParameterCount,
                          cells.begin() + static_cast<std::ptrdiff_t>(from + 1) * kParameterCount);
        } else {
            AppendColumn(column, nullptr, parameters);
        }
        ClearAnchorsOfColumn(column.data());
        cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(p) * kParameterCount,
                     column.begin(), column.end());
        progress.Step(a, ++done);
    }
    return cells;
}

// The columns after an interval change that makes fewer of them: r = N0 - N columns deleted at
// (N0 / r) * i - 1 for i = r down to 1.
std::vector<Cell> ShrinkForInterval(const CellTable& table, int n, ProgressScope& progress) {
    const int n0 = table.ColumnCount();
    // The caller must ensure n < n0, since r is a divisor on the next line.
    const int r = n0 - n;
    const int spacing = n0 / r;
    std::vector<bool> removed(static_cast<std::size_t>(n0), false);
    for (int i = r; i >= 1; --i) {
        // From 10 to 7 columns, r = 3 and spacing = 3, so columns 8, 5 and 2 go. Marking them
        // first keeps the indices those of the old table. As spacing * r never exceeds n0, each
        // index is inside it.
        removed[static_cast<std::size_t>(spacing * i - 1)] = true;
        progress.Step(r, r - i + 1);
    }
    std::vector<Cell> cells;
    cells.reserve(static_cast<std::size_t>(n) * kParameterCount);
    for (int c = 0; c < n0; ++c) {
        if (removed[static_cast<std::size_t>(c)]) continue;
        const Cell* column = table.ColumnCells(c);
        cells.insert(cells.end(), column, column + kParameterCount);
    }
    return cells;
}

}  // namespace

Outcome ChangeTableLength(CLarkspurDoc& doc, TableLengthMode mode, double requestedMs,
                          const SelectionState& selection) {
    // Tested first because both modes divide by the interval.
    if (doc.currentChannel.intervalMs <= 0) return Refuse(doc, kIntervalNotPositiveMessage);
    // The same length leaves everything alone, the progress window included.
    if (mode == TableLengthMode::SetLength && requestedMs == doc.currentChannel.fileLengthMs) {
        return Outcome::Unchanged();
    }
    ProgressScope progress(doc.progress(), ProgressKind::BuildingTable);
    try {
        if (mode == TableLengthMode::AddTime) return AddTime(doc, selection, progress);
        return SetLength(doc, requestedMs, progress);
    } catch (const std::bad_alloc&) {
        return Refuse(doc, kTableOutOfMemoryMessage);
    } catch (const std::length_error&) {
        // A vector asked for more elements than it can ever hold throws length_error instead of
        // bad_alloc; the user gets the same message.
        return Refuse(doc, kTableOutOfMemoryMessage);
    }
}

Outcome ChangeInterval(CLarkspurDoc& doc) {
    CChannels& channel = doc.currentChannel;
    const int interval = channel.intervalMs;
    if (interval <= 0) return RefuseWithBeep(doc, kIntervalNotPositiveMessage);
    const double length = channel.fileLengthMs;
    // A length of 100 ms at an interval of 7 gives n = 14 and a fitted length of 98 ms, which the
    // user is told.
    const long long n = Truncate(length / interval);
    if (n < 0 || n > kMaxTableColumns) return Refuse(doc, kTableTooLongMessage);
    const double fitted = static_cast<double>(interval) * static_cast<double>(n);
    if (length != fitted) {
        Warn(doc, "you have requested an internal time(ms) = " + std::to_string(interval) +
                      " , The file length will be adjusted to (ms) = " +
                      std::to_string(Truncate(fitted)) + " ");
    }
    ProgressScope progress(doc.progress(), ProgressKind::BuildingTable);
    CellTable& table = doc.table;
    const int n0 = table.ColumnCount();
    const int columns = static_cast<int>(n);
    try {
        // Compared with the table's own column count, not channel.columnCount. With equal counts
        // the cells stay as they are and only the values below are updated.
        if (columns > n0) {
            table.AssignColumns(columns,
                                GrowForInterval(table, channel.parameters, columns, progress));
        } else if (columns < n0) {
            table.AssignColumns(columns, ShrinkForInterval(table, columns, progress));
        }
    } catch (const std::bad_alloc&) {
        return Refuse(doc, kTableOutOfMemoryMessage);
    }
    // Written only after the columns are in place, so a refusal for lack of memory leaves the
    // length and column count alone.
    channel.fileLengthMs = fitted;
    channel.columnCount = columns;
    doc.graphTimeGridMs = interval;
    if (doc.refreshGraphicalEntry) doc.refreshGraphicalEntry();
    doc.modified = true;
    channel.tableChanged = true;
    return Outcome::Done();
}

Outcome SetInterval(CLarkspurDoc& doc, int newIntervalMs) {
    if (newIntervalMs <= 0) return RefuseWithBeep(doc, kIntervalNotPositiveMessage);
    if (newIntervalMs == doc.currentChannel.intervalMs) return Outcome::Unchanged();
    const int previous = doc.currentChannel.intervalMs;
    // ChangeInterval reads the interval from the document, so it is stored first and put back when
    // the re-gridding is not Done.
    doc.currentChannel.intervalMs = newIntervalMs;
    Outcome outcome = ChangeInterval(doc);
    if (!outcome.IsDone()) doc.currentChannel.intervalMs = previous;
    return outcome;
}

}  // namespace larkspur
