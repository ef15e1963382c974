#include "gui/views/plot_drawing.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace larkspur::gui {

namespace {

int Trunc(double v) {
    return static_cast<int>(v);
}

// One stroke per column of the picture: its pixel columns and the pixel rows of every level.
struct ColumnGeometry {
    int penWidth = 1;
    double xScale = 0;
    double yScale = 0;
    int base = 0;  // bottom - 2 * pw: where every column starts

    int StrokeLeft(int left, int column) const {
        return left + 2 * penWidth + Trunc(column * xScale) - penWidth / 2;
    }
    int RowEnd(int row) const { return base - Trunc(row * yScale); }
};

ColumnGeometry GeometryOf(const PlotRect& r, int rows, int columns) {
    ColumnGeometry g;
    g.xScale = static_cast<double>(r.Width()) / columns;
    g.yScale = static_cast<double>(r.Height()) / rows;
    g.penWidth = std::max(1, Trunc(g.xScale));
    g.base = r.bottom - 2 * g.penWidth;
    return g;
}

// The 256 greys, made once per picture.
std::array<QRgb, 256> GreyPens() {
    std::array<QRgb, 256> pens{};
    for (int g = 0; g < 256; ++g) pens[static_cast<std::size_t>(g)] = qRgb(g, g, g);
    return pens;
}

// An ellipse in the box [x, x + size) x [y, y + size): Qt's outline covers the box's right
// and bottom edges, which the box of a dot leaves out.
void DrawDot(QPainter& painter, int x, int y, int size) {
    painter.drawEllipse(QRect(x, y, size - 1, size - 1));
}

// Fills rows yTop ... yBottom (inclusive) of a stroke `width` pixels wide starting at x0.
void FillStroke(uchar* bits, qsizetype bytesPerLine, int x0, int width, int yTop, int yBottom,
                QRgb colour) {
    for (int y = yTop; y <= yBottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits + y * bytesPerLine) + x0;
        for (int k = 0; k < width; ++k) line[k] = colour;
    }
}

// trunc(255 - level * levelScale) held to 0 ... 255.
inline int PenIndex(double level, double levelScale) {
    const double index = 255.0 - level * levelScale;
    if (!(index > 0)) return 0;
    return index >= 255.0 ? 255 : static_cast<int>(index);
}

}  // namespace

int GreyIndex(double level, double dynamicRangeDb) {
    return PenIndex(level, 255.0 / dynamicRangeDb);
}

void DrawSpectrogramColumns(QPainter& painter, std::span<const double> levels, const PlotRect& r,
                            int rows, int columns, double dynamicRangeDb, int /*scale*/) {
    if (rows <= 0 || columns <= 0 || !(dynamicRangeDb > 0) || r.Width() <= 0 || r.Height() <= 0)
        return;
    if (levels.size() < static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)) return;
    const ColumnGeometry g = GeometryOf(r, rows, columns);
    // The strokes are composed in an image of their bounding box, transparent where no stroke
    // falls, and the image is drawn at once: one drawing call instead of one per cell.
    const int boxLeft = g.StrokeLeft(r.left, 0);
    const int boxRight = g.StrokeLeft(r.left, columns - 1) + g.penWidth;  // exclusive
    const int boxTop = g.RowEnd(rows - 1) + 1;
    const int boxBottom = g.base;  // inclusive
    if (boxRight <= boxLeft || boxBottom < boxTop) return;
    QImage image(boxRight - boxLeft, boxBottom - boxTop + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const std::array<QRgb, 256> pens = GreyPens();
    const double levelScale = 255.0 / dynamicRangeDb;
    uchar* bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    for (int c = 0; c < columns; ++c) {
        const double* column = levels.data() + static_cast<std::size_t>(c) * rows;
        const int x0 = g.StrokeLeft(r.left, c) - boxLeft;
        int previousEnd = g.base;
        for (int row = 1; row < rows; ++row) {
            const int end = g.RowEnd(row);
            if (end < previousEnd) {
                const QRgb pen = pens[static_cast<std::size_t>(PenIndex(column[row], levelScale))];
                FillStroke(bits, bytesPerLine, x0, g.penWidth, end + 1 - boxTop,
                           previousEnd - boxTop, pen);
            }
            previousEnd = end;
        }
    }
    painter.drawImage(QPoint(boxLeft, boxTop), image);
}

void DrawFormantDots(QPainter& painter, std::span<const FormantColumn> formants, const PlotRect& r,
                     int /*rows*/, int /*columns*/, double maximumHz, int columnCount,
                     int dotScale) {
    if (columnCount <= 0 || !(maximumHz > 0)) return;
    painter.save();
    // Outline and fill both red: the dots matter most on the darkest bands of the picture,
    // where an outline in any other colour would hide the red.
    painter.setPen(QPen(kFormantDotColour, 1));
    painter.setBrush(kFormantDotColour);
    const double xScale = static_cast<double>(r.Width()) / columnCount;
    const double yScale = r.Height() / maximumHz;
    const int size = 4 * dotScale;
    const int count = std::min<int>(columnCount, static_cast<int>(formants.size()));
    for (int c = 0; c < count; ++c) {
        const int x = r.left + Trunc(c * xScale);
        for (const std::int16_t f : formants[static_cast<std::size_t>(c)]) {
            if (f <= 50) continue;
            const int y = r.bottom - Trunc(f * yScale);
            if (r.top < y && y < r.bottom) DrawDot(painter, x, y, size);
        }
    }
    painter.restore();
}

void DrawPitchDots(QPainter& painter, std::span<const double> pitch, double valueCount,
                   double first, double end, const PitchDotBand& band, int dotScale,
                   const QColor& colour) {
    if (!(band.upperHz > band.lowerHz) || !(end > first)) return;
    painter.save();
    painter.setBrush(colour);
    const double yScale = band.height / (band.upperHz - band.lowerHz);
    const double xScale = band.width / (end - first);
    const int size = 4 * dotScale;
    const int firstIndex = Trunc(first);
    const int endIndex = Trunc(end);
    const double available = std::min(valueCount, static_cast<double>(pitch.size()));
    for (int i = firstIndex; i < endIndex; ++i) {
        const int k = i - firstIndex;
        const int x = band.xOrigin + Trunc(k * xScale);
        const double value = (i >= 0 && i < available) ? pitch[static_cast<std::size_t>(i)] : 0.0;
        if (!(band.lowerHz < value && value < band.upperHz)) continue;
        const int y = band.yOrigin - Trunc((value - band.lowerHz) * yScale);
        DrawDot(painter, x, y, size);
    }
    painter.restore();
}

}  // namespace larkspur::gui
