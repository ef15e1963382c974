/*
 * Stores a typed number in a cell and then runs the follow-up steps an edit brings. ApplyTypedEdit
 * joins the two halves and stops after the first when the cell is outside the table, so a refused
 * edit leaves flags and undo list alone.
 */
#include "editing/typed_edit.h"

#include "document/larkspur_doc.h"
#include "editing/cell_ops.h"
#include "editing/interpolation.h"
#include "editing/undo.h"

namespace larkspur {

bool StoreTypedValue(CLarkspurDoc& doc, int column, int row, std::string_view text,
                     const NumberFormat& format) {
    if (!doc.table.Contains(column, row)) return false;
    Cell& cell = doc.table.At(column, row);
    cell.value = ForceIntoCellLimits(ReadCellText(text, format), cell, row, doc.clamps);
    cell.hasValue = true;
    return true;
}

void AfterCellEdited(CLarkspurDoc& doc, int column, int row) {
    // The anchor is set before interpolating, so that InterpolateAll already finds the edited cell
    // anchored.
    if (doc.currentChannel.autoAnchor) SetAnchor(doc, column, row, true);
    if (doc.currentChannel.autoInterpolate) InterpolateAll(doc);
    doc.modified = true;
    doc.currentChannel.tableChanged = true;
    // Recorded last, so that the undo step includes the anchor and the interpolated cells.
    RecordSnapshot(doc);
}

bool ApplyTypedEdit(CLarkspurDoc& doc, int column, int row, std::string_view text,
                    const NumberFormat& format) {
    if (!StoreTypedValue(doc, column, row, text, format)) return false;
    AfterCellEdited(doc, column, row);
    return true;
}

}  // namespace larkspur
