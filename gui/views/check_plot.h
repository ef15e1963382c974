#pragma once
// The picture of a stimulus check: over time, the F1, F2 and F3 the table asks for in a
// formant band and its F0 in a pitch band below, as lines through the voiced columns, with
// the measured values as dots on them; one colour per track, dashed time and frequency grids.

#include <QColor>
#include <QSize>
#include <cstddef>

#include "analysis/stimulus_check.h"
#include "gui/views/plot_rect.h"

class QPainter;

namespace larkspur::gui {

struct CheckPlotBand {
    PlotRect area;
    int topHz = 0;   // the frequency at the band's top edge (its bottom edge is 0 Hz)
    int stepHz = 0;  // the spacing of its grid lines
};

struct CheckPlotLayout {
    CheckPlotBand formants;  // F1, F2 and F3
    CheckPlotBand pitch;     // F0
    double endMs = 0;        // the time at the right edge: the table's length
    int legendTop = 0;
};

// The bands in a picture of the given size: room for the frequency labels at the left, the
// legend at the top and the time labels at the bottom; seven tenths of the height for the
// formants. Each band reaches a round frequency above the largest value it shows. A point of
// a track lies at x = left + trunc(time * width / endMs) and, in its band (F0 in the pitch
// band, the formants in the other), y = bottom - trunc(hz * height / topHz).
CheckPlotLayout LayOutCheckPlot(const QSize& size, const StimulusCheck& check);

// The colour of a track: F0 blue, F1 red, F2 green, F3 purple.
QColor CheckTrackColour(std::size_t track);
// The diameter of a measured dot.
inline constexpr int kCheckDotSize = 5;

// White background, the grids with their labels, the asked lines, the measured dots and the
// legend.
void DrawCheckPlot(QPainter& painter, const CheckPlotLayout& layout, const StimulusCheck& check);

}  // namespace larkspur::gui
