// Decodes arbitrary bytes as a configuration file and applies them to a new document as its
// construction does; re-encoding must give a whole file again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document/configuration_file.h"
#include "document/document_configuration.h"
#include "document/larkspur_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace larkspur;
    if (size < kConfigurationFileSize) return 0;
    const ConfigurationImage image(data, data + kConfigurationFileSize);
    const ConfigurationRecord record = DecodeConfiguration(image);
    if (EncodeConfiguration(record).size() != kConfigurationFileSize) std::abort();
    // Keep the table small enough for the fuzzer's memory limit; larger geometries take the
    // same path with more columns.
    if (record.intervalMs > 0 && record.fileLengthMs / record.intervalMs > 5000) return 0;
    CLarkspurDoc doc;
    ApplyConstructionFields(doc, record);
    if (doc.table.ColumnCount() != doc.currentChannel.columnCount) std::abort();
    return 0;
}
