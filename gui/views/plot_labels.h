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

// One set for all the labels of a picture that could meet (the grids of the spectrogram and
// of the pitch band beside each other).
class PlotLabels {
  public:
    // For labels drawn through this painter (its device is the picture).
    explicit PlotLabels(const QPainter& painter);

    // Draws the text in the painter's current font with its cell's top-left corner at (x, y)
    // when it fits; false when it was left out.
    bool Draw(QPainter& painter, int x, int y, const QString& text);
    // The picture's area in the painter's coordinates.
    const QRect& Picture() const { return picture_; }

  private:
    // Whether a text whose ink covers the cell would be drawn, kept `gap` pixels from the
    // others on either side.
    bool Fits(const QRect& cell, int gap) const;

    QRect picture_;
    std::vector<QRect> placed_;
};

}  // namespace larkspur::gui
