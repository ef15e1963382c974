#pragma once
// The layout of a printed analysis picture: the plot rectangle one inch in from the left and
// top edges of the page, its size in inches or centimetres, a bold title half an inch above it
// and the unit of margins and dot sizes for the printer's resolution.

#include <QString>
#include <functional>

#include "gui/views/plot_rect.h"

class QPainter;
class QPrinter;
class QWidget;

namespace larkspur {
class UserInteraction;
}

namespace larkspur::gui {

struct PrintPage {
    PlotRect rect;
    int scale = 3;
};

// scale = trunc(dpiX / 360 * 3), 3 when that is 0. Centimetres are 2.5 to the inch. With
// `frame` the rectangle is outlined. The title is drawn in bold "Arial" of the height of "X"
// in the painter's current font, centred over the rectangle at trunc(top - dpiY / 2).
PrintPage PreparePrintPage(QPainter& painter, const QString& title, double width, double height,
                           bool inches, bool frame);

// Prints one page onto the printer; false when it cannot be opened.
using OnePagePrint = std::function<bool(QPrinter& printer)>;

// "Print...": the print dialog for one page on the shared printer, then the page. Without a
// usable printer the message that asks for one is shown instead.
void PrintOnePage(QWidget* parent, UserInteraction& ui, const OnePagePrint& print);

// "Print Preview": the preview of the one page on the shared printer.
void PreviewOnePage(QWidget* parent, UserInteraction& ui, const OnePagePrint& print);

}  // namespace larkspur::gui
