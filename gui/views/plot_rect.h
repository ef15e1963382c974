#pragma once
// A rectangle as the plots use it: left, top, right and bottom edges in device units, with the
// right and bottom edges outside the rectangle, as the integer geometry of the plots counts.

#include <QRect>

namespace larkspur::gui {

struct PlotRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    static PlotRect From(const QRect& r) {
        return PlotRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    bool operator==(const PlotRect&) const = default;
};

}  // namespace larkspur::gui
