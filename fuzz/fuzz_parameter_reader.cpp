// Feeds arbitrary bytes to the open-time check and the parameter-file reader, then writes the
// table back and reads that again: the reader must never crash, and whatever it accepted must
// survive a round trip. The same text read into frames (the synthesis-only path) must give the
// table's values and its refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/parameter_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace larkspur;
    std::string text(reinterpret_cast<const char*>(data), size);
    CLarkspurDoc doc;
    if (AcceptParameterFile(doc, text) != ParameterFileCheck::Accepted) return 0;
    // The frames first, and only a small table's kept, so that the two never take the memory
    // of a huge table at once.
    CLarkspurDoc framed;
    ParameterFrames frames;
    const Outcome framedRead = ReadParameterFrames(framed, doc.fileText, frames);
    if (frames.columns > 20000) frames = ParameterFrames{};
    const Outcome read = ReadParameterText(doc, doc.fileText);
    // A table too large for memory may still be read as the smaller frames.
    if (read.message() == "Not enough memory for a table of this length.") return 0;
    if (read.IsDone() != framedRead.IsDone() || read.message() != framedRead.message()) {
        std::abort();
    }
    if (!read) return 0;
    // Keep round trips of huge tables out of the fuzzer's time budget.
    if (doc.table.ColumnCount() > 20000) return 0;
    if (frames.columns != doc.table.ColumnCount()) std::abort();
    for (int c = 0; c < frames.columns; ++c) {
        for (int r = 0; r < kParameterCount; ++r) {
            if (frames.Column(c)[static_cast<std::size_t>(r)] != doc.table.GetCellValue(c, r)) {
                std::abort();
            }
        }
    }
    const std::string written = WriteParameterText(doc, true);
    CLarkspurDoc again;
    if (!ReadParameterText(again, written)) std::abort();
    if (WriteParameterText(again, true) != written) std::abort();
    return 0;
}
