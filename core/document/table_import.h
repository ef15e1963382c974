#pragma once
// A table read from a file of another program (a Klatt parameter file, a Praat KlattGrid),
// already in this program's units and at an interval it keeps, and how it becomes the
// document's table.

#include <array>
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
    // What had no counterpart, was converted with a loss or was resampled, one line each.
    std::vector<std::string> notes;
};

// A column of the document's defaults.
ColumnValues DefaultColumn(const ParameterSet& parameters);

// Puts the imported table into the document as the parameter-file text its first display
// reads (doc.fileText), so that a foreign table is built, checked against the limits and
// undone like a .kpf one. The high band is shown exactly when the import is at the high rate.
// Each note is given to doc.ui() as a notice. Throws nothing beyond std::bad_alloc.
void AcceptImportedTable(CLarkspurDoc& doc, const TableImport& import);

// The values of the document's table, column by column (for the writers of other formats).
std::vector<ColumnValues> TableColumns(const CLarkspurDoc& doc);

}  // namespace larkspur
