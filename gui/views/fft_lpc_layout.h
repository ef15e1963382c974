#pragma once
// Where the FFT/LPC window puts its plots: on the screen below a 60-pixel strip of controls, in a
// bitmap below a 20-pixel margin for the labels, on a printed page inside the page's rectangle.
// Rectangles hold left, top, right and bottom; right and bottom are one past the last pixel.

#include "gui/views/plot_rect.h"

namespace larkspur::gui {

using PlotBox = PlotRect;

struct ComparisonLayout {
    PlotBox area;       // the whole plot (one signal, or both overlaid)
    PlotBox leftHalf;   // the synthesized signal side by side
    PlotBox rightHalf;  // the recording side by side
    int points = 0;     // plot points of the curves: one per pixel of the screen's full width
};

// The screen: plot area (L + 20, T + 60, R - 5, B - 25), halves (R - (L + 20) - 20) / 2 wide
// with 20 pixels between them, R - L - 20 plot points.
ComparisonLayout ScreenComparisonLayout(const PlotBox& client);

// Halves of an area `gap` apart: each (right - left - gap) / 2 wide.
void SplitIntoHalves(ComparisonLayout& layout, int gap);

// A bitmap of width x height: left at the width of "999", top 20, right width - 5, bottom
// height - 2 * (height of "999") - 5; halves 20 pixels apart.
ComparisonLayout BitmapComparisonLayout(int width, int height, int labelWidth, int labelHeight,
                                        int points);

// A printed page: the page rectangle with top + 5s, right - 5s and bottom - 5s; halves 20s apart.
ComparisonLayout PrintComparisonLayout(const PlotBox& page, int scale, int points);

}  // namespace larkspur::gui
