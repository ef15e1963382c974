#pragma once
// Drawing of the FFT/LPC comparison on any QPainter (the window, a bitmap, a printed page): one
// signal's FFT curve and LPC envelope in a rectangle with their frequency and power grids, and
// the whole picture of one or two signals side by side or overlaid.

#include <QColor>
#include <QString>
#include <array>

#include "analysis/analysis_panes.h"
#include "document/setting_table.h"
#include "gui/views/fft_lpc_layout.h"

class QPainter;

namespace larkspur::gui {

// The options of the window that shape the drawing (copies of the settings; their factory
// values until then).
struct SpectrumPlotOptions {
    bool absoluteScale = FactoryValueOf(&Settings::fftAbsoluteScale);
    int absoluteDb = FactoryValueOf(&Settings::fftAbsoluteDb);
    bool colour = FactoryValueOf(&Settings::fftColour);
    int frequencyRange = FactoryValueOf(&Settings::fftFrequencyRange);
    bool frequencyGrid = FactoryValueOf(&Settings::fftFrequencyGrid);
    int frequencyGridHz = FactoryValueOf(&Settings::fftFrequencyGridHz);
    bool powerGrid = FactoryValueOf(&Settings::fftPowerGrid);
    int powerGridDb = FactoryValueOf(&Settings::fftPowerGridDb);
    bool drawLpc = FactoryValueOf(&Settings::fftDrawLpc);
};

SpectrumPlotOptions SpectrumPlotOptionsFrom(const Settings& settings);

// The colours of one signal's two curves.
struct CurveColours {
    QColor fft = Qt::black;
    QColor lpc = QColor(0, 0, 255);
};

inline constexpr const char* kSynthesizedLabel = "Synthesized";
inline constexpr const char* kNaturalLabel = "Natural";

// One signal in one rectangle: the curves (pens 1s and 2s wide), the dashed grids in grey
// RGB(170, 170, 170) with their labels, the units "Hz" and "dB"; fonts "Arial" 12s pixels.
void DrawSpectrumPlot(QPainter& painter, const PlotBox& box, const ComparisonSignal& signal,
                      int points, const SpectrumPlotOptions& options, const CurveColours& colours,
                      int scale);

struct ComparisonPicture {
    const ComparisonAnalysis* analysis = nullptr;
    SpectrumPlotOptions options;
    std::array<CurveColours, 2> colours;  // [0] synthesized, [1] recording
    bool sideBySide = true;
};

// Where the labels "Synthesized" and "Natural" go: their top-left corners, 20s above the
// rectangles; the natural label lies off the picture at (-10000, 30) with one signal.
struct LabelPlaces {
    int synthesizedX = 0, synthesizedY = 0;
    int naturalX = -10000, naturalY = 30;
};

// The outlines and curves of the picture in the layout (nothing when a signal's FFT is not
// ready). Returns where the labels belong; with drawLabels they are drawn there as text.
LabelPlaces DrawComparison(QPainter& painter, const ComparisonLayout& layout,
                           const ComparisonPicture& picture, int scale, bool drawLabels);

// Whether DrawComparison draws anything for this analysis.
bool ComparisonDrawable(const ComparisonAnalysis& analysis);

}  // namespace larkspur::gui
