#include "editing/cell_ops.h"

#include <algorithm>

#include "document/larkspur_doc.h"

namespace larkspur {

void SetAnchor(CLarkspurDoc& doc, int column, int row, bool anchor) {
    doc.table.SetAnchor(column, row, anchor, doc.anchorColour);
}

double ForceIntoLimits(double value, double minimum, double maximum) {
    return std::max(minimum, std::min(maximum, value));
}

void ClampAllCells(CLarkspurDoc& doc) {
    CellTable& table = doc.table;
    for (int c = 0; c < table.ColumnCount(); ++c) {
        for (int r = 0; r < kParameterCount; ++r) {
            Cell& cell = table.At(c, r);
            if (!cell.hasValue) continue;
            cell.value = ForceIntoLimits(cell.value, cell.minimum, cell.maximum);
        }
    }
}

void RecolourRows(CLarkspurDoc& doc) {
    CellTable& table = doc.table;
    for (int r = 1; r < kParameterCount; ++r) {
        const Colour colour = doc.settings.groupColours[GroupColourEntryOfRow(r)];
        for (int c = 0; c < table.ColumnCount(); ++c) table.At(c, r).background = colour;
    }
    ReapplyAnchorColours(doc);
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
    cell.hasValue = false;
    cell.anchor = false;
    cell.plainColour = kWhite;
    cell.background = kWhite;
}

}  // namespace larkspur
