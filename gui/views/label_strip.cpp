/*
 * Lays the tiers out as rows from the top of the strip, over white, and places their labels in
 * time through the axis, whose conversion from seconds to pixel columns both kinds of row share.
 * The height calculation and the drawing each derive the row height from a font, so the font
 * measured must match the painter's for the planned rows to fit. Tiers without room for a whole
 * row are dropped from the end. Labels are clipped to the axis, while the separator lines cross
 * the full strip.
 */
#include "gui/views/label_strip.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace larkspur::gui {

namespace {

constexpr int kRowPadding = 6;
constexpr int kTextInset = 2;
const QColor kRowLine(190, 190, 190);
const QColor kNameColour(90, 90, 90);

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void DrawClippedText(QPainter& painter, const QRect& room, const std::string& text,
                     Qt::Alignment alignment) {
    if (room.width() <= 2 * kTextInset || text.empty()) return;
    const QRect inner = room.adjusted(kTextInset, 0, -kTextInset, 0);
    const QString shown =
        painter.fontMetrics().elidedText(Text(text), Qt::ElideRight, inner.width());
    if (!shown.isEmpty()) painter.drawText(inner, alignment | Qt::AlignVCenter, shown);
}

void DrawIntervalRow(QPainter& painter, const TextGridTier& tier, const QRect& row,
                     const LabelStripAxis& axis) {
    const QColor boundary = QColor::fromRgb(kLabelBoundaryRgb);
    for (const TextGridLabel& label : tier.labels) {
        // A boundary at the axis's end is drawn on its last pixel column.
        const int x0 = std::min(axis.XOfSeconds(label.startS), axis.right - 1);
        const int x1 = std::min(axis.XOfSeconds(label.endS), axis.right - 1);
        const QRect cell(x0, row.top(), std::max(0, x1 - x0), row.height());
        // The fill leaves out column x0 and the cell ends before x1, so the shading stays between
        // the two lines: for 10 and 20 it covers columns 11 to 19.
        if (!label.text.empty()) painter.fillRect(cell.adjusted(1, 0, 0, 0), kLabelFillRgb);
        painter.setPen(boundary);
        painter.drawLine(x0, row.top(), x0, row.bottom());
        painter.drawLine(x1, row.top(), x1, row.bottom());
        painter.setPen(Qt::black);
        DrawClippedText(painter, cell, label.text, Qt::AlignHCenter);
    }
}

void DrawPointRow(QPainter& painter, const TextGridTier& tier, const QRect& row,
                  const LabelStripAxis& axis) {
    const QColor boundary = QColor::fromRgb(kLabelBoundaryRgb);
    for (std::size_t k = 0; k < tier.labels.size(); ++k) {
        const int x = axis.XOfSeconds(tier.labels[k].startS);
        // A mark has room up to the next point, or up to the axis's end for the last one. Two
        // points on the same column give a width of -1, for which DrawClippedText draws nothing.
        const int next = k + 1 < tier.labels.size() ? axis.XOfSeconds(tier.labels[k + 1].startS)
                                                    : row.right() + 1;
        painter.setPen(boundary);
        painter.drawLine(x, row.top(), x, row.bottom());
        painter.setPen(Qt::black);
        DrawClippedText(painter, QRect(x + 1, row.top(), next - x - 1, row.height()),
                        tier.labels[k].text, Qt::AlignLeft);
    }
}

// The name only when all of it fits: cut to a letter or two it would name nothing.
void DrawTierName(QPainter& painter, const TextGridTier& tier, const QRect& room) {
    const QRect inner = room.adjusted(kTextInset, 0, -kTextInset, 0);
    const QString name = Text(tier.name);
    if (name.isEmpty() || painter.fontMetrics().horizontalAdvance(name) > inner.width()) return;
    painter.setPen(kNameColour);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, name);
}

}  // namespace

int LabelStripAxis::XOfSeconds(double seconds) const {
    if (!(lengthMs > 0)) return left;
    const double x = left + seconds * 1000.0 / lengthMs * (right - left);
    // The clamp comes before the cast because converting a double outside int's range is
    // undefined. With left 50, right 250 and 2000 ms, 0.5 s gives column 100.
    return static_cast<int>(std::floor(std::clamp(x, -1e6, 1e6)));
}

int LabelRowHeight(const QFont& font) {
    return QFontMetrics(font).height() + kRowPadding;
}

int LabelStripHeight(const TextGrid& grid, const QFont& font, int availableHeight) {
    const int row = LabelRowHeight(font);
    // Half the height, less one pixel for the strip's top line, is divided into whole rows: 200
    // pixels and 20-pixel rows give 99 / 20 = 4, and so a strip 81 pixels high.
    const int fitting = std::max(0, availableHeight / 2 - 1) / row;
    const int rows = std::min(static_cast<int>(grid.tiers.size()), fitting);
    return rows > 0 ? rows * row + 1 : 0;
}

void DrawLabelStrip(QPainter& painter, const TextGrid& grid, const PlotRect& strip,
                    const LabelStripAxis& axis) {
    if (strip.Height() <= 0 || strip.Width() <= 0) return;
    painter.save();
    painter.setClipRect(strip.ToQRect());
    painter.fillRect(strip.ToQRect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawLine(strip.left, strip.top, strip.right - 1, strip.top);
    const int rowHeight = LabelRowHeight(painter.font());
    int top = strip.top + 1;
    for (const TextGridTier& tier : grid.tiers) {
        // The bottom edge is exclusive, so a row that ends exactly on it still fits.
        if (top + rowHeight > strip.bottom) break;
        const QRect row(axis.left, top, axis.right - axis.left, rowHeight - 1);
        painter.save();
        // The clip is one column wider than the row because a point at the recording's end maps to
        // axis.right itself. Intersecting keeps that column from reaching past the strip.
        painter.setClipRect(row.adjusted(0, 0, 1, 0), Qt::IntersectClip);
        if (tier.kind == TierKind::Interval) {
            DrawIntervalRow(painter, tier, row, axis);
        } else {
            DrawPointRow(painter, tier, row, axis);
        }
        // The row's clip has to go before the name is drawn, since the name lies left of the axis
        // and would be cut away.
        painter.restore();
        DrawTierName(painter, tier, QRect(strip.left, top, axis.left - strip.left, rowHeight - 1));
        painter.setPen(kRowLine);
        painter.drawLine(strip.left, top + rowHeight - 1, strip.right - 1, top + rowHeight - 1);
        top += rowHeight;
    }
    painter.restore();
}

}  // namespace larkspur::gui
