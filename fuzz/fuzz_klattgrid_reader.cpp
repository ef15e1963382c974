// Reads arbitrary bytes as a Praat KlattGrid text file: the reader either refuses them with a
// TableFormatError (or the tokenizer's TextGridError) or gives a table of finite values whose
// columns fill its length, which the document then takes as the text its first display reads.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "document/klattgrid_file.h"
#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/textgrid.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckImport(const larkspur::TableImport& import, int intervalMs) {
    Check(import.intervalMs == intervalMs);
    Check(import.lengthMs == static_cast<double>(import.columns.size()) * import.intervalMs);
    for (const larkspur::ColumnValues& column : import.columns) {
        for (double value : column) Check(std::isfinite(value));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace larkspur;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static_cast<void>(IsKlattGridText(text));
    CLarkspurDoc doc;
    const int intervalMs = doc.currentChannel.intervalMs;
    TableImport import;
    try {
        import = ReadKlattGridText(text, doc.currentChannel.parameters, intervalMs);
    } catch (const TableFormatError&) {
        return 0;
    } catch (const TextGridError&) {
        return 0;
    }
    CheckImport(import, intervalMs);
    // Keep the document's reading of huge tables out of the fuzzer's time budget.
    if (import.columns.size() > 20000) return 0;
    AcceptImportedTable(doc, import);
    Check(static_cast<bool>(ReadParameterText(doc, doc.fileText)));
    return 0;
}
