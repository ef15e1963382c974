#include "document/document_configuration.h"

#include <cmath>
#include <cstdio>

#include "document/extended_records_file.h"
#include "document/larkspur_doc.h"
#include "document/whole_file.h"

namespace larkspur {

namespace {

// A stored geometry the table can be built with: a positive interval, a length that is not
// negative and a column count the cell store can index.
bool UsableGeometry(double fileLengthMs, std::int32_t intervalMs) {
    // The interval is tested first, which keeps zero out of the division. A NaN length fails the
    // >= 0 test, so it counts as unusable too.
    return intervalMs > 0 && fileLengthMs >= 0 && fileLengthMs / intervalMs <= kMaxTableColumns;
}

}  // namespace

std::optional<std::string> TableGeometryRefusal(const ConfigurationRecord& record) {
    // Only excessive length is reported: a zero or negative interval also gives nullopt, so
    // nullopt alone doesn't mean UsableGeometry accepts the record. The negated > sends a NaN
    // length the same way.
    if (record.intervalMs <= 0 || !(record.fileLengthMs / record.intervalMs > kMaxTableColumns)) {
        return std::nullopt;
    }
    char text[256];
    std::snprintf(text, sizeof text,
                  "fileLengthMs %.17g at intervalMs %d asks for a table of %.0f columns; a table "
                  "has at most %d columns",
                  record.fileLengthMs, static_cast<int>(record.intervalMs),
                  std::floor(record.fileLengthMs / record.intervalMs), kMaxTableColumns);
    return std::string(text);
}

namespace {

void ApplyTableFields(CChannels& channel, const ConfigurationRecord& record) {
    channel.rowCount = record.rowCount;
    // A damaged geometry would make the table arithmetic divide by zero or build an impossible
    // table: the channel then keeps the geometry it has.
    if (UsableGeometry(record.fileLengthMs, record.intervalMs)) {
        channel.fileLengthMs = record.fileLengthMs;
        channel.intervalMs = record.intervalMs;
    }
    // Computed from what the channel now holds, not from record.columnCount, so the count follows
    // the length and interval even when the stored pair was turned down.
    channel.columnCount = CLarkspurDoc::ColumnsFor(channel.fileLengthMs, channel.intervalMs);
    channel.autoInterpolate = record.autoInterpolate;
    channel.autoAnchor = record.autoAnchor;
    channel.parameters = record.parameters;
}

void ApplyStoredOptions(Settings& settings, const Settings& stored) {
    // fftSideBySide and fftOverlay are not stored: they keep the document's values.
    const bool sideBySide = settings.fftSideBySide;
    const bool overlay = settings.fftOverlay;
    // The assignment below overwrites every member, so the group colours are set aside and put
    // back. ApplyAllFields takes them from the record afterwards, which works only after this
    // call.
    const auto groupColours = settings.groupColours;
    settings = stored;
    settings.fftSideBySide = sideBySide;
    settings.fftOverlay = overlay;
    settings.groupColours = groupColours;
}

// Reads the current channel's column count and parameters, so it must run after ApplyTableFields
// has updated them.
void RebuildCells(CLarkspurDoc& doc) {
    doc.table.Rebuild(doc.currentChannel.columnCount, doc.currentChannel.parameters, true);
    doc.table.ApplyRowHeights(doc.currentChannel.parameters);
}

}  // namespace

ConfigurationRecord ConfigurationOf(const CLarkspurDoc& doc, const FramePlacements& placements) {
    const CChannels& channel = doc.currentChannel;
    ConfigurationRecord record;
    record.rowCount = channel.rowCount;
    record.fileLengthMs = channel.fileLengthMs;
    record.intervalMs = channel.intervalMs;
    record.columnCount = channel.columnCount;
    record.autoInterpolate = channel.autoInterpolate;
    record.autoAnchor = channel.autoAnchor;
    record.cascadeParallel = channel.cascadeParallel;
    record.parallelOnly = channel.parallelOnly;
    record.parameters = channel.parameters;
    record.placements = placements;
    record.settings = doc.settings;
    return record;
}

void ApplyConstructionFields(CLarkspurDoc& doc, const ConfigurationRecord& record) {
    for (CChannels* channel : {&doc.currentChannel, &doc.previousChannel, &doc.recordingChannel}) {
        ApplyTableFields(*channel, record);
    }
    ApplyStoredOptions(doc.settings, record.settings);
    RebuildCells(doc);
}

void ApplyAllFields(CLarkspurDoc& doc, const ConfigurationRecord& record) {
    for (CChannels* channel : {&doc.currentChannel, &doc.previousChannel, &doc.recordingChannel}) {
        ApplyTableFields(*channel, record);
        channel->cascadeParallel = record.cascadeParallel;
        channel->parallelOnly = record.parallelOnly;
    }
    ApplyStoredOptions(doc.settings, record.settings);
    doc.settings.groupColours = record.settings.groupColours;
    if (doc.framePlacements != nullptr) *doc.framePlacements = record.placements;
}

void ConfigureNewDocument(CLarkspurDoc& doc) {
    if (doc.configurationPath.empty()) return;
    const ConfigurationFileRead read = ReadConfigurationFile(doc.configurationPath);
    if (read.status != ConfigurationStatus::Ok) {
        try {
            WriteConfigurationFile(doc, doc.configurationPath);
        } catch (const std::runtime_error&) {
            // No file can be written there; the document goes on with the factory settings.
        }
        return;
    }
    ConfigurationRecord record = DecodeConfiguration(read.image);
    // A refused side file leaves the extended rows their factory records and is told through
    // the document's interaction (the desktop program sets one while it configures a document);
    // the document writes its records back when it goes.
    if (const auto problem = ReadExtendedRecords(doc.configurationPath, record.parameters))
        doc.ui().Message(*problem);
    ApplyConstructionFields(doc, record);
}

void WriteConfigurationFile(const CLarkspurDoc& doc, const std::string& path) {
    FramePlacements placements;
    if (doc.framePlacements != nullptr) {
        placements = *doc.framePlacements;
    } else if (const auto kept = ReadFramePlacements(path)) {
        placements = *kept;
    }
    const ConfigurationRecord record = ConfigurationOf(doc, placements);
    WriteConfigurationWithExtendedRecords(path, EncodeConfiguration(record), record.parameters);
}

}  // namespace larkspur
