/*
 * Editing commands for the table's cells, rows and columns, most of which resolve the selection to
 * a range cut to the table, write the cells, mark the document changed and record a snapshot.
 * Commands that alter the table's time span are refused while audio is loaded. Copy, Cut and Paste
 * share one text form, with a line per row and a tab between columns.
 */
#include "editing/table_commands.h"

#include <cmath>
#include <vector>

#include "document/larkspur_doc.h"
#include "document/split_string.h"
#include "editing/cell_ops.h"
#include "editing/table_length.h"
#include "editing/undo.h"

namespace larkspur {

namespace {

void MarkChanged(CLarkspurDoc& doc) {
    doc.modified = true;
    doc.currentChannel.tableChanged = true;
}

// The range is resolved once, before the first visit, so a visitor must not add or remove columns.
template <typename Visit>
void ForEachSelectedCell(const CLarkspurDoc& doc, const SelectionState& selection, Visit visit) {
    const SelectionRange range = ResolveSelection(selection, doc.table.ColumnCount());
    if (range.Empty()) return;
    for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
        for (int r = range.firstRow; r <= range.lastRow; ++r) visit(c, r);
    }
}

}  // namespace

void AddSubtract(CLarkspurDoc& doc, const SelectionState& selection, int amount) {
    doc.addSubtractAmount = amount;
    ForEachSelectedCell(doc, selection, [&](int c, int r) {
        Cell& cell = doc.table.At(c, r);
        // The old value loses its fraction before the amount is added: 12.7 plus 5 gives 17, and
        // -12.7 plus 5 gives -7. A cell without a value counts as 0 and gains one.
        cell.value = std::trunc(cell.hasValue ? cell.value : 0) + amount;
        cell.hasValue = true;
    });
    // This covers the whole table, so a cell outside the selection also moves if it lay beyond its
    // limits, as interpolated values may.
    ClampAllCells(doc);
    MarkChanged(doc);
    RecordSnapshot(doc);
}

void SetToDefaultValues(CLarkspurDoc& doc, const SelectionState& selection) {
    const ParameterSet& parameters = doc.currentChannel.parameters;
    ForEachSelectedCell(doc, selection, [&](int c, int r) {
        doc.table.SetCellValue(c, r, parameters[r].defaultValue);
    });
    MarkChanged(doc);
    RecordSnapshot(doc);
}

void AfterAddRow(CLarkspurDoc& doc) {
    doc.modified = true;
}

bool RemoveRow(CLarkspurDoc& doc, SelectionState& selection) {
    if (!selection.rowSelected) return false;
    const int row = selection.selectedRow;
    if (row < 0 || row >= kParameterCount) return false;
    CChannels& channel = doc.currentChannel;
    // The row is hidden, not erased: its cells stay in the table at height 0, so row numbers keep
    // matching parameter indices.
    channel.parameters[row].shown = false;
    channel.rowCount = CountShown(channel.parameters);
    doc.table.SetRowHeight(row, 0);
    // Clearing the selection keeps the next command from acting on the row just hidden.
    OnSelectionCleared(selection);
    MarkChanged(doc);
    RecordSnapshot(doc);
    return true;
}

bool RefuseTimeChangeWithAudio(CLarkspurDoc& doc) {
    if (!doc.audioLoaded) return false;
    doc.ui().Message(kTimeChangeWithAudioMessage);
    return true;
}

Outcome RemoveColumn(CLarkspurDoc& doc, SelectionState& selection) {
    if (!selection.columnSelected) return Outcome::Unchanged();
    // Tested after the selection kind, so the message appears only when a column is selected.
    if (RefuseTimeChangeWithAudio(doc)) return Outcome::Unchanged();
    const int column = selection.selectedColumn;
    if (column < 0 || column >= doc.table.ColumnCount()) return Outcome::Unchanged();
    CChannels& channel = doc.currentChannel;
    doc.table.RemoveColumn(column);
    channel.columnCount = doc.table.ColumnCount();
    // The length follows from the count just read back from the table: 100 columns of 5 ms less
    // one leave 99, or 495 ms.
    channel.fileLengthMs = static_cast<double>(channel.columnCount) * channel.intervalMs;
    ReapplyAnchorColours(doc);
    MarkChanged(doc);
    selection.columnSelected = false;
    selection.selectedColumn = -1;
    RecordSnapshot(doc);
    // The callback is optional and runs last, when the table, the length and the selection already
    // agree.
    if (doc.refreshGraphicalEntry) doc.refreshGraphicalEntry();
    return Outcome::Done();
}

Outcome AddColumn(CLarkspurDoc& doc, const SelectionState& selection, int timeMs,
                  AddPosition position) {
    if (RefuseTimeChangeWithAudio(doc)) return Outcome::Unchanged();
    // The time and position are left in the document, since the call below passes only the mode, a
    // 0 and the selection.
    doc.addTimeMs = timeMs;
    doc.addPosition = position;
    RecolourRows(doc);
    Outcome outcome = ChangeTableLength(doc, TableLengthMode::AddTime, 0, selection);
    // A refused or unchanged length adds no undo step.
    if (outcome.IsDone()) RecordSnapshot(doc);
    return outcome;
}

bool CopyCutEnabled(const SelectionState& selection) {
    return selection.AnyKind();
}

bool PasteEnabled(const TableClipboard& clipboard, const SelectionState& selection) {
    return clipboard.pasteEnabled && selection.AnyKind();
}

std::string SelectionText(const CLarkspurDoc& doc, const SelectionState& selection,
                          std::string_view groupSeparator) {
    const SelectionRange range = ResolveSelection(selection, doc.table.ColumnCount());
    std::string text;
    if (range.Empty()) return text;
    // Rows form the outer loop here, unlike in ForEachSelectedCell, because each row becomes one
    // line of text.
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            if (c > range.firstColumn) text.push_back('\t');
            text += FormatCellText(doc.table.GetCellValue(c, r), groupSeparator);
        }
        text.push_back('\n');
    }
    return text;
}

void Copy(const CLarkspurDoc& doc, const SelectionState& selection, TableClipboard& clipboard,
          const NumberFormat& format) {
    clipboard.text = SelectionText(doc, selection, format.groupSeparator);
    clipboard.pasteEnabled = true;
}

void Cut(CLarkspurDoc& doc, const SelectionState& selection, TableClipboard& clipboard,
         const NumberFormat& format) {
    // The copy must be taken before the loop below overwrites the cells with their defaults.
    Copy(doc, selection, clipboard, format);
    const ParameterSet& parameters = doc.currentChannel.parameters;
    ForEachSelectedCell(doc, selection, [&](int c, int r) {
        doc.table.SetCellValue(c, r, parameters[r].defaultValue);
    });
    RecordSnapshot(doc);
    MarkChanged(doc);
}

void Paste(CLarkspurDoc& doc, const SelectionState& selection, TableClipboard& clipboard,
           const NumberFormat& format) {
    clipboard.pasteEnabled = true;
    const SelectionRange range = ResolveSelection(selection, doc.table.ColumnCount());
    if (!range.Empty()) {
        // Lines may end in CR LF or LF; a tab separates the values of a line.
        std::vector<std::string> lines = SplitString(clipboard.text, "\n");
        // Only the upper left corner of the selection matters; the clipboard's own shape decides
        // how far the paste reaches. Two lines of three values pasted at row 4, column 7 fill rows
        // 4 to 5 and columns 7 to 9, even with a single cell selected. Whatever would pass the
        // table's last row or column is dropped.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int row = range.firstRow + static_cast<int>(i);
            if (row >= kParameterCount) break;
            std::string& line = lines[i];
            // A CR left in place would become part of the line's last value.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::vector<std::string> values = SplitString(line, "\t");
            for (std::size_t j = 0; j < values.size(); ++j) {
                const int column = range.firstColumn + static_cast<int>(j);
                if (column >= doc.table.ColumnCount()) break;
                doc.table.SetCellValue(column, row, ReadCellText(values[j], format));
            }
        }
    }
    // Pasted numbers are stored as read, so they are forced into the limits before the snapshot is
    // recorded.
    ClampAllCells(doc);
    MarkChanged(doc);
    RecordSnapshot(doc);
}

}  // namespace larkspur
