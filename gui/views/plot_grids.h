#pragma once
// The dashed grey grids of the plots with their labels: a frequency grid (horizontal lines up a
// frequency axis, or vertical lines across one) and a time grid with automatic or fixed
// spacing.

#include <QColor>
#include <QString>
#include <vector>

#include "gui/views/plot_rect.h"

class QPainter;

namespace larkspur::gui {

class PlotLabels;

inline const QColor kGridColour{200, 200, 200};

enum class GridOrientation { HorizontalLines = 1, VerticalLines = 2 };

// Lines at low + k * step for k = 0 ... (high - low) / step (integer division; vertical lines
// from k = 1), each labelled "%d", and the unit text at the origin. Label mode 0: 12-pixel
// labels inside the plot; otherwise labels of three quarters of the height of "0" in the
// painter's font, right-aligned 5 pixels left of the plot. A label that would leave the picture
// or overlap the unit or a lower label is left out (its line stays). Nothing is drawn when step
// or high - low is not positive.
void DrawFrequencyGrid(QPainter& painter, const PlotRect& r, int low, int high, int step,
                       GridOrientation orientation, const QString& unit, int labelMode);
// The same with labels that also keep clear of those already placed in `labels`.
void DrawFrequencyGrid(QPainter& painter, const PlotRect& r, int low, int high, int step,
                       GridOrientation orientation, const QString& unit, int labelMode,
                       PlotLabels& labels);

// The step of an automatic time grid: the first of 1, 2, 5, 10, 25, 50, 75, 100, 250, 500,
// 750, 1000, 2500, 5000, 7500, 10000, 25000, 50000, 75000, 100000 ms that gives at most 30
// steps over the range (the largest when none does).
int AutomaticTimeStep(double rangeMs);

struct TimeGridLine {
    int x = 0;
    double valueMs = 0;
};

struct TimeGridOptions {
    int tickLength = 0;
    bool fullHeight = true;  // lines up to the top, or short ticks
    double startMs = 0;
    double endMs = 0;
    int spacingMs = 0;  // 0 = automatic
    // The axis starts at 0; labels follow the painter's font and the unit "ms" is drawn.
    bool originAtZero = false;
};

// The lines a time grid draws in r: k = 1 ... count at
// x = left + trunc((k * step + first - start) * pixelsPerMs), kept when left < x < right.
std::vector<TimeGridLine> TimeGridLines(const PlotRect& r, const TimeGridOptions& options);

// Dashed lines (or ticks) with "%.0f" labels centred under them at bottom + height / 2; a label
// that would leave the picture or overlap the unit or the label before it is left out.
void DrawTimeGrid(QPainter& painter, const PlotRect& r, const TimeGridOptions& options);

}  // namespace larkspur::gui
