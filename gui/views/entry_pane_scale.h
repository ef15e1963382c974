#pragma once
// The frequency and level scales of the graphical entry pane's bands: each grid line's value
// written at the pane's right edge, inside its band (the pane has no margin beside its bands,
// and the amplitude band's track label sits at its left).

#include <QString>
#include <functional>
#include <span>
#include <vector>

#include "analysis/tracing.h"

class QPainter;

namespace larkspur::gui {

// One band's scale: grid lines every `step` from `low` to `top`, in `unit` (none: empty).
struct BandScale {
    PaneRect band;
    int top = 0;
    int step = 0;
    QString unit;
    int low = 0;
};

// A label as it is drawn: its text and the rectangle it fills (inside its band).
struct ScaleLabel {
    QString text;
    int left = 0, top = 0, width = 0, height = 0;
};

// The labels of a band for text of the given line height and digit width: one for each grid
// line whose label fits inside the band whole, the highest one followed by the unit.
std::vector<ScaleLabel> LayOutBandScale(const BandScale& scale,
                                        const std::function<int(const QString&)>& textWidth,
                                        int lineHeight);

// Draws the labels of every band on white, so that they read over a spectrogram.
void DrawBandScales(QPainter& painter, std::span<const BandScale> scales);

}  // namespace larkspur::gui
