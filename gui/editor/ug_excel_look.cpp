#include "gui/editor/ug_excel_look.h"

#include <algorithm>

namespace larkspur::gui {

std::uint32_t ToColourRef(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) |
           (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

QColor FromColourRef(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

QColor Blend(const QColor& a, const QColor& b, double t) {
    std::uint32_t lo = ToColourRef(a);
    std::uint32_t hi = ToColourRef(b);
    if (lo > hi) std::swap(lo, hi);
    auto channel = [t](std::uint32_t l, std::uint32_t h, int shift) {
        const int lc = static_cast<int>((l >> shift) & 0xFF);
        const int hc = static_cast<int>((h >> shift) & 0xFF);
        return lc + static_cast<int>((hc - lc) * t);
    };
    return QColor(channel(lo, hi, 0), channel(lo, hi, 8), channel(lo, hi, 16));
}

static QFont MakeArial(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    // The grid's fonts ask for weight 200, which Arial does not have: it renders at its regular
    // weight. Asking for 200 here would pick an extra-light face of the substitute family.
    font.setWeight(QFont::Normal);
    return font;
}

QFont HeadingFont() {
    return MakeArial(13);
}

QFont CellFont() {
    return MakeArial(11);
}

}  // namespace larkspur::gui
