/*
 * Draws an analysed signal as a spectrogram with its pitch band, grids and labels, for the pane, a
 * bitmap or a printed page. Each target works out its own PictureLayout, and the same two layer
 * functions then draw from it, so the targets differ in geometry, dot size, pitch colour and time
 * labels. The time grid is a layer of its own because the pane draws it in two versions over one
 * set of layers. Where a label strip is wanted, it is cut from the bottom first and the plot is
 * divided afterwards.
 */
#include "gui/views/spectrogram_picture.h"

#include <QPainter>
#include <algorithm>

#include "document/settings.h"
#include "gui/views/bitmap_file.h"
#include "gui/views/label_strip.h"
#include "gui/views/plot_drawing.h"
#include "gui/views/plot_labels.h"

namespace larkspur::gui {

namespace {

// Where the parts of the picture go.
struct PictureLayout {
    PlotRect spectrogram;  // the spectrogram band; its left edge is the plot's
    PlotRect pitch;        // the pitch band below it
    // Where the time grid's rectangle ends, kTimeLabelRoom above the bottom of the pitch band.
    int timeGridBottom = 0;
    // Size factor for spectrogram, formant and pitch dots; only the printed page sets it to
    // something other than 1.
    int dotScale = 1;
    QColor pitchColour = kScreenPitchColour;
    // False only for the pane's off-screen copy, which has the plain time labels.
    bool timeOriginAtZero = false;
};

// Paints from back to front: spectrogram, formant dots, pitch dots, then the frequency grids on
// top. The two analyses are tested separately, so one that is not ready leaves out just its own
// dots, and the grids appear even with no analysis at all.
void DrawLayers(QPainter& painter, const SpectrogramPicture& picture, const PictureLayout& layout) {
    const SpectrogramPictureSettings& s = picture.settings;
    const SpectrogramPaneAnalysis* analysis = picture.analysis;
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    if (analysis != nullptr && analysis->spectrogram.ready) {
        const Spectrogram& sg = analysis->spectrogram;
        DrawSpectrogramColumns(painter, sg.levels, layout.spectrogram, sg.rows, sg.columns,
                               s.dynamicRangeDb, layout.dotScale);
        if (sg.formantsReady && s.showFormants)
            DrawFormantDots(painter, sg.formants, layout.spectrogram, sg.rows, sg.columns,
                            s.frequencyRangeHz, sg.columns, layout.dotScale);
    }
    if (analysis != nullptr && analysis->pitch.ready) {
        const std::vector<double>& f0 = analysis->pitch.f0;
        const double frames = static_cast<double>(f0.size());
        // The fields are positional and take the high limit before the low one, the reverse of the
        // DrawFrequencyGrid call for the same band below.
        const PitchDotBand band{layout.pitch.left,
                                layout.pitch.bottom,
                                layout.pitch.Height(),
                                layout.pitch.Width(),
                                static_cast<double>(s.pitchDisplayHighHz),
                                static_cast<double>(s.pitchDisplayLowHz)};
        DrawPitchDots(painter, f0, frames, 0, frames, band, layout.dotScale, layout.pitchColour);
    }
    // The two grids' labels share the margin: the pitch grid's keep clear of the unit the
    // spectrogram's grid puts at the bottom of its band.
    PlotLabels labels(painter);
    if (s.frequencyGrid)
        DrawFrequencyGrid(painter, layout.spectrogram, 0, s.frequencyRangeHz, s.frequencyGridHz,
                          GridOrientation::HorizontalLines, QStringLiteral("Hz"), 1, labels);
    if (s.pitchFrequencyGrid)
        DrawFrequencyGrid(painter, layout.pitch, s.pitchDisplayLowHz, s.pitchDisplayHighHz,
                          s.pitchFrequencyGridHz, GridOrientation::HorizontalLines,
                          QStringLiteral("Hz"), 1, labels);
    painter.restore();
}

void DrawTimeLayer(QPainter& painter, const SpectrogramPicture& picture,
                   const PictureLayout& layout) {
    const SpectrogramPictureSettings& s = picture.settings;
    if (!s.timeGrid) return;
    // Takes its bottom from timeGridBottom and not from the spectrogram, so the time lines run on
    // through the pitch band.
    const PlotRect r{layout.spectrogram.left, layout.spectrogram.top, layout.spectrogram.right,
                     layout.timeGridBottom};
    DrawTimeGrid(painter, r,
                 {.tickLength = 0,
                  .fullHeight = true,
                  .startMs = 0,
                  .endMs = picture.fileLengthMs,
                  .spacingMs = s.timeGridMs,
                  .originAtZero = layout.timeOriginAtZero});
}

void DrawAll(QPainter& painter, const SpectrogramPicture& picture, const PictureLayout& layout) {
    DrawLayers(painter, picture, layout);
    DrawTimeLayer(painter, picture, layout);
}

// The height is the one stored with the analysis, in pane pixels. Without an analysis it is 0,
// which gives the spectrogram the whole plot and leaves the pitch band no height.
int PitchBandOf(const SpectrogramPicture& picture) {
    return picture.analysis != nullptr ? picture.analysis->pitchBandHeight : 0;
}

// For a client of 0, 0, 800, 400 and a pitch band of 100, the spectrogram is 25, 0, 800, 300, the
// pitch band runs from 300 to 400 and the time grid ends at 380. The spectrogram rectangle must
// stay equal to SpectrogramBand, which the pane uses to turn mouse positions into times; otherwise
// the cursor would no longer match the picture.
PictureLayout PaneLayout(const SpectrogramPicture& picture, const PlotRect& client,
                         bool screenLabels) {
    PictureLayout layout;
    layout.spectrogram = {client.left + kFrequencyLabelMargin, client.top, client.right,
                          client.bottom - PitchBandOf(picture)};
    layout.pitch = {layout.spectrogram.left, layout.spectrogram.bottom, client.right,
                    client.bottom};
    layout.timeGridBottom = client.bottom - kTimeLabelRoom;
    layout.timeOriginAtZero = screenLabels;
    return layout;
}

}  // namespace

// Copies field by field, so later changes to the settings do not reach the picture. A field added
// to the struct needs a line here too, or it keeps its factory value.
SpectrogramPictureSettings SpectrogramPictureSettings::From(const Settings& settings) {
    SpectrogramPictureSettings s;
    s.frequencyRangeHz = settings.spectrogramFrequencyRange;
    s.dynamicRangeDb = settings.spectrogramDynamicRangeDb;
    s.showFormants = settings.spectrogramShowFormants;
    s.frequencyGrid = settings.spectrogramFrequencyGrid;
    s.frequencyGridHz = settings.spectrogramFrequencyGridHz;
    s.timeGrid = settings.spectrogramTimeGrid;
    s.timeGridMs = settings.spectrogramTimeGridMs;
    s.printWidth = settings.spectrogramPrintWidth;
    s.printHeight = settings.spectrogramPrintHeight;
    s.sizeInInches = settings.spectrogramSizeInInches;
    s.pitchDisplayHighHz = settings.pitchDisplayHighHz;
    s.pitchDisplayLowHz = settings.pitchDisplayLowHz;
    s.pitchFrequencyGrid = settings.pitchFrequencyGrid;
    s.pitchFrequencyGridHz = settings.pitchFrequencyGridHz;
    return s;
}

PlotRect SpectrogramBand(const PlotRect& client, int pitchBandHeight) {
    return {client.left + kFrequencyLabelMargin, client.top, client.right,
            client.bottom - pitchBandHeight};
}

void DrawPaneLayers(QPainter& painter, const SpectrogramPicture& picture, const PlotRect& client) {
    painter.fillRect(client.ToQRect(), Qt::white);
    // The false has no effect here, since DrawLayers does not read the time label choice.
    DrawLayers(painter, picture, PaneLayout(picture, client, false));
}

// Draws over what is already there without clearing it, so it has to follow DrawPaneLayers, whose
// white fill would wipe it out.
void DrawPaneTimeGrid(QPainter& painter, const SpectrogramPicture& picture, const PlotRect& client,
                      bool screenLabels) {
    DrawTimeLayer(painter, picture, PaneLayout(picture, client, screenLabels));
}

void DrawPanePicture(QPainter& painter, const SpectrogramPicture& picture, const PlotRect& client,
                     bool screenLabels) {
    DrawPaneLayers(painter, picture, client);
    DrawPaneTimeGrid(painter, picture, client, screenLabels);
}

PaneWithLabels SplitPaneForLabels(const PlotRect& client, int stripHeight) {
    // A negative strip height counts as 0, and a strip taller than the client stops at its top.
    // With a client from 0 to 400, a strip of 60 splits at 340, and one of 500 splits at 0 and
    // leaves the picture no height.
    const int split = std::max(client.top, client.bottom - std::max(0, stripHeight));
    return {{client.left, client.top, client.right, split},
            {client.left, split, client.right, client.bottom}};
}

void DrawPaneLabels(QPainter& painter, const TextGrid& labels, const SpectrogramPicture& picture,
                    const PaneWithLabels& pane) {
    // Only the left and right edges are used, so the pitch band height can be given as 0.
    const PlotRect band = SpectrogramBand(pane.picture, 0);
    DrawLabelStrip(painter, labels, pane.strip, {band.left, band.right, picture.fileLengthMs});
}

QSize BitmapPictureSize(const SpectrogramPictureSettings& settings, double pixelsPerMmX,
                        double pixelsPerMmY) {
    return PrintSizeInPixels(settings.printWidth, settings.printHeight, settings.sizeInInches,
                             QSizeF(pixelsPerMmX, pixelsPerMmY));
}

namespace {

// The strip of the picture's labels at the bottom of `area` (none without labels), on the time
// axis of the plot above it, from axisLeft to axisRight; gives back the area above the strip.
PlotRect DrawLabelsBelow(QPainter& painter, const SpectrogramPicture& picture, PlotRect area,
                         int axisLeft, int axisRight) {
    if (picture.labels == nullptr) return area;
    // The height depends on the painter's current font, so callers set the font before they come
    // here.
    const int height = LabelStripHeight(*picture.labels, painter.font(), area.Height());
    const PaneWithLabels split = SplitPaneForLabels(area, height);
    DrawLabelStrip(painter, *picture.labels, split.strip,
                   {axisLeft, axisRight, picture.fileLengthMs});
    return split.picture;
}

}  // namespace

// The order of the steps fixes the geometry: strip, left margin, time label line, then the split.
// With a 600 by 400 bitmap, a margin of 40, a strip of 50, a text line of 15 and a pitch band of
// 100, the plot is 40, 0, 600, 335, the split is at 235 and the time grid ends at 315.
void DrawBitmapPicture(QPainter& painter, const SpectrogramPicture& picture, const QSize& size) {
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    PlotRect plot{0, 0, size.width(), size.height()};
    const int left =
        picture.settings.frequencyGrid ? GetTextSize(painter, QStringLiteral("100000")).width() : 0;
    // The strip spans the full bitmap width, but its time axis starts at the margin that plot.left
    // takes on in the next step, which keeps labels and plot aligned.
    plot.bottom = DrawLabelsBelow(painter, picture, plot, left, plot.right).bottom;
    plot.left += left;
    if (picture.settings.timeGrid)
        plot.bottom -= GetTextSize(painter, QStringLiteral("0")).height();
    const int split = plot.bottom - PitchBandOf(picture);
    PictureLayout layout;
    layout.spectrogram = {plot.left, plot.top, plot.right, split};
    layout.pitch = {plot.left, split, plot.right, plot.bottom};
    layout.timeGridBottom = plot.bottom - kTimeLabelRoom;
    layout.pitchColour = Qt::black;
    layout.timeOriginAtZero = true;
    DrawAll(painter, picture, layout);
}

void DrawPrintPicture(QPainter& painter, const SpectrogramPicture& picture, const QString& title) {
    painter.save();
    // Text of 12 points at the printer's resolution: 12 device pixels are a speck on paper.
    painter.setFont(PrinterTextFont(*painter.device()));
    const SpectrogramPictureSettings& s = picture.settings;
    // Needs the printer font set above, as the title's height is taken from it. The call restores
    // that font, so the strip and text heights measured below use it as well.
    const PrintPage page =
        PreparePrintPage(painter, title, s.printWidth, s.printHeight, s.sizeInInches, true);
    const int scale = page.scale;
    PlotRect plot = page.rect;
    // Labels inside the frame at its bottom; the time grid's labels, which hang below the plot,
    // keep a text line above them.
    if (picture.labels != nullptr) {
        // One pixel in on each side, so that the strip does not paint over the frame line.
        const PlotRect inside{plot.left + 1, plot.top + 1, plot.right - 1, plot.bottom - 1};
        plot.bottom =
            DrawLabelsBelow(painter, picture, inside, plot.left + 3 * scale, plot.right - 3 * scale)
                .bottom -
            GetTextSize(painter, QStringLiteral("0")).height();
    }
    plot.left += 3 * scale;
    plot.top += 3 * scale;
    plot.right -= 3 * scale;
    plot.bottom -= 5 * scale;
    // The stored band height is in pane pixels and grows with the page's scale: at scale 2 a band
    // of 100 becomes 200, with margins of 6 at the sides and top and 10 at the bottom.
    const int split = plot.bottom - PitchBandOf(picture) * scale;
    PictureLayout layout;
    layout.spectrogram = {plot.left, plot.top, plot.right, split};
    layout.pitch = {plot.left, split, plot.right, plot.bottom};
    layout.timeGridBottom = plot.bottom - kTimeLabelRoom;
    layout.dotScale = scale;
    layout.pitchColour = Qt::black;
    layout.timeOriginAtZero = true;
    DrawAll(painter, picture, layout);
    painter.restore();
}

}  // namespace larkspur::gui
