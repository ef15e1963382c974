// Reads arbitrary bytes as a Klatt parameter file (.klp): the reader either refuses them with a
// TableFormatError or gives a table of whole, finite values whose columns fill its length, which
// the document then takes as the text its first display reads.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "document/klp_file.h"
#include "document/larkspur_doc.h"
#include "document/parameter_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckImport(const larkspur::TableImport& import) {
    Check(import.intervalMs >= 1);
    Check(import.lengthMs == static_cast<double>(import.columns.size()) * import.intervalMs);
    for (const larkspur::ColumnValues& column : import.columns) {
        for (double value : column) Check(std::isfinite(value) && value == std::round(value));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace larkspur;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static_cast<void>(IsKlattParameterText(text));
    CLarkspurDoc doc;
    TableImport import;
    try {
        import = ReadKlattParameterText(text, doc.currentChannel.parameters);
    } catch (const TableFormatError&) {
        return 0;
    }
    CheckImport(import);
    // Keep the document's reading of huge tables out of the fuzzer's time budget.
    if (import.columns.size() > 20000) return 0;
    AcceptImportedTable(doc, import);
    Check(static_cast<bool>(ReadParameterText(doc, doc.fileText)));
    return 0;
}
