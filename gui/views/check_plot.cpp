/*
 * Turns a stimulus check into a two-band plot. LayOutCheckPlot fixes the pixel areas, the top
 * frequencies and the time span; DrawCheckPlot and its helpers then map each point through that
 * one layout, so grids, lines and dots agree. Columns that are not voiced count neither for the
 * scale nor for the drawing. Background, grids, tracks and legend are drawn in that order, later
 * items covering earlier ones.
 */
#include "gui/views/check_plot.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cmath>

#include "gui/views/plot_grids.h"
#include "gui/views/plot_text.h"

namespace larkspur::gui {

namespace {

constexpr int kLeftMargin = 64;
constexpr int kRightMargin = 16;
constexpr int kTopMargin = 30;
constexpr int kBottomMargin = 34;
constexpr int kBandGap = 30;
constexpr double kFormantShare = 0.7;
constexpr int kLabelPixels = 16;
constexpr int kLegendPixels = 14;
// The automatic time grid has up to this many lines; the plot wants one per this many pixels.
constexpr double kAutomaticTimeLines = 30;
constexpr int kTimeLabelSpacing = 50;

// The band a track is drawn in (0 = F0) and a point's pixel in it, as LayOutCheckPlot says.
const CheckPlotBand& BandOf(const CheckPlotLayout& layout, std::size_t track) {
    return track == 0 ? layout.pitch : layout.formants;
}

// With left 64, width 560 and endMs 500, a column at 250 ms lands on 64 + 280 = 344. The division
// needs endMs above zero, which LayOutCheckPlot ensures with its minimum of 1 ms.
int CheckPlotX(const CheckPlotLayout& layout, double timeMs) {
    const PlotRect& r = layout.formants.area;
    return r.left + static_cast<int>(timeMs * r.Width() / layout.endMs);
}

int CheckPlotY(const CheckPlotBand& band, double hz) {
    return band.area.bottom - static_cast<int>(hz * band.area.Height() / band.topHz);
}

// The largest asked or measured value of the tracks first ... last in the voiced columns.
double LargestShown(const StimulusCheck& check, std::size_t first, std::size_t last) {
    // Starting at 0 makes a check without voiced columns return 0, and BandFor then falls back on
    // its least top.
    double largest = 0;
    for (const CheckedColumn& column : check.columns) {
        if (!column.voiced) continue;
        for (std::size_t k = first; k <= last; ++k) {
            largest = std::max({largest, column.asked[k], column.measured[k]});
        }
    }
    return largest;
}

// A grid step of at most eight lines up to a round top a little above the largest value.
CheckPlotBand BandFor(const PlotRect& area, double largest, int leastTopHz) {
    static constexpr std::array<int, 9> kSteps = {25, 50, 100, 200, 250, 500, 1000, 2000, 5000};
    // The extra tenth keeps the largest value off the band's upper edge. A largest value of 2500
    // Hz gives 2750; 2750 / 250 is 11 steps, too many, while 2750 / 500 is 5.5, so the step is 500
    // and the top 6 * 500 = 3000 Hz.
    const double wanted = std::max<double>(leastTopHz, largest * 1.1);
    CheckPlotBand band{area, 0, kSteps.back()};
    for (const int step : kSteps) {
        if (wanted / step <= 8) {
            band.stepHz = step;
            break;
        }
    }
    band.topHz = static_cast<int>(std::ceil(wanted / band.stepHz)) * band.stepHz;
    return band;
}

QString TrackName(std::size_t track) {
    static constexpr std::array<const char*, 4> kNames = {
        QT_TRANSLATE_NOOP("CheckPlot", "F0"), QT_TRANSLATE_NOOP("CheckPlot", "F1"),
        QT_TRANSLATE_NOOP("CheckPlot", "F2"), QT_TRANSLATE_NOOP("CheckPlot", "F3")};
    return QCoreApplication::translate("CheckPlot", kNames.at(track));
}

void DrawDotAt(QPainter& painter, int x, int y) {
    const int half = kCheckDotSize / 2;
    // An outline one pixel wide reaches one pixel past the rectangle's width, so a rectangle of 4
    // gives a dot 5 pixels across, from x - 2 to x + 2.
    painter.drawEllipse(QRect(x - half, y - half, kCheckDotSize - 1, kCheckDotSize - 1));
}

// The asked values as lines through runs of voiced columns (a lone voiced column is a short
// dash), then the measured values as dots.
void DrawTrack(QPainter& painter, const CheckPlotLayout& layout, const StimulusCheck& check,
               std::size_t track) {
    const CheckPlotBand& band = BandOf(layout, track);
    const QColor colour = CheckTrackColour(track);
    painter.setPen(QPen(colour, 2));
    QPolygon run;
    const auto flush = [&] {
        if (run.size() == 1) run << run.front() + QPoint(2, 0);
        if (run.size() > 1) painter.drawPolyline(run);
        run.clear();
    };
    for (const CheckedColumn& column : check.columns) {
        // A gap ends the run, so the line does not bridge columns that are unvoiced or have no
        // positive asked value.
        if (!column.voiced || column.asked[track] <= 0) {
            flush();
            continue;
        }
        run << QPoint(CheckPlotX(layout, column.timeMs), CheckPlotY(band, column.asked[track]));
    }
    flush();
    painter.setPen(QPen(colour.darker(150), 1));
    painter.setBrush(colour);
    for (const CheckedColumn& column : check.columns) {
        const double measured = column.measured[track];
        // The negated test also rejects NaN, which a plain measured <= 0 would let through.
        if (!column.voiced || !(measured > 0)) continue;
        DrawDotAt(painter, CheckPlotX(layout, column.timeMs), CheckPlotY(band, measured));
    }
    painter.setBrush(Qt::NoBrush);
}

void DrawBandGrids(QPainter& painter, const CheckPlotLayout& layout, const CheckPlotBand& band) {
    painter.setFont(PlotFont(kLabelPixels, kLabelFontWeight));
    DrawFrequencyGrid(painter, band.area, 0, band.topHz, band.stepHz,
                      GridOrientation::HorizontalLines,
                      QCoreApplication::translate("CheckPlot", "Hz"), 1);
    TimeGridOptions time;
    time.endMs = layout.endMs;
    time.originAtZero = true;
    // The automatic steps, coarse enough that the labels keep apart.
    const int lines = std::max(1, band.area.Width() / kTimeLabelSpacing);
    // AutomaticTimeStep is given a stretched length so that its step comes out coarser. For 560
    // pixels lines is 11, and a 500 ms plot asks for the step of 500 * 30 / 11, about 1364 ms.
    time.spacingMs = AutomaticTimeStep(layout.endMs * kAutomaticTimeLines / lines);
    DrawTimeGrid(painter, band.area, time);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(band.area.left, band.area.top, band.area.Width() - 1, band.area.Height() - 1);
}

void DrawLegend(QPainter& painter, const CheckPlotLayout& layout) {
    painter.setFont(PlotFont(kLegendPixels, kLabelFontWeight));
    int x = layout.formants.area.left;
    const int y = layout.legendTop;
    const int middle = y + GetTextSize(painter, QStringLiteral("F")).height() / 2;
    for (std::size_t k = 0; k < kCheckedTracks.size(); ++k) {
        const QColor colour = CheckTrackColour(k);
        painter.setPen(QPen(colour, 2));
        painter.drawLine(x, middle, x + 18, middle);
        painter.setPen(QPen(colour.darker(150), 1));
        painter.setBrush(colour);
        DrawDotAt(painter, x + 9, middle);
        painter.setBrush(Qt::NoBrush);
        DrawTextAt(painter, x + 22, y, TrackName(k));
        x += 22 + GetTextSize(painter, TrackName(k)).width() + 14;
    }
    DrawTextAt(painter, x + 6, y,
               QCoreApplication::translate("CheckPlot", "lines: the table   dots: measured"));
}

}  // namespace

CheckPlotLayout LayOutCheckPlot(const QSize& size, const StimulusCheck& check) {
    CheckPlotLayout layout;
    layout.legendTop = 6;
    const int left = kLeftMargin;
    const int right = std::max(left + 1, size.width() - kRightMargin);
    const int top = kTopMargin;
    // The lower limits here and below keep both bands at least one pixel in size in a tiny
    // picture, though the plot may then reach beyond it.
    const int bottom = std::max(top + 2 * kBandGap, size.height() - kBottomMargin);
    const int bands = bottom - top - kBandGap;
    // For a picture of 640 x 400 the bands share 366 - 30 - 30 = 306 rows: the formants get 214,
    // from row 30 to 244, and the pitch band runs from 274 to 366.
    const int formantHeight = std::max(1, static_cast<int>(bands * kFormantShare));
    const PlotRect formantArea{left, top, right, top + formantHeight};
    const PlotRect pitchArea{left, formantArea.bottom + kBandGap, right,
                             std::max(formantArea.bottom + kBandGap + 1, bottom)};
    layout.formants = BandFor(formantArea, LargestShown(check, 1, 3), 1000);
    layout.pitch = BandFor(pitchArea, LargestShown(check, 0, 0), 100);
    const std::size_t columns = check.columns.size();
    // The spacing of the first two columns stands for the whole table, and the last column counts
    // as a full interval: 100 columns 5 ms apart end at 500 ms, not 495. With fewer than two
    // columns the interval is 0 and endMs becomes 1.
    const double interval = columns > 1 ? check.columns[1].timeMs - check.columns[0].timeMs : 0;
    layout.endMs = std::max(1.0, static_cast<double>(columns) * interval);
    return layout;
}

QColor CheckTrackColour(std::size_t track) {
    static const std::array<QColor, 4> kColours = {QColor(0, 0, 255), QColor(220, 0, 0),
                                                   QColor(0, 150, 0), QColor(150, 0, 200)};
    return kColours.at(track);
}

void DrawCheckPlot(QPainter& painter, const CheckPlotLayout& layout, const StimulusCheck& check) {
    // The helpers leave their own pens and fonts set; the saved state gives the caller's back.
    painter.save();
    painter.fillRect(painter.viewport(), Qt::white);
    DrawBandGrids(painter, layout, layout.formants);
    DrawBandGrids(painter, layout, layout.pitch);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t k = 0; k < kCheckedTracks.size(); ++k) DrawTrack(painter, layout, check, k);
    DrawLegend(painter, layout);
    painter.restore();
}

}  // namespace larkspur::gui
