#pragma once
// A table read from a file of another program (a Klatt parameter file, a Praat KlattGrid),
// already in this program's units and at an interval it keeps, and how it becomes the
// document's table.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "synthesis/parameter_set.h"

namespace larkspur {

class CLarkspurDoc;

// A file of another program's format that cannot be read; the message says where and why.
class TableFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One column's values, one per parameter, in parameter order.
using ColumnValues = std::array<double, kParameterCount>;

struct TableImport {
    int intervalMs = 10;
    double lengthMs = 0;
    bool highRate = false;
    bool cascadeParallel = true;
    // The parameters the file gave; they are shown beside those the document shows anyway.
    std::array<bool, kParameterCount> given{};
    std::vector<ColumnValues> columns;
    // For the rows the file gives no value for that hold the value the file's own program
    // synthesizes it with (Praat's open phase of 0.7 as oq 70), where that value comes from
    // (empty for the other rows); a stand-in outside the row's limits is told in these words,
    // not as a value of the file.
    std::array<std::string, kParameterCount> standIn{};
    // What had no counterpart, was converted with a loss or was resampled, one line each.
    std::vector<std::string> notes;
};

// The most columns one import holds: 64 MiB of values, some 144000 columns (24 minutes at
// 10 ms). A short text of a foreign format may name a length its reader would otherwise fill
// with hundreds of megabytes of values; such a file is refused.
inline constexpr int kMaxImportedColumns =
    static_cast<int>((std::size_t{64} << 20) / sizeof(ColumnValues));

// A column of the document's defaults.
ColumnValues DefaultColumn(const ParameterSet& parameters);

// Puts the imported table into the document as the parameter-file text its first display
// reads (doc.fileText), so that a foreign table is built, checked against the limits and
// undone like a .kpf one. The high band is shown exactly when the import is at the high rate.
// Each note is given to doc.ui() as a notice. Throws nothing beyond std::bad_alloc.
void AcceptImportedTable(CLarkspurDoc& doc, const TableImport& import);

// The values of the document's table, column by column (for the writers of other formats).
std::vector<ColumnValues> TableColumns(const CLarkspurDoc& doc);

// Whether every column holds the row's factory value (truncated, as the engine reads it). The
// writers of other formats leave such voice-quality rows out, so that a table that does not use
// them gives the file it gave before they existed.
bool RowAtFactoryValue(const std::vector<ColumnValues>& columns, int row);

// Whether some column synthesizes the classic pulse (ss 0), whose open phase oq is in samples.
bool AnyClassicPulse(const std::vector<ColumnValues>& columns);

}  // namespace larkspur
