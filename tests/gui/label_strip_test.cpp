// The label strip's drawing on its own: a tier's name left of the axis only when all of it
// fits there, and labels past the axis's ends kept inside the strip.

#include "gui/views/label_strip.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace larkspur;
using namespace larkspur::gui;

namespace {

constexpr int kWidth = 400;
constexpr int kLeft = 60;

int DarkPixels(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
    return n;
}

TextGridTier Tier(const char* name, std::vector<TextGridLabel> labels) {
    return {name, TierKind::Interval, 0, 1, std::move(labels)};
}

}  // namespace

class LabelStripTest : public QObject {
    Q_OBJECT

    QImage Draw(const TextGrid& grid) {
        const int height = LabelStripHeight(grid, QFont(), 1000);
        QImage image(kWidth, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        QPainter painter(&image);
        DrawLabelStrip(painter, grid, {0, 0, kWidth, height}, {kLeft, kWidth, 1000});
        return image;
    }

  private slots:
    void aNameIsShownWhereAllOfItFits() {
        TextGrid grid;
        grid.tiers = {Tier("ph", {{0, 1, "a"}}), Tier("a name far too long", {{0, 1, "b"}})};
        const QImage image = Draw(grid);
        const int row = LabelRowHeight(QFont());
        QVERIFY(DarkPixels(image, QRect(0, 1, kLeft, row - 2)) > 5);
        QCOMPARE(DarkPixels(image, QRect(0, 1 + row, kLeft, row - 2)), 0);
    }

    void theStripIsWhollyPaintedAndLabelsBeyondTheAxisStayInIt() {
        TextGrid grid;
        // An interval that runs past the recording's end, and one before its start.
        grid.tiers = {Tier("t", {{-0.5, 0.2, "early"}, {0.2, 3.0, "late"}})};
        const QImage image = Draw(grid);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < kWidth; ++x) QVERIFY(image.pixel(x, y) != qRgb(255, 0, 0));
        // The late interval's end is drawn on the axis's last column.
        const int mid = 1 + LabelRowHeight(QFont()) / 2;
        QCOMPARE(image.pixel(kWidth - 1, mid), kLabelBoundaryRgb);
        QCOMPARE(image.pixel(kLeft + (kWidth - kLeft) / 5, mid), kLabelBoundaryRgb);
    }
};

QTEST_MAIN(LabelStripTest)
#include "label_strip_test.moc"
