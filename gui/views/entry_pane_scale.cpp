/*
 * Numbers the grid lines of the pane's bands along their right edge. DrawBandScales sets the font,
 * measures with it, lets LayOutBandScale choose and place the labels, and paints each on a white
 * box. The layout gets its text measure as a function and so needs no painter.
 */
#include "gui/views/entry_pane_scale.h"

#include <QPainter>

#include "gui/views/plot_text.h"

namespace larkspur::gui {

namespace {

constexpr int kLabelMargin = 2;
constexpr int kLabelPixelHeight = 10;

// The row of the grid line of value v, as the band's grid draws it.
int LineRow(const BandScale& scale, int value) {
    // With a band from row 0 to 200 and a scale of 0 to 4000, value 1000 lies at 200 - 50 = 150.
    const double perUnit = static_cast<double>(scale.band.Height()) / (scale.top - scale.low);
    return scale.band.bottom - static_cast<int>((value - scale.low) * perUnit);
}

}  // namespace

std::vector<ScaleLabel> LayOutBandScale(const BandScale& scale,
                                        const std::function<int(const QString&)>& textWidth,
                                        int lineHeight) {
    std::vector<ScaleLabel> labels;
    // A step of 0 would never end the loop, and an empty range would divide by zero in LineRow.
    if (scale.step <= 0 || scale.top <= scale.low || scale.band.Height() <= 0) return labels;
    for (int value = scale.low; value <= scale.top; value += scale.step) {
        const int top = LineRow(scale, value) - lineHeight / 2;
        // A label must fit whole inside its band: from row 0 to 200, steps of 1000 up to 4000 with
        // labels 10 pixels high drop 0 and 4000 and keep 1000, 2000 and 3000.
        if (top < scale.band.top || top + lineHeight > scale.band.bottom) continue;
        labels.push_back({.text = QString::number(value), .top = top, .height = lineHeight});
    }
    // The highest label names the unit; lines nearer together than a label keep every other.
    std::vector<ScaleLabel> spaced;
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        if (!spaced.empty() && it->top < spaced.back().top + spaced.back().height) continue;
        spaced.push_back(*it);
    }
    // The unit is added before the widths are measured, so the longer label still ends at the
    // right margin.
    if (!spaced.empty() && !scale.unit.isEmpty()) spaced.front().text += ' ' + scale.unit;
    for (ScaleLabel& label : spaced) {
        label.width = textWidth(label.text);
        label.left = scale.band.right - kLabelMargin - label.width;
    }
    return spaced;
}

void DrawBandScales(QPainter& painter, std::span<const BandScale> scales) {
    painter.save();
    painter.setFont(PlotFont(kLabelPixelHeight, kLabelFontWeight));
    const auto width = [&painter](const QString& text) {
        return GetTextSize(painter, text).width();
    };
    const int lineHeight = GetTextSize(painter, QStringLiteral("0")).height();
    for (const BandScale& scale : scales) {
        for (const ScaleLabel& label : LayOutBandScale(scale, width, lineHeight)) {
            painter.fillRect(label.left, label.top, label.width, label.height, Qt::white);
            DrawTextAt(painter, label.left, label.top, label.text);
        }
    }
    painter.restore();
}

}  // namespace larkspur::gui
