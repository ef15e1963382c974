/*
 * Lays out a printed page and runs the dialogs that lead to printing or previewing it. Both dialog
 * functions end with a message when the shared printer is not usable; otherwise they hand a
 * printer to the caller's callback, which does the drawing. PreparePrintPage serves such drawing:
 * it works in the device's pixels and returns the rectangle and scale for the rest of the page.
 */
#include "gui/views/print_page.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "document/user_interaction.h"
#include "gui/base/ui_text.h"
#include "gui/editor/table_printer.h"
#include "gui/views/plot_text.h"

namespace larkspur::gui {

namespace {
constexpr double kCentimetresPerInch = 2.5;
}

PrintPage PreparePrintPage(QPainter& painter, const QString& title, double width, double height,
                           bool inches, bool frame) {
    const double dpiX = painter.device()->logicalDpiX();
    const double dpiY = painter.device()->logicalDpiY();
    PrintPage page;
    // At 300 dpi this is 2.5, cut to 2; at 96 dpi it is 0.8, cut to 0, and the fallback of 3
    // applies.
    page.scale = static_cast<int>(dpiX / 360.0 * 3.0);
    if (page.scale == 0) page.scale = 3;
    // A width of 10 cm becomes 4 inches, so at 300 dpi the rectangle runs from 300 to 1500.
    const double w = inches ? width : width / kCentimetresPerInch;
    const double h = inches ? height : height / kCentimetresPerInch;
    page.rect.left = static_cast<int>(dpiX);
    page.rect.top = static_cast<int>(dpiY);
    page.rect.right = static_cast<int>(dpiX + w * dpiX);
    page.rect.bottom = static_cast<int>(dpiY + h * dpiY);
    if (frame) {
        painter.save();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(page.rect.left, page.rect.top, page.rect.Width() - 1,
                         page.rect.Height() - 1);
        painter.restore();
    }
    painter.save();
    // Measured before the bold font is set, so the title's size follows the font the caller left
    // in the painter.
    const int titleHeight = GetTextSize(painter, QStringLiteral("X")).height();
    painter.setFont(PlotFont(titleHeight, kTitleFontWeight));
    const QSize size = GetTextSize(painter, title);
    const int x = page.rect.left + (page.rect.Width() - size.width()) / 2;
    DrawTextAt(painter, x, static_cast<int>(page.rect.top - dpiY / 2), title);
    painter.restore();
    return page;
}

void PrintOnePage(QWidget* parent, UserInteraction& ui, const OnePagePrint& print) {
    QPrinter& printer = SharedPrinter();
    if (!PrinterUsable(printer)) {
        ui.Message(UiText(kNoDefaultPrinterMessage).toStdString());
        return;
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, 1);
    printer.setFromTo(1, 1);
    if (dialog.exec() != QDialog::Accepted) return;
    print(printer);
}

void PreviewOnePage(QWidget* parent, UserInteraction& ui, const OnePagePrint& print) {
    QPrinter& printer = SharedPrinter();
    if (!PrinterUsable(printer)) {
        ui.Message(UiText(kNoDefaultPrinterMessage).toStdString());
        return;
    }
    // In Qt 0 to 0 means no page range; this clears the 1 to 1 that PrintOnePage sets on the
    // shared printer.
    printer.setFromTo(0, 0);
    QPrintPreviewDialog preview(&printer, parent);
    // Qt can ask for the page again while the preview is open, so print must draw it whole on each
    // call. Capturing it by reference works because exec() returns only after the dialog closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&print](QPrinter* target) { print(*target); });
    preview.exec();
}

}  // namespace larkspur::gui
