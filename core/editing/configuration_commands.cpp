#include "editing/configuration_commands.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "document/document_configuration.h"
#include "document/extended_records_file.h"
#include "document/larkspur_doc.h"
#include "editing/cell_ops.h"
#include "editing/table_build.h"

namespace larkspur {

namespace {

// What the rebuild carries over: the cells of the rows that were shown, with the geometry they
// were made at.
struct CarriedTable {
    CellTable cells;
    std::array<bool, kParameterCount> shown{};
    int intervalMs = 0;
};

CarriedTable Remember(const CLarkspurDoc& doc) {
    CarriedTable carried;
    carried.cells = doc.table;
    for (int r = 0; r < kParameterCount; ++r) {
        carried.shown[r] = doc.currentChannel.parameters[r].shown;
    }
    carried.intervalMs = doc.currentChannel.intervalMs;
    return carried;
}

// Copies values and anchors of the remembered shown rows into the new columns that stand for
// the same time; carried values are forced into the new cells' limits.
void CarryOver(CLarkspurDoc& doc, const CarriedTable& old) {
    const int interval = doc.currentChannel.intervalMs;
    if (old.intervalMs <= 0 || interval <= 0) return;
    for (int c = 0; c < doc.table.ColumnCount(); ++c) {
        const long long time = static_cast<long long>(c + 1) * interval;
        if (time % old.intervalMs != 0) continue;
        const long long oldColumn = time / old.intervalMs - 1;
        if (oldColumn >= old.cells.ColumnCount()) break;
        const int from = static_cast<int>(oldColumn);
        for (int r = 0; r < kParameterCount; ++r) {
            if (!old.shown[r]) continue;
            Cell& cell = doc.table.At(c, r);
            const double value = old.cells.GetCellValue(from, r);
            cell.value = ForceIntoCellLimits(value, cell, r, doc.clamps);
            cell.hasValue = true;
            doc.table.SetAnchor(c, r, old.cells.GetAnchor(from, r), doc.anchorColour);
        }
    }
}

}  // namespace

bool SaveConfiguration(CLarkspurDoc& doc, const std::string& path) {
    try {
        WriteConfigurationFile(doc, path);
        return true;
    } catch (const std::runtime_error& e) {
        doc.ui().Message(e.what());
        return false;
    }
}

LoadOutcome LoadConfiguration(CLarkspurDoc& doc, const std::string& path) {
    const ConfigurationFileRead read = ReadConfigurationFile(path);
    if (read.status == ConfigurationStatus::WrongVersion) return LoadOutcome::WrongVersion;
    if (read.status != ConfigurationStatus::Ok) {
        doc.ui().Message(path + ": " +
                         (read.status == ConfigurationStatus::Short
                              ? std::string("not a configuration file (too short)")
                              : read.reason));
        return LoadOutcome::Unreadable;
    }
    ConfigurationRecord record = DecodeConfiguration(read.image);
    // A refused side file is told, and the configuration loads with the extended rows' factory
    // records.
    const std::optional<std::string> sideProblem = ReadExtendedRecords(path, record.parameters);
    const CarriedTable old = Remember(doc);
    ApplyAllFields(doc, record);

    std::string writeError;
    if (!doc.configurationPath.empty()) {
        try {
            WriteConfigurationWithExtendedRecords(doc.configurationPath, read.image,
                                                  record.parameters);
        } catch (const std::runtime_error& e) {
            writeError = e.what();
        }
    }
    BuildDefaultTable(doc);
    CarryOver(doc, old);
    FinishTable(doc);
    // The cells changed: the last synthesis no longer matches, and the table differs from its
    // file.
    doc.currentChannel.tableChanged = true;
    doc.modified = true;
    if (doc.refreshGraphicalEntry) doc.refreshGraphicalEntry();
    // The table is consistent again; only now report what went wrong on the way.
    if (sideProblem) doc.ui().Message(*sideProblem);
    if (!writeError.empty()) doc.ui().Message(writeError);
    return LoadOutcome::Loaded;
}

RevertOutcome RevertToDefaultConfiguration(CLarkspurDoc& doc) {
    doc.ui().Beep();
    if (!doc.ui().AskYesNo(kRevertQuestion)) return RevertOutcome::Cancelled;
    std::error_code error;
    const bool removed =
        !doc.configurationPath.empty() && std::filesystem::remove(doc.configurationPath, error);
    // The side file goes with it (it is rarely there); one that stays is a failure too.
    const std::string side =
        doc.configurationPath.empty() ? std::string() : ExtendedRecordsPath(doc.configurationPath);
    std::error_code sideError;
    if (!side.empty()) std::filesystem::remove(side, sideError);
    if (!removed || (!side.empty() && std::filesystem::exists(side, sideError))) {
        doc.ui().Message(kRevertFailedMessage);
        return RevertOutcome::Failed;
    }
    doc.configurationPath.clear();
    return RevertOutcome::Deleted;
}

}  // namespace larkspur
