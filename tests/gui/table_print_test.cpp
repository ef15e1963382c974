// Printing the table to PDF: the number of pages, what each page holds (title, all 48 symbols,
// values cut toward zero, page numbers), the anchor fill, and the print preview with the PDF
// printer standing in for a missing default printer.

#include <QDir>
#include <QImage>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <vector>

#include "document/larkspur_doc.h"
#include "editing/cell_ops.h"
#include "editing/table_build.h"
#include "grid_test_support.h"
#include "gui/base/command_ids.h"
#include "gui/editor/larkspur_view.h"
#include "gui/editor/table_printer.h"
#include "tool_output.h"

using namespace larkspur;
using namespace larkspur::gui;
using namespace larkspur::gui::testing;

namespace {

// Returns -1 when pdfinfo prints no "Pages:" line, so a PDF that is absent or unreadable fails the
// comparison with an expected count. mid(6) drops the six characters of "Pages:".
int PdfPages(const QString& path) {
    const QString info = test::ToolOutput("pdfinfo", {path});
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

// The same number as first and last page limits the text to one page, and "-" sends it to standard
// output. With -layout the text keeps its arrangement on the page, which is why tests may take the
// last word as the lowest one and compare positions in the string as an order from top to bottom.
QString PageText(const QString& path, int page) {
    return test::ToolOutput("pdftotext", {"-layout", "-f", QString::number(page), "-l",
                                          QString::number(page), path, "-"});
}

struct WordBox {
    QString text;
    QRectF box;  // points, from the page's top left
};

// The words of a page with their boxes, as pdftotext -bbox places them, and the page's size.
std::vector<WordBox> PageWords(const QString& path, int page, QSizeF* pageSize) {
    // The page size is written to pageSize if the page line is found and is otherwise left as the
    // caller had it. In the word pattern, groups 1 to 4 are the left, top, right and bottom edges
    // and group 5 is the text, so the first two make the top left corner of the box and the next
    // two its bottom right.
    const QString html = test::ToolOutput("pdftotext", {"-bbox", "-f", QString::number(page), "-l",
                                                        QString::number(page), path, "-"});
    const QRegularExpression pageLine("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\"");
    const QRegularExpressionMatch size = pageLine.match(html);
    if (size.hasMatch())
        *pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    const QString number = "\"([0-9.]+)\"";
    const QRegularExpression wordLine("<word xMin=" + number + " yMin=" + number +
                                      " xMax=" + number + " yMax=" + number + ">([^<]*)</word>");
    std::vector<WordBox> words;
    for (auto it = wordLine.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back(
            {m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// The column count and the file length are set together, length = columns * interval, before
// BuildDefaultTable runs, so that the table is built for the wanted width and the two agree.
void MakeTable(CLarkspurDoc& doc, int columns) {
    doc.currentChannel.columnCount = columns;
    doc.currentChannel.fileLengthMs = columns * doc.currentChannel.intervalMs;
    doc.title = "vowel table";
    BuildDefaultTable(doc);
    FinishTable(doc);
}

// Tests that compute in printer pixels rely on this setup. Letter paper is 8.5 inches or 5100
// pixels wide at 600 dpi; two margins of 5 mm take about 236, leaving some 4860. With columns of
// 200 pixels that is 4860 / 200 - 1 = 23 data columns on a page.
void SetUp600Dpi(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
}

// Asks the same layout function the printing code offers, with the printer's current resolution
// and printable width, so it has to be called after the resolution, paper and margins are set.
int ColumnsPerPage(QPrinter& printer) {
    const int width = printer.pageRect(QPrinter::DevicePixel).toRect().width();
    return LayoutFor(printer.logicalDpiX(), printer.logicalDpiY(), width).columnsPerPage;
}

}  // namespace

// Most tests here print a document to a PDF in the temporary folder and then read that file back
// with the pdf command line tools, so what is checked is the finished page and not the drawing
// calls. The first two check the layout arithmetic without a printer.
class TablePrintTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

  private slots:
    void unitsFollowTheResolution() {
        // The unit is the resolution divided by 120, here 600 / 120 = 5. A row is 20 units high
        // and a column 40 wide. One column's width goes to the symbols at the left, so 4800 / 200
        // = 24 leaves 23 for data.
        const TablePageLayout at600 = LayoutFor(600, 600, 4800);
        QCOMPARE(at600.unit, 5);  // rows 100 and columns 200 pixels
        QCOMPARE(at600.columnsPerPage, 4800 / 200 - 1);
        // A unit of 0 would give cells without any size, so a low resolution such as a screen's
        // still gets 3.
        QCOMPARE(LayoutFor(96, 96, 800).unit, 3);  // 96 / 120 truncates to 0
        QCOMPARE(LayoutFor(1200, 1200, 9600).unit, 10);
        CLarkspurDoc doc;
        MakeTable(doc, 46);
        // An exact multiple gets one page more than its columns need: 46 / 23 = 2 full pages and a
        // third without data columns. The wide table test below prints such a case.
        QCOMPARE(TablePageCount(doc, LayoutFor(600, 600, 4800)), 3);  // 46 = 2 * 23
    }

    // Rows of 20u unless voice-quality rows are printed and the page cannot hold them all
    // between the title's half inch and the page number's inch.
    void rowsAreLowerOnlyWhereVoiceQualityRowsWouldNotFit() {
        // The classic rows keep their full height even where they do not fit: 49 rows of 100,
        // headings included, are 4900 pixels, more than the 4100 left of 5000. A height of 0 in
        // the next line sets no limit, and 9000 leaves 8100, enough for 59 rows of 100.
        QCOMPARE(LayoutFor(600, 600, 4800, 5000, kClassicParameterCount).rowHeight, 100);
        QCOMPARE(LayoutFor(600, 600, 4800, 0, kParameterCount).rowHeight, 100);
        QCOMPARE(LayoutFor(600, 600, 4800, 9000, kParameterCount).rowHeight, 100);
        const TablePageLayout lower = LayoutFor(600, 600, 4800, 5000, kParameterCount);
        QVERIFY(lower.rowHeight < 100);
        // The height must be the largest whole number that fits. With 58 parameters and the
        // heading row, 4100 / 59 gives 69: 59 * 69 = 4071 fits, while 59 * 70 = 4130 does not.
        QVERIFY((kParameterCount + 1) * lower.rowHeight <= 5000 - 300 - 600);
        QVERIFY((kParameterCount + 1) * (lower.rowHeight + 1) > 5000 - 300 - 600);
        // The lower rows leave the unit alone, and with it the column width, so the number of
        // columns on a page does not depend on which rows are shown.
        QCOMPARE(lower.unit, 5);
        QCOMPARE(lower.columnsPerPage, 4800 / 200 - 1);
    }

    void aShortTablePrintsOnOnePage() {
        CLarkspurDoc doc;
        MakeTable(doc, 20);
        // The fraction tells cutting from rounding: 133.6 must print as 133, and rounding would
        // give 134. The check for 134 below searches the whole page as a substring, so no other
        // printed value may contain those digits.
        doc.table.SetCellValue(0, kF1, 133.6);
        doc.table.SetCellValue(1, kF1, 777);
        QPrinter printer(QPrinter::HighResolution);
        const QString path = dir_.filePath("short.pdf");
        SetUp600Dpi(printer, path);
        // Guards the assumption of the test: if the setup left room for fewer columns, the 20 of
        // this table could spill onto a second page.
        QVERIFY(ColumnsPerPage(printer) > 21);
        QVERIFY(PrintTableTo(doc, printer));
        QCOMPARE(PdfPages(path), 1);
        const QString text = PageText(path, 1);
        QVERIFY(text.contains("vowel table"));
        // All 48 symbols, hidden parameters included.
        for (const char* symbol : {"f0", "f8", "oq", "gain", "b1f", "skew"})
            QVERIFY2(text.contains(QRegularExpression(QString("\\b%1\\b").arg(symbol))), symbol);
        QVERIFY(text.contains(QRegularExpression("\\b133\\b")));
        QVERIFY(!text.contains("134"));
        QVERIFY(text.contains("777"));
        // The page number is the last text of the page.
        QCOMPARE(text.trimmed().split(QRegularExpression("\\s+")).last(), QString("1"));
    }

    // The page lists every classic row and, after them, only the voice-quality rows shown.
    void shownVoiceQualityRowsArePrintedAfterTheClassicOnes() {
        CLarkspurDoc doc;
        MakeTable(doc, 20);
        doc.currentChannel.parameters[kDi].shown = true;
        doc.table.SetCellValue(2, kDi, 37);
        QPrinter printer(QPrinter::HighResolution);
        const QString path = dir_.filePath("voice.pdf");
        SetUp600Dpi(printer, path);
        QVERIFY(PrintTableTo(doc, printer));
        QCOMPARE(PdfPages(path), 1);
        const QString text = PageText(path, 1);
        for (const char* symbol : {"gain", "di", "37"})
            QVERIFY2(text.contains(QRegularExpression(QString("\\b%1\\b").arg(symbol))), symbol);
        // Searched as whole words, because symbols as short as these could turn up inside other
        // text. A row that is not shown must leave no symbol on the page.
        for (const char* symbol : {"ss", "sq", "ftp", "db1"})
            QVERIFY2(!text.contains(QRegularExpression(QString("\\b%1\\b").arg(symbol))), symbol);
        QVERIFY(text.indexOf(QRegularExpression("\\bdi\\b")) > text.indexOf("gain"));
    }

    // With every voice-quality row shown the page holds 58 rows: on Letter and A4 paper, with
    // narrow and wide margins, every row lies on the page above its page number, one row under
    // the other.
    void everyShownRowFitsAboveThePageNumber() {
        CLarkspurDoc doc;
        MakeTable(doc, 10);
        for (int row = kClassicParameterCount; row < kParameterCount; ++row)
            doc.currentChannel.parameters[static_cast<std::size_t>(row)].shown = true;
        struct Paper {
            QPageSize::PageSizeId size;
            double marginMm;
        };
        // Each pass uses a new printer and overwrites the same file. The paper and margins set
        // after SetUp600Dpi replace its Letter and 5 mm, while its resolution of 600 dpi stays.
        for (const Paper paper : {Paper{QPageSize::Letter, 5}, Paper{QPageSize::Letter, 15},
                                  Paper{QPageSize::A4, 15}, Paper{QPageSize::A4, 25}}) {
            const QString path = dir_.filePath("all_rows.pdf");
            QPrinter printer(QPrinter::HighResolution);
            SetUp600Dpi(printer, path);
            printer.setPageSize(QPageSize(paper.size));
            printer.setPageMargins(
                QMarginsF(paper.marginMm, paper.marginMm, paper.marginMm, paper.marginMm),
                QPageLayout::Millimeter);
            QVERIFY(PrintTableTo(doc, printer));
            QCOMPARE(PdfPages(path), 1);
            QSizeF page;
            const std::vector<WordBox> words = PageWords(path, 1, &page);
            QVERIFY(!words.empty());
            // The page number is the lowest word of the page.
            const WordBox& number = *std::max_element(
                words.begin(), words.end(),
                [](const WordBox& a, const WordBox& b) { return a.box.top() < b.box.top(); });
            QCOMPARE(number.text, QString("1"));
            // Margins are in millimetres and word boxes in points, 72 to the inch: 15 mm / 25.4 *
            // 72 is about 42.5 points. On Letter, 792 points high, the number must end by 792 -
            // 42.5 + 1 = 750.5, where the 1 allows for rounding.
            const double bottomMargin = paper.marginMm / 25.4 * 72;
            QVERIFY2(number.box.bottom() <= page.height() - bottomMargin + 1,
                     qPrintable(QString::number(number.box.bottom())));
            // The symbols, in table order, each below the one before and above the number.
            double above = 0;
            int found = 0;
            for (int row = 0; row < kParameterCount; ++row) {
                const QString symbol = QString::fromStdString(doc.table.RowHeading(row));
                // Words starting more than 200 points right of the page's first word are passed
                // over, so text far to the right cannot be taken for a row's symbol.
                const auto at = std::find_if(words.begin(), words.end(), [&](const WordBox& w) {
                    return w.text == symbol && w.box.left() < words.front().box.right() + 200;
                });
                QVERIFY2(at != words.end(), qPrintable(symbol));
                // Half a point of overlap with the row above is allowed, since word boxes come
                // from font metrics and need not match the row edges.
                QVERIFY2(at->box.top() >= above - 0.5, qPrintable(symbol));
                QVERIFY2(at->box.bottom() <= number.box.top(), qPrintable(symbol));
                above = at->box.bottom();
                ++found;
            }
            QCOMPARE(found, kParameterCount);
        }
    }

    void wideTablesSpreadOverPagesAndAnchorsAreFilled() {
        CLarkspurDoc doc;
        QPrinter printer(QPrinter::HighResolution);
        const QString path = dir_.filePath("wide.pdf");
        SetUp600Dpi(printer, path);
        const int perPage = ColumnsPerPage(printer);
        // An exact multiple: the last page has headings, symbols and its number only.
        MakeTable(doc, 2 * perPage);
        // Page 1 holds the columns 0 to perPage - 1, so index perPage opens page 2. With 23
        // columns on a page that is column 23.
        doc.table.SetCellValue(perPage, kAv, 42);  // first data column of page 2
        SetAnchor(doc, perPage, kAv, true);
        QVERIFY(PrintTableTo(doc, printer));
        QCOMPARE(PdfPages(path), 3);
        QVERIFY(PageText(path, 2).contains("42"));
        const QString last = PageText(path, 3);
        QVERIFY(last.contains("gain"));
        QVERIFY(!last.contains(QRegularExpression("\\b500\\b")));  // no f1 values
        QCOMPARE(last.trimmed().split(QRegularExpression("\\s+")).last(), QString("3"));
        QCOMPARE(PageText(path, 2).trimmed().split(QRegularExpression("\\s+")).last(),
                 QString("2"));

        // The anchor box on page 2 is filled red; its neighbour in the row is not.
        test::ToolOutput("pdftoppm",
                         {"-r", "120", "-f", "2", "-l", "2", "-png", path, dir_.filePath("page")});
        // pdftoppm adds the page number to the given name, padded to the digits of the document's
        // page count. With 3 pages that is "page-2"; from 10 pages on it would be "page-02".
        QImage image(dir_.filePath("page-2.png"));
        QVERIFY(!image.isNull());
        const double scale = 120.0 / 600.0;
        const QPointF origin = printer.pageRect(QPrinter::DevicePixel).topLeft();
        const int u = 5;
        // Box column 0 holds the symbols and box row 0 the column headings, so a parameter's row
        // is its index plus 1 and page 2's first data column is 1. The 600 / 2 is the title's half
        // inch. For box (1, 1) with a 118 pixel margin, x = 118 + 200 + 180 = 498 and y = 118 +
        // 300 + 100 + 90 = 608, which is image pixel (99, 121) after scaling by 0.2.
        auto pixelInBox = [&](int boxColumn, int boxRow) {
            // Near the box's right and bottom edges, clear of its text and frame.
            const double x = origin.x() + boxColumn * 40 * u + 36 * u;
            const double y = origin.y() + 600 / 2 + boxRow * 20 * u + 18 * u;
            return image.pixelColor(int(x * scale), int(y * scale));
        };
        const QColor anchorBox = pixelInBox(1, kAv + 1);
        QVERIFY2(anchorBox.red() > 200 && anchorBox.green() < 60 && anchorBox.blue() < 60,
                 qPrintable(anchorBox.name()));
        QCOMPARE(pixelInBox(2, kAv + 1), QColor(Qt::white));
        const QColor heading = pixelInBox(0, kAv + 1);
        QCOMPARE(heading, QColor(200, 200, 200));
    }

    void printCommandPrintsThroughThePrintDialog() {
        CLarkspurDoc doc;
        SilentInteraction ui;
        doc.SetUserInteraction(&ui);
        CLarkspurView view(doc);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        doc.title = "printed";
        const QString path = dir_.filePath("command.pdf");
        QPrinter printer(QPrinter::HighResolution);
        SetUp600Dpi(printer, path);
        // The print command now uses this printer, so its output goes to the test's own PDF. The
        // printer is a local variable, and the pointer is taken back after the command so that
        // later tests do not reach it.
        UseSharedPrinter(&printer);
        int maxPage = -1;
        // Has to be set before the command, which blocks while the dialog is open. maxPage stays
        // -1 if the window that appears is not a print dialog, and the comparison below then
        // fails.
        OnNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QPrintDialog*>(w);
            if (!dialog) return;
            maxPage = dialog->maxPage();
            dialog->accept();
        });
        QVERIFY(view.HandleCommand(cmd::kFilePrint));
        UseSharedPrinter(nullptr);
        QVERIFY(ui.messages.empty());
        QCOMPARE(maxPage, 1);
        QCOMPARE(PdfPages(path), 1);
        QVERIFY(PageText(path, 1).contains("printed"));
    }

    void previewUsesThePdfPrinterWhenNoneIsInstalled() {
        CLarkspurDoc doc;
        SilentInteraction ui;
        doc.SetUserInteraction(&ui);
        CLarkspurView view(doc);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        int pages = -1;
        OnNextModal([&](QWidget* w) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(w);
            if (!preview) return;
            if (auto* widget = preview->findChild<QPrintPreviewWidget*>()) {
                // updatePreview generates the pages at once, so pageCount reads a finished
                // preview. The dialog is then rejected, which lets HandleCommand return.
                widget->updatePreview();
                pages = widget->pageCount();
            }
            preview->reject();
        });
        QVERIFY(view.HandleCommand(cmd::kFilePrintPreview));
        QVERIFY(ui.messages.empty());
        QCOMPARE(pages, 1);
    }
};

QTEST_MAIN(TablePrintTest)
#include "table_print_test.moc"
