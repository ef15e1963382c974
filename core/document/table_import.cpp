#include "document/table_import.h"

#include <algorithm>
#include <cmath>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/tsv_text.h"

namespace larkspur {

ColumnValues DefaultColumn(const ParameterSet& parameters) {
    ColumnValues column{};
    for (int r = 0; r < kParameterCount; ++r) column[r] = parameters[r].defaultValue;
    return column;
}

namespace {

// The shown flags of the imported table: what the document shows, what the file gave, and the
// high band exactly as the rate says (f6 and b6 stand for it when the file gave none of it).
void ShowImportedRows(ParameterSet& parameters, const TableImport& import) {
    bool anyHighShown = false;
    for (int r = 0; r < kParameterCount; ++r) {
        bool shown = parameters[r].shown || import.given[r];
        if (IsHighBand(r)) shown = import.highRate && import.given[r];
        parameters[r].shown = shown;
        anyHighShown = anyHighShown || shown;
    }
    if (import.highRate && !anyHighShown) {
        parameters[kF6].shown = true;
        parameters[kB6].shown = true;
    }
}

// For each stand-in row whose value lies outside its limits, a notice that says where the value
// comes from; the table's check then does not report it again as a value read from the file.
void NoteStandInsOutsideLimits(CLarkspurDoc& doc, const TableImport& import) {
    const ParameterSet& parameters = doc.currentChannel.parameters;
    for (int r = 0; r < kParameterCount; ++r) {
        if (import.standIn[r].empty() || import.columns.empty()) continue;
        const ParameterInfo& record = parameters[static_cast<std::size_t>(r)];
        const double value = std::trunc(import.columns.front()[r]);
        const double limit = std::clamp<double>(value, record.minimum, record.maximum);
        if (limit == value) continue;
        const std::string side = value > limit ? "above its maximum " : "below its minimum ";
        doc.ui().Notice(record.symbol + ": " + import.standIn[r] + " (" + side +
                        ShortestNumberText(limit) +
                        "; kept until a command forces the table into its limits)");
        doc.clamps.MarkReported({r, value, limit, ClampKind::KeptOutside});
    }
}

}  // namespace

void AcceptImportedTable(CLarkspurDoc& doc, const TableImport& import) {
    CChannels& channel = doc.currentChannel;
    ShowImportedRows(channel.parameters, import);
    channel.intervalMs = import.intervalMs;
    channel.fileLengthMs = import.lengthMs;
    channel.sampleRate = import.highRate ? 22050.0 : 11025.0;
    channel.highRate = import.highRate;
    channel.cascadeParallel = import.cascadeParallel;
    channel.parallelOnly = !import.cascadeParallel;
    const int columns = static_cast<int>(import.columns.size());
    channel.columnCount = columns;
    doc.table.Rebuild(columns, channel.parameters, false);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < kParameterCount; ++r) doc.table.At(c, r).value = import.columns[c][r];
    }
    doc.fileText = WriteParameterText(doc, true);
    for (const std::string& note : import.notes) doc.ui().Notice(note);
    NoteStandInsOutsideLimits(doc, import);
}

std::vector<ColumnValues> TableColumns(const CLarkspurDoc& doc) {
    const CellTable& table = doc.table;
    std::vector<ColumnValues> columns(static_cast<std::size_t>(table.ColumnCount()));
    for (int c = 0; c < table.ColumnCount(); ++c) {
        for (int r = 0; r < kParameterCount; ++r) columns[c][r] = table.GetCellValue(c, r);
    }
    return columns;
}

bool RowAtFactoryValue(const std::vector<ColumnValues>& columns, int row) {
    const double factory = FactoryParameters()[row].defaultValue;
    return std::all_of(columns.begin(), columns.end(), [&](const ColumnValues& column) {
        return std::trunc(column[row]) == factory;
    });
}

bool AnyClassicPulse(const std::vector<ColumnValues>& columns) {
    return std::any_of(columns.begin(), columns.end(),
                       [](const ColumnValues& column) { return std::trunc(column[kSs]) < 1; });
}

}  // namespace larkspur
