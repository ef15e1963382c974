/*
 * Paints one or two analysed signals as curves over a frequency and a power scale, on whatever
 * painter the caller supplies. DrawComparison picks the rectangles, fills them white and calls
 * DrawSpectrumPlot once per signal, which draws the curves first and the grids and labels over
 * them. Curve values count upwards from the curve's own minimum; the relative scale stretches that
 * range over the box, and the absolute scale adds the minimum back. Sizes in pixels grow with the
 * scale argument, so that a printed page keeps the proportions of the screen.
 */
#include "gui/views/fft_lpc_plot.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "common/saturating_trunc.h"
#include "document/settings.h"
#include "gui/views/plot_labels.h"
#include "gui/views/plot_text.h"

namespace larkspur::gui {

namespace {

// Grids never draw more lines than this, whatever a configuration file holds.
constexpr int kMostGridLines = 10000;
const QColor kGridGrey(170, 170, 170);

int TextWidth(const QPainter& painter, const QString& text) {
    return GetTextSize(painter, text).width();
}

int TextHeight(const QPainter& painter) {
    return GetTextSize(painter, QString()).height();
}

QPen SolidPen(const QColor& colour, int width) {
    // At least 1, because Qt treats a pen of width 0 as a cosmetic one that ignores the painter's
    // transformation.
    QPen pen(colour, std::max(1, width), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

QPen GridPen(const SpectrumPlotOptions& o, int scale) {
    QPen pen(o.colour ? kGridGrey : QColor(Qt::black), std::max(1, scale), Qt::DashLine);
    return pen;
}

// y of a level v on the absolute scale: -20 dB at the bottom, absoluteDb at the top.
int AbsoluteY(const PlotBox& box, const SpectrumPlotOptions& o, double v, double minimum) {
    // With absoluteDb 80 and a box 200 pixels high, yScale is 2 and the offset 40, so a level of
    // 30 dB lands 60 + 40 = 100 pixels above the bottom. A range of zero or less gives a scale of
    // 0 and puts the whole curve on the bottom line.
    const double range = o.absoluteDb + 20.0;
    const double yScale = range > 0 ? box.Height() / range : 0.0;
    const int offset = SaturatingTrunc(20 * yScale);
    const int y = box.bottom - SaturatingTrunc((v + minimum) * yScale) - offset;
    // Levels outside the scale are drawn along the edge of the box. std::clamp needs box.top to be
    // no greater than box.bottom.
    return std::clamp(y, box.top, box.bottom);
}

// Pixels per dB when the curve's own range fills the box: 10 to 60 dB in 200 pixels gives 4. A
// flat curve gets 0 instead of a division by zero.
double RelativeScale(const PlotBox& box, const SpectrumCurve& curve) {
    const double range = curve.maximum - curve.minimum;
    return range > 0 ? box.Height() / range : 0.0;
}

void DrawFftCurve(QPainter& painter, const PlotBox& box, const SpectrumCurve& fft, int points,
                  const SpectrumPlotOptions& o, const QColor& colour, int scale) {
    if (!fft.ready || points <= 0) return;
    painter.setPen(SolidPen(o.colour ? colour : QColor(Qt::black), scale));
    // Steps through the points, not the pixels: 480 points in a box 240 wide advance half a pixel
    // each, so two neighbours share a column and peaks between columns are kept.
    const double xStep = static_cast<double>(box.Width()) / points;
    const double yScale = RelativeScale(box, fft);
    // Starting in the bottom left corner makes the curve rise from the base line to its first
    // value.
    QPainterPath path(QPointF(box.left, box.bottom));
    // With fewer values than points the curve ends early; it is not stretched to the right edge.
    const int count = std::min<int>(points, static_cast<int>(fft.values.size()));
    for (int i = 0; i < count; ++i) {
        const double v = fft.values[static_cast<std::size_t>(i)];
        const int y = !o.absoluteScale ? std::clamp(box.bottom - SaturatingTrunc(v * yScale),
                                                    box.top, box.bottom)
                                       : AbsoluteY(box, o, v, fft.minimum);
        path.lineTo(box.left + SaturatingTrunc(i * xStep), y);
    }
    painter.drawPath(path);
}

void DrawLpcCurve(QPainter& painter, const PlotBox& box, const SpectrumCurve& lpc, int points,
                  const SpectrumPlotOptions& o, const QColor& colour, int scale) {
    if (!o.drawLpc || !lpc.ready || points <= 0 || box.Width() <= 0) return;
    painter.setPen(SolidPen(o.colour ? colour : QColor(Qt::black), 2 * scale));
    // The reverse of the FFT curve's mapping: one value is looked up per pixel column. With 480
    // points in 240 columns the step is 2, and column 10 shows value 20.
    const double step = static_cast<double>(points) / box.Width();
    const double yScale = RelativeScale(box, lpc);
    QPainterPath path(QPointF(box.left, box.bottom));
    for (int x = 0; x < box.Width(); ++x) {
        const auto index = static_cast<std::size_t>(SaturatingTrunc(x * step));
        if (index >= lpc.values.size()) break;
        const double v = lpc.values[index];
        if (!o.absoluteScale) {
            const int y = box.bottom - SaturatingTrunc(v * yScale);
            // Values that fall on or below the base line add no point, so the path runs straight
            // on to the next column that rises above it.
            if (y < box.bottom) path.lineTo(box.left + x, y);  // no clamping at the top
        } else {
            path.lineTo(box.left + x, AbsoluteY(box, o, v, lpc.minimum));
        }
    }
    painter.drawPath(path);
}

// The lines' labels go after the unit already placed: one that would leave the picture (the
// last one at the right edge) or run into its neighbour is left out.
void DrawFrequencyGrid(QPainter& painter, const PlotBox& box, const SpectrumPlotOptions& o,
                       int scale, PlotLabels& labels) {
    // Also guards the divisions below against a zero grid step or range.
    if (!o.frequencyGrid || o.frequencyGridHz <= 0 || o.frequencyRange <= 0) return;
    const int n = std::min(o.frequencyRange / o.frequencyGridHz, kMostGridLines);
    // For a range of 5000 Hz, a grid of 1000 Hz and a box 475 wide, the lines are 95 pixels apart
    // and n is 5. The fifth falls on the right edge, where the test below leaves out the line.
    const double spacing = static_cast<double>(box.Width()) / o.frequencyRange * o.frequencyGridHz;
    const int textHeight = TextHeight(painter);
    for (int k = 1; k <= n; ++k) {
        const int x = box.left + SaturatingTrunc(k * spacing);
        if (x < box.right - 10 * scale) {
            painter.setPen(GridPen(o, scale));
            painter.drawLine(x, box.bottom, x, box.top);
        }
        // Also the line too close to the right edge to be drawn keeps its label.
        const QString label = QString::number(k * o.frequencyGridHz);
        labels.Draw(painter, x - TextWidth(painter, label) / 2, box.bottom + textHeight / 2, label);
    }
}

void DrawPowerLabel(QPainter& painter, const PlotBox& box, int y, const QString& label) {
    const int h = TextHeight(painter);
    DrawTextAt(painter, box.left - TextWidth(painter, label), y - h / 2, label);
}

void DrawPowerGrid(QPainter& painter, const PlotBox& box, const SpectrumCurve& fft,
                   const SpectrumPlotOptions& o, int scale) {
    const bool absolute = o.absoluteScale;
    // The relative scale's labels follow the range of the FFT curve, although the LPC curve is
    // stretched over its own.
    const double range = absolute ? o.absoluteDb + 20.0 : fft.maximum - fft.minimum;
    // Written as !(range > 0) so that a range that is not a number also takes this branch.
    if (!o.powerGrid || o.powerGridDb <= 0 || !(range > 0)) {
        // One label beside the plot instead of the grid's.
        const QString label = absolute ? QString::number(o.absoluteDb)
                                       : QStringLiteral("-%1").arg(SaturatingTrunc(range));
        const int x = box.left - TextWidth(painter, QStringLiteral("9999"));
        DrawTextAt(painter, x, absolute ? box.top : box.bottom - TextHeight(painter), label);
        return;
    }
    const int n = std::min(SaturatingTrunc(range) / o.powerGridDb, kMostGridLines);
    // On an absolute scale up to 80 dB with a 20 dB grid, the range is 100 and n is 5. In 200
    // pixels the lines are 40 apart, counted up from the bottom and labelled 0, 20, 40, 60 and 80.
    // The relative scale counts down from the top instead: -20, -40 and so on.
    const double spacing = o.powerGridDb * box.Height() / range;
    for (int k = 1; k <= n; ++k) {
        const int offset = SaturatingTrunc(k * spacing);
        const int y = absolute ? box.bottom - offset : box.top + offset;
        // Drops the line that comes within 10 pixels of the edge the count runs towards: the top
        // on the absolute scale, the bottom on the relative one. Its label is still written.
        const bool inside = absolute ? y > box.top + 10 : box.bottom - offset > box.top + 10;
        if (inside) {
            painter.setPen(GridPen(o, scale));
            painter.drawLine(box.left + 1, y, box.right - 1, y);
        }
        DrawPowerLabel(painter, box, y,
                       absolute ? QString::number(k * o.powerGridDb - 20)
                                : QStringLiteral("-%1").arg(k * o.powerGridDb));
    }
}

QFont LabelFont(int scale) {
    return PlotFont(12 * std::max(1, scale), kLabelFontWeight);
}

// Must run before the curves, since it fills the box with white.
void Outline(QPainter& painter, const PlotBox& box) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // A QPainter rectangle drawn with a one-pixel pen covers one pixel more than its width and
    // height, so 1 is taken off to keep the border inside the box.
    painter.drawRect(box.left, box.top, box.Width() - 1, box.Height() - 1);
    // The curves need this: drawPath would otherwise fill the area under them with the brush left
    // in place.
    painter.setBrush(Qt::NoBrush);
}

}  // namespace

SpectrumPlotOptions SpectrumPlotOptionsFrom(const Settings& s) {
    SpectrumPlotOptions o;
    o.absoluteScale = s.fftAbsoluteScale;
    o.absoluteDb = s.fftAbsoluteDb;
    o.colour = s.fftColour;
    o.frequencyRange = s.fftFrequencyRange;
    o.frequencyGrid = s.fftFrequencyGrid;
    o.frequencyGridHz = s.fftFrequencyGridHz;
    o.powerGrid = s.fftPowerGrid;
    o.powerGridDb = s.fftPowerGridDb;
    o.drawLpc = s.fftDrawLpc;
    return o;
}

void DrawSpectrumPlot(QPainter& painter, const PlotBox& box, const ComparisonSignal& signal,
                      int points, const SpectrumPlotOptions& options, const CurveColours& colours,
                      int scale) {
    painter.save();
    // The font has to be set before any text is measured, as the label positions come from its
    // metrics.
    painter.setFont(LabelFont(scale));
    DrawFftCurve(painter, box, signal.fft, points, options, colours.fft, scale);
    DrawLpcCurve(painter, box, signal.lpc, points, options, colours.lpc, scale);
    painter.setBackgroundMode(Qt::TransparentMode);
    const int textHeight = TextHeight(painter);
    PlotLabels labels(painter);
    // Placed before the grid's labels so that the unit keeps its place and a frequency label that
    // would touch it gives way.
    labels.Draw(painter, box.left, box.bottom + textHeight / 2, QStringLiteral("Hz"));
    DrawFrequencyGrid(painter, box, options, scale, labels);
    DrawPowerGrid(painter, box, signal.fft, options, scale);
    const QString unit = QStringLiteral("dB");
    DrawTextAt(painter, box.left - TextWidth(painter, unit), box.bottom - textHeight, unit);
    painter.restore();
}

// A single signal needs just its own FFT; otherwise both must be ready, or not even the first is
// drawn. The LPC curves are not required.
bool ComparisonDrawable(const ComparisonAnalysis& analysis) {
    if (!analysis.spectra[0].fft.ready) return false;
    return analysis.signalsShown == 1 || analysis.spectra[1].fft.ready;
}

LabelPlaces DrawComparison(QPainter& painter, const ComparisonLayout& layout,
                           const ComparisonPicture& picture, int scale, bool drawLabels) {
    LabelPlaces places;
    // The analysis pointer must be set; it is used before any test.
    const ComparisonAnalysis& analysis = *picture.analysis;
    const int above = 20 * std::max(1, scale);
    if (!ComparisonDrawable(analysis)) return places;
    const bool two = analysis.signalsShown == 2;
    const bool apart = two && picture.sideBySide;
    const PlotBox& first = apart ? layout.leftHalf : layout.area;
    // With two signals the labels stand over the two halves even when the curves are overlaid, so
    // they do not cover each other.
    places.synthesizedX = (two ? layout.leftHalf : layout.area).left;
    places.synthesizedY = first.top - above;
    if (two) {
        places.naturalX = layout.rightHalf.left;
        places.naturalY = layout.rightHalf.top - above;
    }
    // Both outlines come before either signal. In the overlay one shared outline is drawn once,
    // because a second white fill would wipe out the first signal.
    if (apart) {
        Outline(painter, layout.leftHalf);
        Outline(painter, layout.rightHalf);
    } else {
        Outline(painter, layout.area);
    }
    DrawSpectrumPlot(painter, first, analysis.spectra[0], layout.points, picture.options,
                     picture.colours[0], scale);
    if (two) {
        DrawSpectrumPlot(painter, apart ? layout.rightHalf : layout.area, analysis.spectra[1],
                         layout.points, picture.options, picture.colours[1], scale);
    }
    // The window passes false because it shows these texts as label widgets, moved to the returned
    // places.
    if (drawLabels) {
        painter.save();
        painter.setFont(LabelFont(scale));
        DrawTextAt(painter, places.synthesizedX, places.synthesizedY,
                   QString::fromLatin1(kSynthesizedLabel));
        if (two)
            DrawTextAt(painter, places.naturalX, places.naturalY,
                       QString::fromLatin1(kNaturalLabel));
        painter.restore();
    }
    return places;
}

}  // namespace larkspur::gui
