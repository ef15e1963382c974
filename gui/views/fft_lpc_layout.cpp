/*
 * Works out the plot rectangles for a window, a bitmap and a printed page. The last two set the
 * plot area and let SplitIntoHalves derive the halves from it, while the window computes its own
 * halves. Callers must pass a rectangle larger than the margins taken off it, or widths turn
 * negative.
 */
#include "gui/views/fft_lpc_layout.h"

namespace larkspur::gui {

void SplitIntoHalves(ComparisonLayout& layout, int gap) {
    const PlotBox& a = layout.area;
    // Integer division keeps both halves equally wide: 101 pixels with a gap of 20 give 40 each,
    // and the odd pixel stays unused at the right.
    const int half = (a.right - a.left - gap) / 2;
    layout.leftHalf = {a.left, a.top, a.left + half, a.bottom};
    layout.rightHalf = {a.left + half + gap, a.top, a.left + gap + 2 * half, a.bottom};
}

ComparisonLayout ScreenComparisonLayout(const PlotBox& client) {
    ComparisonLayout layout;
    layout.area = {client.left + 20, client.top + 60, client.right - 5, client.bottom - 25};
    // The halves are measured from the right edge of the client area, not of the plot area.
    const int half = (client.right - (client.left + 20) - 20) / 2;
    // In a client 500 pixels wide the halves span 20 to 250 and 270 to 500, while the area ends at
    // 495.
    layout.leftHalf = {client.left + 20, client.top + 60, client.left + 20 + half,
                       client.bottom - 25};
    layout.rightHalf = {client.left + 40 + half, client.top + 60, client.left + 40 + 2 * half,
                        client.bottom - 25};
    layout.points = client.right - client.left - 20;
    return layout;
}

ComparisonLayout BitmapComparisonLayout(int width, int height, int labelWidth, int labelHeight,
                                        int points) {
    ComparisonLayout layout;
    layout.area = {labelWidth, 20, width - 5, height - 2 * labelHeight - 5};
    SplitIntoHalves(layout, 20);
    layout.points = points;
    return layout;
}

ComparisonLayout PrintComparisonLayout(const PlotBox& page, int scale, int points) {
    ComparisonLayout layout;
    layout.area = {page.left, page.top + 5 * scale, page.right - 5 * scale,
                   page.bottom - 5 * scale};
    SplitIntoHalves(layout, 20 * scale);
    layout.points = points;
    return layout;
}

}  // namespace larkspur::gui
