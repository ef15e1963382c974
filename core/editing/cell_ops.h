#pragma once
// Operations on the document's cells that the table view and the editing commands share:
// anchors with their colours, row colouring, forcing values into their limits, and the Delete
// key.
//
// Threads: the operations change the one document given, which no other thread may use meanwhile;
// different documents may be edited at once. Throws: std::bad_alloc at most, and the undo list's
// std::length_error where a snapshot is taken.

#include <string>

namespace larkspur {

class CLarkspurDoc;
class ClampLog;
struct Cell;

// Sets or clears a cell's anchor; its background becomes the document's anchor colour or the
// cell's plain colour.
void SetAnchor(CLarkspurDoc& doc, int column, int row, bool anchor);

// Forces a value into [minimum, maximum] the way a cell made from a parameter record holds its
// default: first not above the upper limit, then not below the lower one. Limits the user set
// the wrong way round (lower above upper) thus give the lower limit everywhere, so a forced
// value never moves again when the cells are forced once more.
double ForceIntoLimits(double value, double minimum, double maximum);

// ForceIntoLimits with the limits of a cell of parameter `row`; a value that moves is noted in
// `log`, so the user can be told.
double ForceIntoCellLimits(double value, const Cell& cell, int row, ClampLog& log);

// Forces every cell's value into its own [minimum, maximum], noting the values that move in
// doc.clamps. Cells emptied by Delete hold no value and are left empty.
void ClampAllCells(CLarkspurDoc& doc);

// Notes in doc.clamps, as kept as read, the first value of each parameter that lies outside its
// cell's limits. Nothing is changed: a file's values are what the file holds.
void NoteValuesOutsideLimits(CLarkspurDoc& doc);

// Paints rows 1 and after in their group colours (row 0 is not touched), then ReapplyAnchorColours.
// The cells' plain colours are not changed.
void RecolourRows(CLarkspurDoc& doc);

// Paints every anchor cell in the document's anchor colour.
void ReapplyAnchorColours(CLarkspurDoc& doc);

// The row whose heading is exactly the symbol, or -1.
int FindParameterRow(const std::string& symbol);

// The Delete key on a cell: the cell is emptied and reads 0; it loses its anchor and shows
// white. The view is not told: no snapshot, tableChanged untouched. The cell keeps its limits,
// so a value typed into it later is still forced into them.
void DeleteCellContents(CLarkspurDoc& doc, int column, int row);

}  // namespace larkspur
