/*
 * Makes the plots' fonts and measures and draws their text, taking metrics for the painter's own
 * device so that measured and drawn sizes agree on a screen or a printer.
 */
#include "gui/views/plot_text.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace larkspur::gui {

QFont PlotFont(int pixelHeight, int weight) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, pixelHeight));
    font.setWeight(weight >= kTitleFontWeight ? QFont::Bold : QFont::Normal);
    return font;
}

QFont PrinterTextFont(const QPaintDevice& device) {
    // Twelve points at 72 to the inch, in device pixels: 600 dpi gives 100.
    return PlotFont(device.logicalDpiY() * 12 / 72, kLabelFontWeight);
}

QSize GetTextSize(const QPainter& painter, const QString& text) {
    const QFontMetrics metrics(painter.font(), painter.device());
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

int ThreeQuartersOfDigitHeight(const QPainter& painter) {
    return GetTextSize(painter, QStringLiteral("0")).height() * 3 / 4;
}

void DrawTextAt(QPainter& painter, int x, int y, const QString& text) {
    const QFontMetrics metrics(painter.font(), painter.device());
    painter.save();
    painter.setPen(QPen(Qt::black));
    // drawText expects the baseline, so the ascent is added to make y the top of the text.
    painter.drawText(x, y + metrics.ascent(), text);
    painter.restore();
}

}  // namespace larkspur::gui
