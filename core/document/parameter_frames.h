#pragma once
// A parameter file's values read straight into the frames the engine consumes (one 32-bit
// integer per value, kParameterCount per column), for a synthesis that needs no table: a frame
// takes a few hundred bytes where a column of cells takes one and a half kilobytes.
//
// Threads: works on the one document given, which no other thread may use meanwhile. Throws:
// std::bad_alloc at most.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/outcome.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

class CLarkspurDoc;

struct ParameterFrames {
    int columns = 0;
    std::vector<std::int32_t> values;  // column after column, kParameterCount values each

    std::span<const std::int32_t> Column(int column) const {
        return std::span(values).subspan(static_cast<std::size_t>(column) * kParameterCount,
                                         kParameterCount);
    }
    // The first `columns` frames, one after another.
    std::span<const std::int32_t> First(int count) const {
        return std::span(values).first(static_cast<std::size_t>(count) * kParameterCount);
    }
};

// Reads an accepted parameter file's text as the table's first display does (ReadParameterText,
// then the values outside their limits noted in doc.clamps as kept as read), but into frames:
// the document takes the same geometry, method, records, shown flags and colours, and its table
// is left as it was. Done, or the reader's refusal (frames then left empty).
Outcome ReadParameterFrames(CLarkspurDoc& doc, std::string_view text, ParameterFrames& frames);

}  // namespace larkspur
