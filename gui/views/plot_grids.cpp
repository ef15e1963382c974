/*
 * Draws dashed grid lines first and their labels second, with both passes computing positions from
 * the same step so that each label sits on its line. Time lines are worked out as plain data by
 * TimeGridLines and then drawn, while frequency lines are computed as they are drawn. Labels go
 * through a PlotLabels set that refuses those that would collide, so the order of drawing decides
 * which survive: the unit first, then values from the lowest up. The label font must be set before
 * any text is measured, because sizes and positions depend on it.
 */
#include "gui/views/plot_grids.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstdio>

#include "gui/base/ui_text.h"
#include "gui/views/plot_labels.h"
#include "gui/views/plot_text.h"

namespace larkspur::gui {

namespace {

int Trunc(double v) {
    return static_cast<int>(v);
}

QPen GridPen() {
    return QPen(kGridColour, 1, Qt::DashLine);
}

// GDI strokes leave out their last point; so do these.
void GridLine(QPainter& painter, int x0, int y0, int x1, int y1) {
    if (x0 == x1 && y0 == y1) return;
    // The end moves back one pixel on each axis along which the line runs: a line from (10, 50) to
    // (10, 20) stops at (10, 21).
    const int dx = x1 > x0 ? -1 : (x1 < x0 ? 1 : 0);
    const int dy = y1 > y0 ? -1 : (y1 < y0 ? 1 : 0);
    painter.drawLine(x0, y0, x1 + dx, y1 + dy);
}

QString Integer(int v) {
    return QString::number(v);
}

// The whole milliseconds, without the padding of "%5.0f": a label is centred on its line by
// its digits.
QString FixedMs(double v) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.0f", v);
    return QString::fromLatin1(text.data());
}

void LabelFont(QPainter& painter, bool twelvePixels) {
    // The height is measured in the painter's current font before setFont replaces it, so a second
    // call without a restore between them would shrink the labels again.
    const int height = twelvePixels ? 12 : ThreeQuartersOfDigitHeight(painter);
    painter.setFont(PlotFont(height, kLabelFontWeight));
}

}  // namespace

void DrawFrequencyGrid(QPainter& painter, const PlotRect& r, int low, int high, int step,
                       GridOrientation orientation, const QString& unit, int labelMode) {
    // This set lives for one call, so the labels keep clear of each other but not of those of
    // another grid.
    PlotLabels labels(painter);
    DrawFrequencyGrid(painter, r, low, high, step, orientation, unit, labelMode, labels);
}

void DrawFrequencyGrid(QPainter& painter, const PlotRect& r, int low, int high, int step,
                       GridOrientation orientation, const QString& unit, int labelMode,
                       PlotLabels& labels) {
    if (step <= 0 || high - low <= 0) return;
    // A remainder gets no line: 0 to 5000 in steps of 2000 gives n = 2, with the last line at
    // 4000.
    const int n = (high - low) / step;
    painter.save();
    painter.setPen(GridPen());
    painter.setBackgroundMode(Qt::TransparentMode);
    const bool horizontal = orientation == GridOrientation::HorizontalLines;
    const double s = horizontal ? static_cast<double>(r.Height()) / (high - low) * step
                                : static_cast<double>(r.Width()) / (high - low) * step;
    for (int k = horizontal ? 0 : 1; k <= n; ++k) {
        if (horizontal) {
            const int y = r.bottom - Trunc(k * s);
            GridLine(painter, r.left, y, r.right, y);
        } else {
            const int x = r.left + Trunc(k * s);
            GridLine(painter, x, r.bottom, x, r.top);
        }
    }
    LabelFont(painter, labelMode == 0);
    // The unit first, at the origin: a label that would cover it is left out instead.
    // Labels right-aligned left of the plot start no further left than the picture: where the
    // margin is narrower than a label, the label reaches into the plot's edge instead. A plot
    // with no margin at all keeps its labels outside, that is, none.
    const auto leftOfPlot = [&](const QString& text) {
        const int x = r.left - GetTextSize(painter, text).width() - 5;
        // With the picture starting at 0, a plot at 40 and a label 50 wide, x would be -15 and is
        // raised to 0. With the plot at 3 there is no margin to speak of, so x stays negative and
        // PlotLabels leaves the label out.
        return r.left - 5 > labels.Picture().left() ? std::max(labels.Picture().left(), x) : x;
    };
    if (horizontal)
        labels.Draw(painter, leftOfPlot(unit), r.bottom, unit);
    else
        labels.Draw(painter, r.left, r.bottom, unit);
    for (int k = horizontal ? 0 : 1; k <= n; ++k) {
        const QString label = Integer(low + k * step);
        const QSize size = GetTextSize(painter, label);
        if (horizontal) {
            const int x = labelMode == 0 ? r.left + 5 : leftOfPlot(label);
            labels.Draw(painter, x, r.bottom - size.height() / 2 - Trunc(k * s), label);
        } else {
            labels.Draw(painter, r.left - size.width() / 2 + Trunc(k * s), r.bottom, label);
        }
    }
    painter.restore();
}

int AutomaticTimeStep(double rangeMs) {
    static constexpr std::array<int, 20> kSteps = {1,    2,     5,     10,    25,    50,    75,
                                                   100,  250,   500,   750,   1000,  2500,  5000,
                                                   7500, 10000, 25000, 50000, 75000, 100000};
    // A range of 1000 ms gives 40 steps of 25, which is too many, and 20 steps of 50, so 50 is
    // returned.
    for (const int step : kSteps)
        if (Trunc(rangeMs / step) <= 30) return step;
    return kSteps.back();
}

std::vector<TimeGridLine> TimeGridLines(const PlotRect& r, const TimeGridOptions& options) {
    std::vector<TimeGridLine> lines;
    if (!(options.endMs - options.startMs > 0) || options.spacingMs < 0) return lines;
    const double range = options.endMs - options.startMs;
    const bool automatic = options.spacingMs == 0;
    const int step = automatic ? AutomaticTimeStep(range) : options.spacingMs;
    // The extra fixed line makes up for counting from a multiple at or before the start: 190 to
    // 410 in steps of 100 holds only 2 whole steps, yet needs 200, 300 and 400. Surplus lines are
    // dropped by the edge test below.
    const int count = automatic ? 30 : Trunc(range / step) + 1;
    const double start = options.originAtZero ? 0.0 : options.startMs;
    // Rounding the start down to a multiple of the step keeps the labels on round values: 190 with
    // a step of 100 counts from 100.
    const double first = options.originAtZero ? 0.0 : Trunc(options.startMs / step) * step;
    // An axis starting at 0 can still be empty when the range is not, as for -500 to -100, and
    // would give a zero or negative scale.
    if (!(options.endMs - start > 0)) return lines;
    const double pixelsPerMs = r.Width() / (options.endMs - start);
    for (int k = 1; k <= count; ++k) {
        const double value = static_cast<double>(k) * step + first;
        const int x = r.left + Trunc((value - start) * pixelsPerMs);
        if (r.left < x && x < r.right) lines.push_back({x, value});
    }
    return lines;
}

void DrawTimeGrid(QPainter& painter, const PlotRect& r, const TimeGridOptions& options) {
    const std::vector<TimeGridLine> lines = TimeGridLines(r, options);
    painter.save();
    painter.setPen(GridPen());
    painter.setBackgroundMode(Qt::TransparentMode);
    const int tick = options.tickLength;
    for (const TimeGridLine& line : lines) {
        // Short ticks begin tickLength above the bottom and are half as long; a tickLength below 2
        // gives them no length, and GridLine then draws nothing.
        if (options.fullHeight)
            GridLine(painter, line.x, r.bottom - tick, line.x, r.top);
        else
            GridLine(painter, line.x, r.bottom - tick, line.x, r.bottom - tick - tick / 2);
    }
    LabelFont(painter, !options.originAtZero);
    PlotLabels labels(painter);
    if (options.originAtZero) {
        const QString unit = UiText(QT_TRANSLATE_NOOP("Larkspur", "ms"));
        labels.Draw(painter, r.left, r.bottom + GetTextSize(painter, unit).height() / 2, unit);
    }
    for (const TimeGridLine& line : lines) {
        const QString label = FixedMs(line.valueMs);
        const QSize size = GetTextSize(painter, label);
        labels.Draw(painter, line.x - size.width() / 2, r.bottom + size.height() / 2, label);
    }
    painter.restore();
}

}  // namespace larkspur::gui
