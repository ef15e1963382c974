#pragma once
// The strip of a TextGrid's labels under a picture of a recording: one row per tier, on the
// picture's time axis. An interval tier shows its labelled intervals shaded with their text
// between blue boundary lines; a point tier shows a blue line at each point with its mark.

#include <QFont>
#include <QRgb>

#include "document/textgrid.h"
#include "gui/views/plot_rect.h"

class QPainter;

namespace larkspur::gui {

inline constexpr QRgb kLabelBoundaryRgb = 0xFF0000A0;
inline constexpr QRgb kLabelFillRgb = 0xFFFFF0C0;

// Where time runs across the strip: time 0 at x = left, lengthMs at x = right, as the picture
// above it places its columns.
struct LabelStripAxis {
    int left = 0;
    int right = 0;
    double lengthMs = 0;

    int XOfSeconds(double seconds) const;
};

// The height of one tier's row in the font.
int LabelRowHeight(const QFont& font);

// The strip's height for the grid: a row per tier, as many as fit in half of availableHeight
// (the rest stays the picture's); 0 for a grid without tiers.
int LabelStripHeight(const TextGrid& grid, const QFont& font, int availableHeight);

// Draws the rows that fit in the strip, in the painter's font, clipped to the strip; a tier's
// name goes left of the axis when all of it fits there.
void DrawLabelStrip(QPainter& painter, const TextGrid& grid, const PlotRect& strip,
                    const LabelStripAxis& axis);

}  // namespace larkspur::gui
