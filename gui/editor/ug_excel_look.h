#pragma once
// Colours, fonts and the tint rule of the spreadsheet look shared by the parameter grid and
// the limits grid.

#include <QColor>
#include <QFont>
#include <cstdint>

namespace larkspur::gui {

inline const QColor kHeadingBackground{239, 237, 222};
inline const QColor kHighlight{162, 192, 248};
inline const QColor kBorder{157, 157, 161};

// The two colours are ordered as whole 0x00BBGGRR values (lo = the smaller); each 8-bit
// channel is lo + trunc((hi - lo) * t).
QColor Blend(const QColor& a, const QColor& b, double t);

QFont HeadingFont();  // Arial, 13 pixels, regular weight
QFont CellFont();     // Arial, 11 pixels, regular weight

// Packs a QColor as red + 256 * green + 65536 * blue and back.
std::uint32_t ToColourRef(const QColor& colour);
QColor FromColourRef(std::uint32_t colour);

}  // namespace larkspur::gui
