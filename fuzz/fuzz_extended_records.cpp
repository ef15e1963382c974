// Reads arbitrary bytes as the voice-quality side file of a configuration: a refused text leaves
// the records as they were, and an accepted one is written back as a text that reads to the same
// records again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/extended_records_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace larkspur;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ParameterSet parameters = FactoryParameters();
    const std::string before = ExtendedRecordsText(parameters);
    if (ParseExtendedRecords(text, parameters)) {
        if (ExtendedRecordsText(parameters) != before) std::abort();
        return 0;
    }
    const std::string written = ExtendedRecordsText(parameters);
    ParameterSet again = FactoryParameters();
    if (ParseExtendedRecords(written, again)) std::abort();
    if (ExtendedRecordsText(again) != written) std::abort();
    return 0;
}
