#pragma once
// The pictures of the analysis windows, drawn with a QPainter so that one drawing serves the
// screen, an off-screen image, a printer and a picture file: the grey-level spectrogram, the
// formant dots and the pitch dots. Positions follow the integer geometry of the windows: every
// double is truncated toward zero on its way to a pixel. The grids, the print page, text sizes
// and the bitmap file have headers of their own, included here for the callers' convenience.

#include <QColor>
#include <span>

#include "analysis/spectrogram.h"
#include "gui/views/bitmap_file.h"
#include "gui/views/plot_grids.h"
#include "gui/views/plot_rect.h"
#include "gui/views/plot_text.h"
#include "gui/views/print_page.h"

class QPainter;

namespace larkspur::gui {

inline const QColor kFormantDotColour{255, 0, 0};
inline const QColor kScreenPitchColour{0, 0, 255};

// The grey of a level: trunc(255 - level * 255 / dynamicRange), held to 0 ... 255, so that 0 is
// white and the dynamic range black.
int GreyIndex(double level, double dynamicRangeDb);

// The grey-level picture of `columns` x `rows` levels (column-major, row 0 = 0 Hz) in r.
// Column c is a vertical stroke of pw = max(1, trunc(xScale)) pixels centred on
// x = left + 2*pw + trunc(c * xScale); row k (k >= 1) covers the pixels below
// bottom - 2*pw - trunc(k * yScale) down to and including the end of row k - 1, so the picture
// sits 2*pw to the right and up. Later columns overwrite earlier ones that share an x. Nothing
// is drawn for an empty picture or a dynamic range that is not positive. The scale argument has
// no effect on the picture.
void DrawSpectrogramColumns(QPainter& painter, std::span<const double> levels, const PlotRect& r,
                            int rows, int columns, double dynamicRangeDb, int scale);

// Red dots (outline and fill, whatever the painter's pen) for every formant above 50 Hz: column c
// at x = left + trunc(c * width / columnCount), y = bottom - trunc(f * height / maximumHz), drawn
// when top < y < bottom, hanging 4 * dotScale pixels right and below that point. The rows and
// columns arguments are not used.
void DrawFormantDots(QPainter& painter, std::span<const FormantColumn> formants, const PlotRect& r,
                     int rows, int columns, double maximumHz, int columnCount, int dotScale);

struct PitchDotBand {
    int xOrigin = 0;
    int yOrigin = 0;  // the bottom of the band
    int height = 0;
    int width = 0;
    double upperHz = 0;
    double lowerHz = 0;
};

// Dots of the given colour (outlined with the painter's pen) for the values of steps
// trunc(first) ... trunc(end) - 1 that lie strictly between the band's bounds; values past the
// data count as 0.
void DrawPitchDots(QPainter& painter, std::span<const double> pitch, double valueCount,
                   double first, double end, const PitchDotBand& band, int dotScale,
                   const QColor& colour);

}  // namespace larkspur::gui
