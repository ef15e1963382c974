/*
 * Sets, clamps, colours and empties the cells of a document's table. ClampAllCells and
 * NoteValuesOutsideLimits walk the table column by column and share ForceIntoLimits: the first
 * stores the forced value, the second only reports it, and both tell doc.clamps. Cells without a
 * value are skipped by both. A cell's background follows its anchor flag first and its row's group
 * colour second, so the painting functions treat anchors last.
 */
#include "editing/cell_ops.h"

#include <algorithm>
#include <array>

#include "document/larkspur_doc.h"

namespace larkspur {

void SetAnchor(CLarkspurDoc& doc, int column, int row, bool anchor) {
    doc.table.SetAnchor(column, row, anchor, doc.anchorColour);
}

double ForceIntoLimits(double value, double minimum, double maximum) {
    // The argument order matters: std::min returns its first argument when the comparison is
    // false, so a NaN gives maximum. With limits 500 and 300 the wrong way round, 400 becomes 300
    // and then 500, and 500 forced again stays 500.
    return std::max(minimum, std::min(maximum, value));
}

double ForceIntoCellLimits(double value, const Cell& cell, int row, ClampLog& log) {
    const double forced = ForceIntoLimits(value, cell.minimum, cell.maximum);
    // Written as !(==) so that a NaN, which becomes the upper limit, is noted too.
    if (!(forced == value)) log.Note({row, value, forced, ClampKind::Forced});
    return forced;
}

void ClampAllCells(CLarkspurDoc& doc) {
    CellTable& table = doc.table;
    // Only a row's first forced value can be news to the log: the rest are not offered.
    std::array<bool, kParameterCount> noted{};
    for (int c = 0; c < table.ColumnCount(); ++c) {
        // The column is walked through a pointer to its row 0 cell, which relies on a column's
        // cells lying together in row order.
        Cell* column = &table.At(c, 0);
        for (int r = 0; r < kParameterCount; ++r) {
            Cell& cell = column[r];
            if (!cell.hasValue) continue;
            const double forced = ForceIntoLimits(cell.value, cell.minimum, cell.maximum);
            if (!(forced == cell.value) && !noted[static_cast<std::size_t>(r)]) {
                doc.clamps.Note({r, cell.value, forced, ClampKind::Forced});
                noted[static_cast<std::size_t>(r)] = true;
            }
            cell.value = forced;
        }
    }
}

void NoteValuesOutsideLimits(CLarkspurDoc& doc) {
    const CellTable& table = doc.table;
    for (int c = 0; c < table.ColumnCount(); ++c) {
        const Cell* column = table.ColumnCells(c);
        for (int r = 0; r < kParameterCount; ++r) {
            const Cell& cell = column[r];
            if (!cell.hasValue) continue;
            const double limit = ForceIntoLimits(cell.value, cell.minimum, cell.maximum);
            if (!(limit == cell.value)) {
                doc.clamps.Note({r, cell.value, limit, ClampKind::KeptOutside});
            }
        }
    }
}

void RecolourRows(CLarkspurDoc& doc) {
    // Rows 1 and after take their group colours, then every anchor the anchor colour: done in one
    // pass, column by column, as a column's cells lie together.
    Colour rowColours[kParameterCount] = {};
    for (int r = 1; r < kParameterCount; ++r)
        rowColours[r] = doc.settings.groupColours[GroupColourEntryOfRow(r)];
    CellTable& table = doc.table;
    for (int c = 0; c < table.ColumnCount(); ++c) {
        for (int r = 0; r < kParameterCount; ++r) {
            Cell& cell = table.At(c, r);
            if (r > 0) cell.background = rowColours[r];
            // This must follow the group colour, or an anchor would lose its colour. It has no row
            // test, so an anchor in row 0 is painted too.
            if (cell.anchor) cell.background = doc.anchorColour;
        }
    }
}

void ReapplyAnchorColours(CLarkspurDoc& doc) {
    CellTable& table = doc.table;
    for (int c = 0; c < table.ColumnCount(); ++c) {
        for (int r = 0; r < kParameterCount; ++r) {
            Cell& cell = table.At(c, r);
            if (cell.anchor) cell.background = doc.anchorColour;
        }
    }
}

int FindParameterRow(const std::string& symbol) {
    return CellTable::FindParameterRow(symbol);
}

void DeleteCellContents(CLarkspurDoc& doc, int column, int row) {
    if (!doc.table.Contains(column, row)) return;
    Cell& cell = doc.table.At(column, row);
    cell.value = 0;
    // With the flag off, ClampAllCells passes the cell by. Otherwise the 0 stored above would be
    // raised to a lower limit of, say, 40.
    cell.hasValue = false;
    cell.anchor = false;
    cell.plainColour = kWhite;
    cell.background = kWhite;
}

}  // namespace larkspur
