#include "gui/views/plot_labels.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include "gui/views/plot_text.h"

namespace larkspur::gui {

namespace {

// The device's area in the painter's coordinates.
QRect PictureOf(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    if (device == nullptr) return {};
    const QRect deviceRect(0, 0, device->width(), device->height());
    return painter.combinedTransform().inverted().mapRect(deviceRect);
}

}  // namespace

PlotLabels::PlotLabels(const QPainter& painter) : picture_(PictureOf(painter)) {}

bool PlotLabels::Fits(const QRect& cell, int gap) const {
    if (!picture_.contains(cell)) return false;
    const QRect spaced = cell.adjusted(-gap, -1, gap, 1);
    for (const QRect& other : placed_)
        if (spaced.intersects(other)) return false;
    return true;
}

bool PlotLabels::Draw(QPainter& painter, int x, int y, const QString& text) {
    // The ink of the text, not its line: the room below the digits that the line keeps for
    // descenders may reach past the picture without cutting anything.
    const QFontMetrics metrics(painter.font(), painter.device());
    const QRect cell = metrics.tightBoundingRect(text).translated(x, y + metrics.ascent());
    if (!Fits(cell, metrics.horizontalAdvance(QLatin1Char(' ')))) return false;
    placed_.push_back(cell);
    DrawTextAt(painter, x, y, text);
    return true;
}

}  // namespace larkspur::gui
