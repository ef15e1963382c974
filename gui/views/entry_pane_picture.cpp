/*
 * Draws the entry pane in two layers. SetUpPaneContent copies the settings into a PaneContent and
 * fixes the geometry, which the drawing functions then read. The background (bands, grids,
 * spectrogram, scales) can be kept as an image, while the foreground (pitch dots, table tracks,
 * label, time grid, label strip) goes over it. LayOutTableDots must run before the foreground,
 * which just paints the dots it is given; DrawPanePicture goes through the whole sequence for one
 * picture.
 */
#include "gui/views/entry_pane_picture.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "document/larkspur_doc.h"
#include "gui/views/analysis_threads.h"
#include "gui/views/entry_pane_scale.h"
#include "gui/views/label_strip.h"
#include "gui/views/plot_drawing.h"

namespace larkspur::gui {

namespace {

constexpr int kPitchGridHz = 50;
constexpr int kBandGap = 2;
constexpr int kLabelX = 25;
constexpr int kLabelY = 2;
constexpr int kTimeAxisRoom = 20;

PlotRect ToPlot(const PaneRect& r) {
    return PlotRect{r.left, r.top, r.right, r.bottom};
}

void FillGaps(QPainter& painter, const TraceGeometry& g) {
    const int width = g.width;
    painter.fillRect(QRect(0, g.amplitudeBand.bottom, width, kBandGap), Qt::black);
    painter.fillRect(QRect(0, g.formantBand.bottom, width, kBandGap), Qt::black);
}

void DrawFormantGrid(QPainter& painter, const PaneContent& c) {
    DrawFrequencyGrid(painter, ToPlot(c.geometry.formantBand), 0, c.scales.formantTopHz,
                      c.spectrogramFrequencyGridHz, GridOrientation::HorizontalLines, "Hz", 1);
}

void DrawTracingPicture(QPainter& painter, const PaneContent& c) {
    const Spectrogram& picture = c.analysis.spectrogram;
    // Without a finished spectrogram the formant grid is left out as well, since
    // DrawPaneBackground draws that grid itself in graphical mode only.
    if (!picture.ready) return;
    const PlotRect band = ToPlot(c.geometry.formantBand);
    DrawSpectrogramColumns(painter, picture.levels, band, c.geometry.rows, c.geometry.width,
                           c.analysis.dynamicRangeDb, 1);
    if (c.analysis.showFormants && picture.formantsReady) {
        DrawFormantDots(painter, picture.formants, band, c.geometry.rows, c.geometry.width,
                        c.scales.formantTopHz, picture.columns, 1);
    }
    DrawFormantGrid(painter, c);
}

void DrawPitch(QPainter& painter, const PaneContent& c) {
    const PitchTrack& pitch = c.analysis.pitch;
    const PaneRect& f0 = c.geometry.f0Band;
    if (pitch.ready && !pitch.f0.empty()) {
        const double frames = static_cast<double>(pitch.f0.size());
        // On the scale of the table's F0 track and of the strokes (0 ... upper), so that a
        // stroke along the dots writes the pitch they show.
        const PitchDotBand band{.xOrigin = 0,
                                .yOrigin = f0.bottom,
                                .height = f0.Height(),
                                .width = c.geometry.width,
                                .upperHz = static_cast<double>(c.scales.pitchDisplayHighHz),
                                .lowerHz = 0};
        painter.setPen(Qt::black);
        DrawPitchDots(painter, pitch.f0, frames, 0, frames, band, 1, Qt::black);
    }
    // Drawn even when there is no pitch track, because DrawPaneBackground puts a grid in this band
    // in graphical mode only.
    DrawFrequencyGrid(painter, ToPlot(f0), 0, c.scales.pitchDisplayHighHz, c.pitchFrequencyGridHz,
                      GridOrientation::HorizontalLines, "Hz", 1);
}

// Straight into the pixels of a 32-bit picture: a repaint of a long table draws tens of
// thousands of squares.
bool FillDotsInImage(QPainter& painter, const TrackDotSet& dots, const TrackColours& colours) {
    auto* image = dynamic_cast<QImage*>(painter.device());
    // The direct route needs a painter whose coordinates are the image's own pixels: plain memory
    // writes would ignore a transform or a clip. Both refusals come before the first pixel is
    // written, so DrawTrackDots can start over with fillRect.
    if (image == nullptr || !painter.transform().isIdentity() || painter.hasClipping())
        return false;
    // Both formats hold one QRgb per pixel, and rgb() gives full alpha, so the same value is an
    // opaque dot in either.
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32)
        return false;
    const int width = image->width();
    const int height = image->height();
    for (int k = 0; k < kTrackColourCount; ++k) {
        const QRgb colour = colours.colours[static_cast<std::size_t>(k)].rgb();
        for (const DotCorner& d : dots[static_cast<std::size_t>(k)]) {
            // Squares that hang over an edge are cut to the image; one at x = -1 starts at column
            // 0. A square wholly outside gives an empty range, so nothing is written past a scan
            // line.
            const int x0 = std::max(d.x, 0);
            const int x1 = std::min(d.x + kTrackDotSize, width);
            for (int y = std::max(d.y, 0); y < std::min(d.y + kTrackDotSize, height); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
                for (int x = x0; x < x1; ++x) line[x] = colour;
            }
        }
    }
    return true;
}

void DrawTrackDots(QPainter& painter, const TrackDotSet& dots, const TrackColours& colours) {
    if (FillDotsInImage(painter, dots, colours)) return;
    for (int k = 0; k < kTrackColourCount; ++k) {
        const QColor& colour = colours.colours[static_cast<std::size_t>(k)];
        for (const DotCorner& d : dots[static_cast<std::size_t>(k)]) {
            painter.fillRect(d.x, d.y, kTrackDotSize, kTrackDotSize, colour);
        }
    }
}

void DrawAmplitudeLabel(QPainter& painter, AmplitudeBandTrack track) {
    painter.save();
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    const QFontMetrics metrics(painter.font());
    // drawText takes the baseline, so adding the ascent puts the top of the text at kLabelY. The
    // opaque background blanks what lies behind the letters.
    painter.drawText(kLabelX, kLabelY + metrics.ascent(),
                     QString::fromLatin1(AmplitudeTrackLabel(track)));
    painter.restore();
}

}  // namespace

PaneContent SetUpPaneContent(CLarkspurDoc& doc, int mode, int width, int height, int threads) {
    PaneContent c;
    c.mode = mode;
    if (!doc.recordingLabels.Empty()) {
        c.labels = doc.recordingLabels;
        c.labelStripHeight = LabelStripHeight(c.labels, QFont(), height);
        // The strip is taken off before either layout runs, so the bands share what is left: a
        // height of 600 with a strip of 40 lays the bands out in 560 rows.
        height -= c.labelStripHeight;
        c.labelAxisMs = mode == kTracingMode ? doc.recordingChannel.fileLengthMs
                                             : doc.currentChannel.fileLengthMs;
    }
    const Settings& s = doc.settings;
    c.spectrogramFrequencyGridHz = s.spectrogramFrequencyGridHz;
    c.pitchFrequencyGridHz = s.pitchFrequencyGridHz;
    c.scales.pitchDisplayHighHz = s.pitchDisplayHighHz;
    c.scales.columnCount = doc.table.ColumnCount();
    c.scales.voiceQualityRanges = VoiceQualityRangesOf(doc.currentChannel.parameters);
    if (mode == kTracingMode) {
        c.setUp = SetUpTracing(doc, width, height, c.analysis, threads, &DesktopAnalysisThreads());
        // SetUpTracing fills c.analysis, so the geometry and the formant top can be copied from it
        // only after that call.
        c.geometry = c.analysis.geometry;
        c.scales.formantTopHz = c.analysis.formantTopHz;
    } else {
        c.geometry = LayOutTracePane(width, height);
        c.setUp = UsableTraceGeometry(c.geometry);
        c.scales.formantTopHz = s.spectrogramFrequencyRange;
    }
    return c;
}

void DrawPaneBackground(QPainter& painter, const PaneContent& c,
                        AmplitudeBandTrack amplitudeTrack) {
    const AmplitudeBandScale amplitude = AmplitudeBandScaleOf(amplitudeTrack, c.scales);
    painter.fillRect(QRect(0, 0, c.geometry.width, c.geometry.f0Band.bottom + c.labelStripHeight),
                     Qt::white);
    FillGaps(painter, c.geometry);
    // In tracing mode these two grids come later: the formant grid over the spectrogram, and the
    // F0 grid with the pitch dots in the foreground.
    if (c.mode == kGraphicalMode) {
        DrawFrequencyGrid(painter, ToPlot(c.geometry.f0Band), 0, c.scales.pitchDisplayHighHz,
                          kPitchGridHz, GridOrientation::HorizontalLines, "Hz", 1);
        DrawFormantGrid(painter, c);
    }
    DrawFrequencyGrid(painter, ToPlot(c.geometry.amplitudeBand), amplitude.low, amplitude.high,
                      amplitude.step, GridOrientation::HorizontalLines, "Hz", 1);
    if (c.mode == kTracingMode && c.setUp) DrawTracingPicture(painter, c);
    // The bands' scales, on the grids each mode draws, under the tracks.
    const int pitchGridHz = c.mode == kTracingMode ? c.pitchFrequencyGridHz : kPitchGridHz;
    const BandScale scales[] = {
        {c.geometry.amplitudeBand, amplitude.high, amplitude.step,
         QString::fromLatin1(amplitude.unit), amplitude.low},
        {c.geometry.formantBand, c.scales.formantTopHz, c.spectrogramFrequencyGridHz,
         QStringLiteral("Hz")},
        {c.geometry.f0Band, c.scales.pitchDisplayHighHz, pitchGridHz, QStringLiteral("Hz")},
    };
    DrawBandScales(painter, scales);
}

QImage PaintPaneBackground(const PaneContent& c, AmplitudeBandTrack amplitudeTrack) {
    // A QImage without width or height is null and cannot be painted on, so each side is at least
    // 1.
    const int width = std::max(1, c.geometry.width);
    const int height = std::max(1, c.geometry.f0Band.bottom + c.labelStripHeight);
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the minimum size can add some that the geometry, and
    // so the background's own white, does not cover.
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawPaneBackground(painter, c, amplitudeTrack);
    return image;
}

TrackColours TrackColoursOf(const CLarkspurDoc& doc) {
    TrackColours out;
    for (int k = 0; k < kTrackColourCount; ++k) {
        const Colour c = doc.settings.graphColours[static_cast<std::size_t>(k)];
        out.colours[static_cast<std::size_t>(k)] = QColor(RedOf(c), GreenOf(c), BlueOf(c));
    }
    return out;
}

void LayOutTableDots(const CLarkspurDoc& doc, const PaneContent& content,
                     AmplitudeBandTrack amplitudeTrack, TrackSlots& trackSlots, TrackDotSet& dots) {
    // Clearing first means that a pane that could not be set up shows no dots from an earlier
    // layout.
    for (auto& d : dots) d.clear();
    if (!content.setUp) return;
    // The caller's slots are reused between calls and reset only when the F0 track does not fit
    // the column count: 100 columns need 102 values.
    if (trackSlots.values[kSlotF0].size() !=
        static_cast<std::size_t>(content.scales.columnCount) + 2)
        trackSlots.Reset(content.scales.columnCount);
    // The slots must hold the table's values before they are laid out. The voice quality dots are
    // added afterwards from the table itself, not from the slots.
    LoadSlotsFromTable(doc.table, trackSlots);
    LayOutTrackDots(trackSlots, content.geometry, content.scales, amplitudeTrack, dots);
    AddVoiceQualityDots(doc.table, content.geometry, content.scales, amplitudeTrack, dots);
}

void PaintPaneForeground(QPainter& painter, const PaneContent& c, const TrackDotSet& dots,
                         const TrackColours& colours, AmplitudeBandTrack amplitudeTrack,
                         double fileLengthMs, int timeGridMs) {
    if (c.mode == kTracingMode && c.setUp) DrawPitch(painter, c);
    // The table's dots go over the recording's pitch dots. They are also drawn before the clip is
    // set below, since a clip would make FillDotsInImage refuse and leave the slower route.
    DrawTrackDots(painter, dots, colours);
    DrawAmplitudeLabel(painter, amplitudeTrack);
    const PlotRect timeArea{0, 0, c.geometry.width, c.geometry.f0Band.bottom - kTimeAxisRoom};
    // The grid's lines stop at the bands and leave the label strip below them alone.
    painter.save();
    // IntersectClip narrows a clip the caller may have set instead of replacing it, and restore()
    // lifts this one before the strip is drawn.
    painter.setClipRect(QRect(0, 0, c.geometry.width, c.geometry.f0Band.bottom), Qt::IntersectClip);
    DrawTimeGrid(painter, timeArea,
                 TimeGridOptions{.tickLength = 0,
                                 .fullHeight = true,
                                 .startMs = 0,
                                 .endMs = fileLengthMs,
                                 .spacingMs = timeGridMs,
                                 .originAtZero = false});
    painter.restore();
    // Last, over the grid lines that end on the bands' lower edge.
    const PlotRect strip{0, c.geometry.f0Band.bottom, c.geometry.width,
                         c.geometry.f0Band.bottom + c.labelStripHeight};
    DrawLabelStrip(painter, c.labels, strip, {0, c.geometry.width, c.labelAxisMs});
}

void DrawPanePicture(QPainter& painter, const CLarkspurDoc& doc, const PaneContent& content,
                     AmplitudeBandTrack amplitudeTrack) {
    DrawPaneBackground(painter, content, amplitudeTrack);
    // Slots and dots live for this one picture, so a call depends on nothing left over from an
    // earlier one.
    TrackSlots trackSlots;
    TrackDotSet dots;
    LayOutTableDots(doc, content, amplitudeTrack, trackSlots, dots);
    PaintPaneForeground(painter, content, dots, TrackColoursOf(doc), amplitudeTrack,
                        doc.currentChannel.fileLengthMs, doc.graphTimeGridMs);
}

}  // namespace larkspur::gui
