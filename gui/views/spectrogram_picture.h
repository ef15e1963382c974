#pragma once
// What the spectrogram window draws, without the window: the picture of its pane (spectrogram
// band with formant dots, pitch band, frequency and time grids), the same picture laid out for
// a bitmap file and for a printed page. The pane, the bitmap export, printing and the headless
// export all draw through these functions.

#include <QSize>
#include <QString>

#include "document/setting_table.h"
#include "gui/views/pane_analysis.h"
#include "gui/views/plot_rect.h"

class QPainter;

namespace larkspur {
struct Settings;
struct TextGrid;
}  // namespace larkspur

namespace larkspur::gui {

// The settings a spectrogram window copies when it is set up (their factory values until then).
struct SpectrogramPictureSettings {
    int frequencyRangeHz = FactoryValueOf(&Settings::spectrogramFrequencyRange);
    int dynamicRangeDb = FactoryValueOf(&Settings::spectrogramDynamicRangeDb);
    bool showFormants = FactoryValueOf(&Settings::spectrogramShowFormants);
    bool frequencyGrid = FactoryValueOf(&Settings::spectrogramFrequencyGrid);
    int frequencyGridHz = FactoryValueOf(&Settings::spectrogramFrequencyGridHz);
    bool timeGrid = FactoryValueOf(&Settings::spectrogramTimeGrid);
    int timeGridMs = FactoryValueOf(&Settings::spectrogramTimeGridMs);  // 0 = automatic
    double printWidth = FactoryValueOf(&Settings::spectrogramPrintWidth);
    double printHeight = FactoryValueOf(&Settings::spectrogramPrintHeight);
    bool sizeInInches = FactoryValueOf(&Settings::spectrogramSizeInInches);
    int pitchDisplayHighHz = FactoryValueOf(&Settings::pitchDisplayHighHz);
    int pitchDisplayLowHz = FactoryValueOf(&Settings::pitchDisplayLowHz);
    bool pitchFrequencyGrid = FactoryValueOf(&Settings::pitchFrequencyGrid);
    int pitchFrequencyGridHz = FactoryValueOf(&Settings::pitchFrequencyGridHz);

    static SpectrogramPictureSettings From(const Settings& settings);
};

struct SpectrogramPicture {
    const SpectrogramPaneAnalysis* analysis = nullptr;  // null: grids only
    double fileLengthMs = 0;
    SpectrogramPictureSettings settings;
    // The recording's labels, which the bitmap and the printed page put in a strip under the
    // plot (null: none). The pane and the export draw their strip with DrawPaneLabels.
    const TextGrid* labels = nullptr;
};

// The room for the frequency labels left of the plot.
inline constexpr int kFrequencyLabelMargin = 25;
// The time grid's labels sit in the lowest 20 pixels.
inline constexpr int kTimeLabelRoom = 20;

// The spectrogram band of a pane's client rectangle: (left + 25, top, right, bottom - pitch
// band).
PlotRect SpectrogramBand(const PlotRect& client, int pitchBandHeight);

// The pane's picture in its client rectangle: white, then spectrogram, formant dots, blue pitch
// dots, the two frequency grids and the time grid. screenLabels: the time grid starts at zero
// with labels in the painter's font and the unit "ms" (the drawing on the screen); otherwise
// 12-pixel labels without the unit (the off-screen copy).
void DrawPanePicture(QPainter& painter, const SpectrogramPicture& picture, const PlotRect& client,
                     bool screenLabels);
// The same in two steps, so that the screen and its off-screen copy can share the first: all
// but the time grid, then the time grid.
void DrawPaneLayers(QPainter& painter, const SpectrogramPicture& picture, const PlotRect& client);
void DrawPaneTimeGrid(QPainter& painter, const SpectrogramPicture& picture, const PlotRect& client,
                      bool screenLabels);

// A pane's client with a TextGrid's label strip: the picture above, the strip of stripHeight
// pixels below it across the whole width.
struct PaneWithLabels {
    PlotRect picture;
    PlotRect strip;
};
PaneWithLabels SplitPaneForLabels(const PlotRect& client, int stripHeight);
// The strip on the time axis of the spectrogram band of the picture's client rectangle.
void DrawPaneLabels(QPainter& painter, const TextGrid& labels, const SpectrogramPicture& picture,
                    const PaneWithLabels& pane);

// The size of the bitmap file: the print size in pixels of a screen of the given pixels per
// millimetre, with 25 mm to the inch and 10 to the centimetre.
QSize BitmapPictureSize(const SpectrogramPictureSettings& settings, double pixelsPerMmX,
                        double pixelsPerMmY);

// The picture for a bitmap of the given size (filled white first): the plot moves right by the
// width of "100000" when the frequency grid is on and up by a text height when the time grid
// is on; black pitch dots across the plot width. Labels take a strip at the bottom.
void DrawBitmapPicture(QPainter& painter, const SpectrogramPicture& picture, const QSize& size);

// One printed page: the title and frame of the print layout, the plot inside it with margins
// and dots of the page's scale, black pitch dots; labels in a strip at the bottom of the frame.
void DrawPrintPicture(QPainter& painter, const SpectrogramPicture& picture, const QString& title);

}  // namespace larkspur::gui
