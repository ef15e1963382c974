/*
 * Checks the places a caller names: a symbol becomes its row, and a column must lie from 0 to one
 * below the column count, otherwise ModuleError is thrown.
 */
#include "document_handle.h"

#include "editing/cell_ops.h"

namespace larkspur::python {

int RowOf(const std::string& symbol) {
    const int row = FindParameterRow(symbol);
    if (row < 0) throw ModuleError("unknown parameter '" + symbol + "'");
    return row;
}

void CheckColumn(const CLarkspurDoc& doc, long long column) {
    if (column < 0 || column >= doc.table.ColumnCount()) {
        throw ModuleError("column " + std::to_string(column) + " is outside the table (" +
                          std::to_string(doc.table.ColumnCount()) + " columns)");
    }
}

}  // namespace larkspur::python
