/*
 * Prints the document's cell table over as many pages as its columns need, each page repeating the
 * title, the parameter headings and a page number. LayoutFor derives the box sizes from the
 * printer's resolution and page, TablePageCount divides the columns by that layout, and
 * DrawTablePage paints one page. Printing and preview both end in PrintTableTo, so they share the
 * same drawing. They also share one printer object, whose settings, page range included, carry
 * over from one use to the next.
 */
#include "gui/editor/table_printer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <memory>
#include <vector>

#include "document/larkspur_doc.h"
#include "gui/base/ui_text.h"
#include "gui/editor/ug_excel_look.h"
#include "synthesis/parameter_set.h"

namespace larkspur::gui {

namespace {

const QColor kBoxGrey{200, 200, 200};

std::unique_ptr<QPrinter>& PrinterSlot() {
    // Created on first use by SharedPrinter and kept until the program ends, so printer settings
    // last between print runs.
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

QPrinter*& HandedPrinter() {
    // A borrowed pointer that is never deleted here; its owner must hand in null before destroying
    // the printer.
    static QPrinter* printer = nullptr;
    return printer;
}

// Three quarters of the default font's height, and no higher than a box row leaves room for.
QFont PrintFont(QPaintDevice* device, const TablePageLayout& layout) {
    const QFontMetrics defaultMetrics(QFont(), device);
    QFont font(QStringLiteral("Arial"));
    font.setWeight(QFont::Normal);
    // Leaves one unit free above and below the text. At unit 5 and row height 100 this is 90
    // pixels, so a default font 150 high, which would give 112, is held to 90. In very low rows
    // the result can drop to zero or less, hence the floor of 1 below.
    const int fitting = layout.rowHeight - 2 * layout.unit;
    font.setPixelSize(std::max(1, std::min((3 * defaultMetrics.height()) / 4, fitting)));
    return font;
}

void DrawBox(QPainter& painter, const QRect& box, const QColor* fill) {
    // The fill comes first so that it does not cover the outline. A null fill leaves the paper as
    // it is.
    if (fill) painter.fillRect(box, *fill);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(box);
}

}  // namespace

bool PrinterUsable(QPrinter& printer) {
    // Changes the printer as well as testing it: with no default printer on the system, native
    // output is switched to PDF before validity is asked.
    if (printer.outputFormat() == QPrinter::NativeFormat && QPrinterInfo::defaultPrinter().isNull())
        printer.setOutputFormat(QPrinter::PdfFormat);
    return printer.isValid() && printer.pageLayout().isValid();
}

void UseSharedPrinter(QPrinter* printer) {
    HandedPrinter() = printer;
}

QPrinter& SharedPrinter() {
    // A handed-in printer takes precedence, and the own one is not even created while it is set.
    if (QPrinter* handed = HandedPrinter()) return *handed;
    std::unique_ptr<QPrinter>& slot = PrinterSlot();
    if (!slot) {
        slot = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (QPrinterInfo::defaultPrinter().isNull()) slot->setOutputFormat(QPrinter::PdfFormat);
    }
    return *slot;
}

TablePageLayout LayoutFor(int dotsPerInchX, int dotsPerInchY, int drawingWidth, int drawingHeight,
                          int printedRows) {
    TablePageLayout layout;
    // At 600 dpi the unit is 5, making rows 100 and columns 200 pixels; a drawing width of 4800
    // then holds 24 boxes, 23 of them for table columns. Below 120 dpi the result truncates to 0,
    // and 3 is used instead.
    layout.unit = static_cast<int>(dotsPerInchX / 360.0 * 3.0);
    if (layout.unit == 0) layout.unit = 3;
    layout.rowHeight = 20 * layout.unit;
    layout.dotsPerInchY = dotsPerInchY;
    // The heading column takes one box column of the page.
    layout.columnsPerPage = std::max(1, drawingWidth / (40 * layout.unit) - 1);
    // The boxes (a heading row and a row per table row) lie between the title's half inch and
    // the page number's last inch. A page of the classic rows alone keeps its 20u rows.
    const int boxesHeight = drawingHeight - dotsPerInchY / 2 - dotsPerInchY;
    if (drawingHeight > 0 && boxesHeight > 0 && printedRows > kClassicParameterCount) {
        // The extra 1 is the heading row. With 5700 pixels for the boxes and 60 printed rows, the
        // height falls from 100 to 5700 / 61 = 93. The clamp never enlarges a row and keeps it at
        // least one pixel high.
        layout.rowHeight = std::clamp(boxesHeight / (printedRows + 1), 1, layout.rowHeight);
    }
    return layout;
}

namespace {

// The rows a page lists: every classic row, hidden ones included, and the extended rows that
// are shown (the page has room for the classic rows and a few more).
std::vector<int> PrintedRows(const CLarkspurDoc& doc) {
    // Holds parameter indexes, not cell values. LayoutOf uses the length and DrawTablePage the
    // entries, so row height and drawn rows come from the same selection.
    std::vector<int> rows;
    for (int r = 0; r < kParameterCount; ++r) {
        if (!IsExtendedParameter(r) || doc.currentChannel.parameters[r].shown) rows.push_back(r);
    }
    return rows;
}

}  // namespace

int TablePageCount(const CLarkspurDoc& doc, const TablePageLayout& layout) {
    // columnsPerPage is at least 1, so the division is defined. With 23 columns to a page, 50
    // columns give 50 / 23 + 1 = 3 pages, and an empty table still gives one page of headings.
    return doc.table.ColumnCount() / layout.columnsPerPage + 1;
}

void DrawTablePage(const CLarkspurDoc& doc, QPainter& painter, const QRect& drawingRect,
                   const TablePageLayout& layout, int page) {
    const int u = layout.unit;
    const int rowHeight = layout.rowHeight;
    const int columnWidth = 40 * u;
    painter.save();
    painter.setFont(PrintFont(painter.device(), layout));
    // Opaque mode puts white behind the text itself, on grey and anchor-coloured boxes too.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    painter.setPen(Qt::black);

    QRect r = drawingRect;
    const QFontMetrics metrics(painter.font(), painter.device());
    painter.drawText(QRect(r.left(), r.top(), r.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(doc.title));
    // Moves only the top edge below the title. The bottom edge stays put, and the page number is
    // placed from it at the end.
    r.setTop(r.top() + layout.dotsPerInchY / 2);

    const CellTable& table = doc.table;
    const std::vector<int> rows = PrintedRows(doc);
    const int printedRows = static_cast<int>(rows.size());
    // Box 0 is the empty corner above the headings, so box k belongs to rows[k - 1].
    for (int k = 0; k <= printedRows; ++k) {
        const QRect box(r.left(), r.top() + k * rowHeight, columnWidth, rowHeight);
        DrawBox(painter, box, &kBoxGrey);
        if (k >= 1)
            painter.drawText(
                QRect(box.left() + 5 * u, box.top() + u, columnWidth, rowHeight),
                Qt::AlignLeft | Qt::AlignTop,
                QString::fromStdString(table.RowHeading(rows[static_cast<std::size_t>(k - 1)])));
    }

    const int c = layout.columnsPerPage;
    // Pages and columns count from 1 here: with 23 to a page, page 2 covers 24 to 46, or fewer if
    // the table ends sooner. Table lookups therefore use j - 1.
    const int first = (page - 1) * c + 1;
    const int last = std::min(page * c, table.ColumnCount());
    const QColor anchor = FromColourRef(doc.anchorColour);
    for (int j = first; j <= last; ++j) {
        // The added 1 skips the heading column drawn above.
        const int x = r.left() + (j - first + 1) * columnWidth;
        for (int k = 0; k <= printedRows; ++k) {
            const QRect box(x, r.top() + k * rowHeight, columnWidth, rowHeight);
            if (k == 0) {
                DrawBox(painter, box, &kBoxGrey);
                continue;
            }
            const int row = rows[static_cast<std::size_t>(k - 1)];
            const bool isAnchor = table.GetAnchor(j - 1, row);
            DrawBox(painter, box, isAnchor ? &anchor : nullptr);
            // The cast drops the fraction, so 99.7 is printed as 99.
            const long value = static_cast<long>(table.GetCellValue(j - 1, row));
            painter.drawText(QRect(box.left(), box.top() + u, columnWidth, rowHeight - u),
                             Qt::AlignHCenter | Qt::AlignTop, QString::number(value));
        }
    }

    painter.drawText(QRect(r.left(), r.bottom() - layout.dotsPerInchY, r.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, QString::number(page));
    painter.restore();
}

static TablePageLayout LayoutOf(const CLarkspurDoc& doc, QPrinter& printer, QRect* drawingRect) {
    const QRect rect = printer.pageRect(QPrinter::DevicePixel).toRect();
    *drawingRect = QRect(0, 0, rect.width(), rect.height());
    return LayoutFor(printer.logicalDpiX(), printer.logicalDpiY(), rect.width(), rect.height(),
                     static_cast<int>(PrintedRows(doc).size()));
}

bool PrintTableTo(const CLarkspurDoc& doc, QPrinter& printer) {
    QRect drawingRect;
    const TablePageLayout layout = LayoutOf(doc, printer, &drawingRect);
    const int pages = TablePageCount(doc, layout);
    int from = printer.fromPage();
    int to = printer.toPage();
    // Qt reports 0 for a range that was not set. For a table of 3 pages, 0 to 0 becomes 1 to 3,
    // and an end of 9 is cut to 3.
    if (from <= 0) from = 1;
    if (to <= 0 || to > pages) to = pages;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    for (int page = from; page <= to; ++page) {
        // The painter's begin has already opened the first page, so a new one is asked for only
        // between pages.
        if (page > from) printer.newPage();
        DrawTablePage(doc, painter, drawingRect, layout, page);
    }
    painter.end();
    return true;
}

void PrintTable(CLarkspurDoc& doc, QWidget* parent) {
    QPrinter& printer = SharedPrinter();
    if (!PrinterUsable(printer)) {
        doc.ui().Message(UiText(kNoDefaultPrinterMessage).toStdString());
        return;
    }
    QRect drawingRect;
    // This count serves the dialog's range. PrintTableTo lays the table out again afterwards,
    // since the user may pick another printer or paper in the dialog.
    const int pages = TablePageCount(doc, LayoutOf(doc, printer, &drawingRect));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, pages);
    printer.setFromTo(1, pages);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintTableTo(doc, printer);
}

void PreviewTable(CLarkspurDoc& doc, QWidget* parent) {
    QPrinter& printer = SharedPrinter();
    if (!PrinterUsable(printer)) {
        doc.ui().Message(UiText(kNoDefaultPrinterMessage).toStdString());
        return;
    }
    // Clears the range an earlier print left on the shared printer; otherwise the preview would be
    // limited to those pages.
    printer.setFromTo(0, 0);
    QPrintPreviewDialog preview(&printer, parent);
    // The preview asks for painting again when its page settings change, and each request goes
    // through the layout anew with the printer it supplies.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&doc](QPrinter* target) { PrintTableTo(doc, *target); });
    preview.exec();
}

}  // namespace larkspur::gui
