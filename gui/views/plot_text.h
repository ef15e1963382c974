#pragma once
// Text for the plots: the "Arial" fonts of the labels and titles (the system's sans font
// stands in where Arial is missing), text extents and text placed by its top-left corner.

#include <QFont>
#include <QSize>
#include <QString>

class QPaintDevice;
class QPainter;

namespace larkspur::gui {

inline constexpr int kLabelFontWeight = 400;
inline constexpr int kTitleFontWeight = 700;

// "Arial" of the given pixel height (at least 1) and weight (400 normal, 700 bold).
QFont PlotFont(int pixelHeight, int weight);

// "Arial" of 12 points on the device: the size of a printer's own text, for the texts that
// follow the context's font (a print title), which a pixel size would shrink on a printer.
QFont PrinterTextFont(const QPaintDevice& device);

// The extent of the text in the painter's current font on its device: width and line height.
QSize GetTextSize(const QPainter& painter, const QString& text);

// Three quarters of the height of "0" in the painter's current font (the labels that follow
// the context's font).
int ThreeQuartersOfDigitHeight(const QPainter& painter);

// Draws the text with its cell's top-left corner at (x, y), in black.
void DrawTextAt(QPainter& painter, int x, int y, const QString& text);

}  // namespace larkspur::gui
