#pragma once
// The labels of a plot's axes, placed one after another: a label that would reach past the
// picture, or come closer to a label already placed than the width of a space (one pixel
// above or below), is left out, so
// that every label drawn can be read whole. The grid lines themselves are not affected.

#include <QRect>
#include <QString>
#include <vector>

class QPainter;

namespace larkspur::gui {

class PlotLabels {
  public:
    // For labels in the painter's current font on its device.
    explicit PlotLabels(const QPainter& painter);

    // Draws the text with its cell's top-left corner at (x, y) when it fits; false when it was
    // left out.
    bool Draw(QPainter& painter, int x, int y, const QString& text);
    // The picture's area in the painter's coordinates.
    const QRect& Picture() const { return picture_; }
    // Whether a text whose ink covers the cell would be drawn.
    bool Fits(const QRect& cell) const;
    // The ink of the text drawn with its cell's top-left corner at (x, y).
    QRect CellOf(const QPainter& painter, int x, int y, const QString& text) const;

  private:
    QRect picture_;
    int gap_ = 0;
    std::vector<QRect> placed_;
};

}  // namespace larkspur::gui
