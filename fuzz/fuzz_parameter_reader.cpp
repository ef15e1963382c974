// Feeds arbitrary bytes to the open-time check and the parameter-file reader, then writes the
// table back and reads that again: the reader must never crash, and whatever it accepted must
// survive a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace larkspur;
    std::string text(reinterpret_cast<const char*>(data), size);
    CLarkspurDoc doc;
    if (AcceptParameterFile(doc, text) != ParameterFileCheck::Accepted) return 0;
    if (!ReadParameterText(doc, doc.fileText)) return 0;
    // Keep round trips of huge tables out of the fuzzer's time budget.
    if (doc.table.ColumnCount() > 20000) return 0;
    const std::string written = WriteParameterText(doc, true);
    CLarkspurDoc again;
    if (!ReadParameterText(again, written)) std::abort();
    if (WriteParameterText(again, true) != written) std::abort();
    return 0;
}
