#pragma once
// Printing the parameter table as boxed numbers over as many pages as its columns need: the
// title, a heading column with the parameter symbols, a run of columns per page with anchor
// cells filled in the anchor colour, and the page number.

#include <QRect>
#include <QtGlobal>

class QPainter;
class QPrinter;
class QWidget;

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

inline constexpr const char* kNoDefaultPrinterMessage = QT_TRANSLATE_NOOP(
    "Larkspur", "Could not find a default printer. Please select a printer first, then proceed");

// The printer the print commands share for the program's run (Print Setup changes it). Where
// no printer is installed it prints to PDF. The application may hand over the printer its
// Print Setup works on; null goes back to the printer made here.
QPrinter& SharedPrinter();
void UseSharedPrinter(QPrinter* printer);
// Whether the printer can print: an installed default printer, or else the PDF printer (the
// printer is switched to PDF when no printer is installed).
bool PrinterUsable(QPrinter& printer);

// The measures of a printed page: u is a 120th of an inch in device pixels (3 when that is 0);
// a box row is 20u high and a box column 40u wide. Where voice-quality rows are printed, rows
// are made lower when the page would not hold them all between the title and the page number
// (with every voice-quality row shown on Letter paper, say).
struct TablePageLayout {
    int unit = 3;
    int rowHeight = 60;  // device pixels: 20u, or less to fit the page
    int dotsPerInchY = 0;
    int columnsPerPage = 1;  // data columns beside the heading column
};

// drawingHeight 0: rows of 20u whatever their number. printedRows: the table rows a page lists.
TablePageLayout LayoutFor(int dotsPerInchX, int dotsPerInchY, int drawingWidth,
                          int drawingHeight = 0, int printedRows = 0);

// Pages needed for the table: columnCount / columnsPerPage + 1 (integer division).
int TablePageCount(const CLarkspurDoc& doc, const TablePageLayout& layout);

// Draws page n (1-based) into the drawing rectangle.
void DrawTablePage(const CLarkspurDoc& doc, QPainter& painter, const QRect& drawingRect,
                   const TablePageLayout& layout, int page);

// Prints the printer's page range (all pages when it has none) onto the printer. Returns false
// when the printer could not be opened.
bool PrintTableTo(const CLarkspurDoc& doc, QPrinter& printer);

// The commands "&Print..." (print dialog, then the pages) and "Print Pre&view". Print and preview
// refuse with the no-printer message when no printer can be made.
void PrintTable(CLarkspurDoc& doc, QWidget* parent);
void PreviewTable(CLarkspurDoc& doc, QWidget* parent);

}  // namespace larkspur::gui
