#pragma once
// The picture of the graphical entry pane, drawn with a QPainter so that the window and the
// headless export draw the same: the band gaps and grids, the tracing background (the
// recording's spectrogram with its formant dots), the pitch dots, the table's tracks, the
// amplitude band's label and the time grid.

#include <QColor>
#include <QImage>
#include <array>

#include "analysis/tracing.h"
#include "document/setting_table.h"
#include "document/textgrid.h"
#include "graphical/graphical_input_tracks.h"
#include "graphical/track_dots.h"

class QPainter;

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

inline constexpr int kGraphicalMode = 1;
inline constexpr int kTracingMode = 2;

// What the pane draws, copied from the document when the pane is set up (the colours, the
// table length and the time-grid spacing are read again at every repaint). The F0 band runs
// from 0 to the pitch display's upper bound for everything in it: the grid, the recording's
// pitch dots, the table's F0 track and the strokes that write it.
struct PaneContent {
    int mode = kGraphicalMode;
    bool setUp = false;  // false: the pane was too wide, nothing but the bands is drawn
    TraceGeometry geometry;
    EntryScales scales;
    int spectrogramFrequencyGridHz = FactoryValueOf(&Settings::spectrogramFrequencyGridHz);
    int pitchFrequencyGridHz = FactoryValueOf(&Settings::pitchFrequencyGridHz);
    // Tracing mode only.
    TracingAnalysis analysis;
    // The document's recording labels in a strip under the bands (no tiers: no strip), on the
    // time axis of the recording in tracing mode and of the table otherwise.
    TextGrid labels;
    int labelStripHeight = 0;
    double labelAxisMs = 0;
};

// Copies the settings and lays the pane out for a client area of width x height (the bands
// above the label strip when the document has recording labels); in tracing mode also runs the
// recording's analyses (with the progress windows). threads: 0 = all cores.
PaneContent SetUpPaneContent(CLarkspurDoc& doc, int mode, int width, int height, int threads = 0);

// The part of the picture that only changes at set-up and when the amplitude band's scale
// changes: white, the black gaps between the bands, the grids of the graphical mode or the
// spectrogram with formant dots of the tracing mode, and the bands' scales (the amplitude
// band's that of its track, AmplitudeBandScaleOf).
void DrawPaneBackground(QPainter& painter, const PaneContent& content,
                        AmplitudeBandTrack amplitudeTrack = AmplitudeBandTrack::None);
// The same as a picture of the pane's size, which the window keeps between repaints.
QImage PaintPaneBackground(const PaneContent& content,
                           AmplitudeBandTrack amplitudeTrack = AmplitudeBandTrack::None);

// The rest, drawn over the background at every repaint: pitch dots and the F0 band's grid
// (tracing mode), the table's tracks, the amplitude band's label, the time grid and the label
// strip.
struct TrackColours {
    std::array<QColor, kTrackColourCount> colours;
};
TrackColours TrackColoursOf(const CLarkspurDoc& doc);

void PaintPaneForeground(QPainter& painter, const PaneContent& content, const TrackDotSet& dots,
                         const TrackColours& colours, AmplitudeBandTrack amplitudeTrack,
                         double fileLengthMs, int timeGridMs);

// Loads the trackSlots from the table and lays the track dots out for the content.
void LayOutTableDots(const CLarkspurDoc& doc, const PaneContent& content,
                     AmplitudeBandTrack amplitudeTrack, TrackSlots& trackSlots, TrackDotSet& dots);

// The whole picture of the pane, as the window shows it after a repaint, into any painter
// (a picture, a PDF or SVG page).
void DrawPanePicture(QPainter& painter, const CLarkspurDoc& doc, const PaneContent& content,
                     AmplitudeBandTrack amplitudeTrack);

}  // namespace larkspur::gui
