// The plot drawing helpers on images, checked pixel by pixel: grey levels and the column
// geometry of the spectrogram picture, where formant and pitch dots go and which are left out,
// the dashed grids and the automatic time steps, the printed page layout, and the bitmap file
// read back by Qt and by ImageMagick.

#include "gui/views/plot_drawing.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "gui/views/spectrogram_picture.h"
#include "tool_output.h"

using namespace larkspur;
using namespace larkspur::gui;

namespace {

// Most drawing tests paint on a small canvas in this green, end the painter, and then compare
// single pixels or the bounding box of matching pixels with positions worked out by hand. The
// green is neither grey, red nor blue, so a pixel that was never painted cannot pass for a drawn
// one. Time steps, grid lines and page layout are also checked through the values the helpers
// return, and the bitmap writer through the bytes on disk and two independent readers.
const QRgb kUntouched = qRgb(10, 200, 10);

// RGB32 pixels read back with full alpha, as qRgb builds them, so whole pixel values can be
// compared directly.
QImage Canvas(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kUntouched);
    return image;
}

// The limits leave some tolerance but reject black, white, every grey and the canvas green, so a
// dot's outline is not counted as its fill.
bool IsRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}
bool IsBlue(QRgb c) {
    return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
}

// Starts inside out, with left and top huge and right and bottom at -1, so the first Add sets all
// four edges. When nothing matched, count stays 0 and the edges mean nothing; an upper limit such
// as bottom < 104 would then hold by accident, so check count first.
struct PixelBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    int count = 0;
    void Add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
        ++count;
    }
};

// Coordinates are relative to the image passed in. For a copied section, add the section's corner
// to get back to the full picture.
template <typename Predicate>
PixelBox Find(const QImage& image, Predicate matches) {
    PixelBox box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (matches(image.pixel(x, y))) box.Add(x, y);
    return box;
}

// Returns -1 for any coloured pixel. Real levels run from 0 to 255, so an unpainted canvas pixel
// never equals an expected grey.
int Grey(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) return -1;
    return qRed(c);
}

bool IsInk(QRgb c) {
    return qGray(c) < 128;
}

// The extents of the ink in the area along one axis (x for Qt::Horizontal), split where at
// least `gap` lines hold none: one run per label that can be read apart from its neighbours.
std::vector<std::pair<int, int>> InkRuns(const QImage& image, const QRect& area,
                                         Qt::Orientation along, int gap) {
    std::vector<std::pair<int, int>> runs;
    const bool x = along == Qt::Horizontal;
    const int first = x ? area.left() : area.top();
    const int last = x ? area.right() : area.bottom();
    int blank = gap;
    for (int i = first; i <= last; ++i) {
        bool ink = false;
        const int across0 = x ? area.top() : area.left();
        const int across1 = x ? area.bottom() : area.right();
        for (int j = across0; j <= across1 && !ink; ++j)
            ink = IsInk(x ? image.pixel(i, j) : image.pixel(j, i));
        if (!ink) {
            ++blank;
            continue;
        }
        if (blank >= gap || runs.empty())
            runs.push_back({i, i});
        else
            runs.back().second = i;
        blank = 0;
    }
    return runs;
}

bool InkInTopOrBottomRow(const QImage& image) {
    for (int x = 0; x < image.width(); ++x)
        if (IsInk(image.pixel(x, 0)) || IsInk(image.pixel(x, image.height() - 1))) return true;
    return false;
}

bool InkOnTheBorder(const QImage& image) {
    for (int x = 0; x < image.width(); ++x)
        if (IsInk(image.pixel(x, 0)) || IsInk(image.pixel(x, image.height() - 1))) return true;
    for (int y = 0; y < image.height(); ++y)
        if (IsInk(image.pixel(0, y)) || IsInk(image.pixel(image.width() - 1, y))) return true;
    return false;
}

// The ink extent of the widest (or tallest) of the texts in the font.
int LargestInk(const QFont& font, const QImage& device, const QStringList& texts,
               Qt::Orientation along) {
    const QFontMetrics metrics(font, &device);
    int most = 0;
    for (const QString& t : texts) {
        const QRect ink = metrics.tightBoundingRect(t);
        most = std::max(most, along == Qt::Horizontal ? ink.width() : ink.height());
    }
    return most;
}

}  // namespace

class PlotDrawingTest : public QObject {
    Q_OBJECT

  private slots:
    // Level 0 is white and the full range black, with the fraction cut off: half the range gives
    // 127.5 and so 127. Levels outside the range are held at the nearer end.
    void GreyLevelsFollowTheDynamicRange_data() {
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("range");
        QTest::addColumn<int>("grey");
        QTest::newRow("range is black") << 35.0 << 35.0 << 0;
        QTest::newRow("half the range") << 17.5 << 35.0 << 127;
        QTest::newRow("floor is white") << 0.0 << 35.0 << 255;
        QTest::newRow("a tenth of 50 dB") << 5.0 << 50.0 << 229;  // trunc(229.5)
        QTest::newRow("above the range held black") << 70.0 << 35.0 << 0;
        QTest::newRow("below the floor held white") << -3.0 << 35.0 << 255;
    }
    void GreyLevelsFollowTheDynamicRange() {
        QFETCH(double, level);
        QFETCH(double, range);
        QFETCH(int, grey);
        QCOMPARE(GreyIndex(level, range), grey);
        // One column of 20 rows in a 1 x 20 rectangle: the stroke sits at x = 0 + 2 * 1.
        const std::vector<double> levels(20, level);
        QImage image = Canvas(30, 30);
        QPainter painter(&image);
        DrawSpectrogramColumns(painter, levels, {0, 0, 1, 20}, 20, 1, range, 1);
        painter.end();
        // Row k covers y = 19 - k, so y = 10 belongs to row 9. All rows hold the same level, so
        // any stroked row would serve.
        QCOMPARE(Grey(image, 2, 10), grey);
    }

    void ColumnsSitTwoPenWidthsRightAndUp() {
        // 10 columns of 20 rows in 10 x 20 pixels: pen width 1, column c at x = 2 + c, the
        // bottom at 20 - 2 = 18; row k covers y = 19 - k, row 0 nothing.
        std::vector<double> levels(200);
        // Levels are stored column after column, row 0 first. The remainder by 36 runs through 0
        // to 35, the whole range, and differs between neighbouring rows and columns, so a picture
        // shifted by one pixel would not match.
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < 20; ++r) levels[c * 20 + r] = (c * 20 + r) % 36;
        QImage image = Canvas(30, 30);
        QPainter painter(&image);
        DrawSpectrogramColumns(painter, levels, {0, 0, 10, 20}, 20, 10, 35.0, 1);
        painter.end();
        for (int c = 0; c < 10; ++c) {
            for (int r = 1; r < 20; ++r) {
                QCOMPARE(Grey(image, 2 + c, 19 - r), GreyIndex(levels[c * 20 + r], 35.0));
            }
            QCOMPARE(image.pixel(2 + c, 19), kUntouched);  // row 0 has no stroke
        }
        // The ten columns fill x = 2 to 11; the pixels on either side must be untouched over the
        // full height.
        for (int y = 0; y < 30; ++y) {
            QCOMPARE(image.pixel(1, y), kUntouched);
            QCOMPARE(image.pixel(12, y), kUntouched);
        }
    }

    void WideColumnsUseWidePensAndTallRowsTallStrokes() {
        // 5 columns of 4 rows in 40 x 40 from y = 20: xScale 8 (pen 8), yScale 10; column c at
        // x = 16 + 8c covering 12 + 8c ... 19 + 8c; base 60 - 16 = 44; row k ends at 44 - 10k.
        std::vector<double> levels(20);
        // The levels rise in steps of 5 from 0 to 35, reaching black only in the last row of the
        // last column.
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 4; ++r) levels[c * 4 + r] = 5.0 * (c + r);
        QImage image = Canvas(70, 70);
        QPainter painter(&image);
        DrawSpectrogramColumns(painter, levels, {0, 20, 40, 60}, 4, 5, 35.0, 1);
        painter.end();
        for (int c = 0; c < 5; ++c) {
            for (int x = 12 + 8 * c; x < 20 + 8 * c; ++x) {
                // With a base of 44 and 10 pixels to a row, row 1 covers y = 35 to 44, row 2
                // covers 25 to 34 and row 3 covers 15 to 24. Row 0 has no height.
                for (int r = 1; r < 4; ++r)
                    for (int y = 44 - 10 * r + 1; y <= 44 - 10 * (r - 1); ++y)
                        QCOMPARE(Grey(image, x, y), GreyIndex(levels[c * 4 + r], 35.0));
                // One pixel below the base and one above the highest stroke, at y = 45 and y = 14,
                // show that the strokes have square ends and do not run over.
                QCOMPARE(image.pixel(x, 45), kUntouched);
                QCOMPARE(image.pixel(x, 44 - 30), kUntouched);
            }
        }
        QCOMPARE(image.pixel(11, 10), kUntouched);
        QCOMPARE(image.pixel(52, 10), kUntouched);
    }

    void FourHundredColumnsInThreeHundredSeventyFivePixels() {
        // xScale = 0.9375 < 1: pen width 1 and several columns on one x, the later one on top.
        const int columns = 400, rows = 10;
        std::vector<double> levels(columns * rows);
        // The level depends on the column alone, so the grey found at an x tells which column was
        // painted there last.
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r) levels[c * rows + r] = c % 36;
        QImage image = Canvas(400, 20);
        QPainter painter(&image);
        DrawSpectrogramColumns(painter, levels, {0, 0, 375, 10}, rows, columns, 35.0, 1);
        painter.end();
        std::vector<int> lastColumnAt(400, -1);
        // Later columns overwrite earlier entries just as they paint over them. Columns 16 and 17
        // give 15 and 15.9375, both cut to 15, so x = 17 belongs to column 17.
        for (int c = 0; c < columns; ++c) lastColumnAt[2 + static_cast<int>(c * 0.9375)] = c;
        int shared = 0;
        for (int x = 0; x < 400; ++x) {
            if (lastColumnAt[x] < 0) {
                QCOMPARE(image.pixel(x, 5), kUntouched);
                continue;
            }
            QCOMPARE(Grey(image, x, 5), GreyIndex(lastColumnAt[x] % 36, 35.0));
            // Where two columns share an x, the last column number jumps by 2 from the x before.
            // This happens once in every 16 columns; the first pair, at x = 2, is not counted,
            // which leaves 24 of the 25.
            if (x > 2 && lastColumnAt[x] - lastColumnAt[x - 1] > 1) ++shared;
        }
        QVERIFY(shared >= 20);  // 25 columns fall on an x already taken
        QCOMPARE(image.pixel(2 + 374, 5), image.pixel(2 + 374, 5));
        // Column 399 falls at 374.06, cut to 374, and its level is 399 % 36 = 3.
        QCOMPARE(Grey(image, 2 + 374, 5), GreyIndex(399 % 36, 35.0));
    }

    void NothingDrawnForAnEmptyPictureOrRange() {
        const std::vector<double> levels(200, 10.0);
        QImage image = Canvas(30, 30);
        QPainter painter(&image);
        DrawSpectrogramColumns(painter, levels, {0, 0, 10, 20}, 20, 10, 0.0, 1);
        DrawSpectrogramColumns(painter, levels, {0, 0, 10, 20}, 0, 10, 35.0, 1);
        // 20 rows by 11 columns need 220 levels and only 200 are stored. The whole picture is
        // refused rather than drawn as far as the data goes.
        DrawSpectrogramColumns(painter, levels, {0, 0, 10, 20}, 20, 11, 35.0, 1);  // too few
        painter.end();
        QCOMPARE(Find(image, [](QRgb c) { return c != kUntouched; }).count, 0);
    }

    void FormantsAboveFiftyHertzAreDrawnHangingRightAndBelow_data() {
        QTest::addColumn<int>("hertz");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<int>("y");
        QTest::newRow("50 Hz left out") << 50 << false << 0;
        QTest::newRow("51 Hz drawn") << 51 << true << 100 - 51;
        QTest::newRow("at the top left out") << 100 << false << 0;
        QTest::newRow("just below the top") << 99 << true << 1;
        QTest::newRow("zero is none") << 0 << false << 0;
    }
    void FormantsAboveFiftyHertzAreDrawnHangingRightAndBelow() {
        QFETCH(int, hertz);
        QFETCH(bool, drawn);
        QFETCH(int, y);
        // 10 columns in 100 x 100 with a maximum of 100 Hz: column 3 at x = 30, y = 100 - f.
        std::vector<FormantColumn> formants(10, FormantColumn{});
        formants[3][2] = static_cast<std::int16_t>(hertz);
        QImage image = Canvas(120, 120);
        QPainter painter(&image);
        // The pen a picture leaves behind (black, or the last grey level) must not outline
        // the dots.
        painter.setPen(QPen(Qt::black, 1));
        DrawFormantDots(painter, formants, {0, 0, 100, 100}, 0, 0, 100.0, 10, 2);
        painter.end();
        const PixelBox red = Find(image, IsRed);
        const PixelBox any = Find(image, [](QRgb c) { return c != kUntouched; });
        if (!drawn) {
            QCOMPARE(any.count, 0);
            return;
        }
        QVERIFY(red.count > 0);
        // The dot of dot scale 2 covers [x, x + 8) x [y, y + 8), red to its outline.
        QVERIFY(any.left >= 30 && any.right < 38);
        QVERIFY(any.top >= y && any.bottom < y + 8);
        QVERIFY(any.right - any.left >= 6 && any.bottom - any.top >= 6);
        QCOMPARE(red.count, any.count);
        const PixelBox dark = Find(image, [](QRgb c) { return qGray(c) < 40; });
        QCOMPARE(dark.count, 0);
    }

    void PitchValuesOnTheDisplayBoundsAreLeftOut() {
        // Band from 100 to 200 Hz, 100 pixels high at the bottom y = 150, 10 steps across 100
        // pixels: step i at x = 10 * i, y = 150 - (f - 100).
        const std::vector<double> pitch = {100.0, 200.0, 150.0, 0.0, 101.0, 199.0, 250.0, 50.0};
        QImage image = Canvas(140, 180);
        QPainter painter(&image);
        const PitchDotBand band{0, 150, 100, 100, 200.0, 100.0};
        DrawPitchDots(painter, pitch, 8, 0, 10, band, 1, kScreenPitchColour);
        painter.end();
        std::vector<int> columnsWithBlue;
        // At dot scale 1 a dot is at most 4 pixels wide and the steps are 10 apart, so each
        // 10-pixel strip can only hold the dot of its own step.
        for (int i = 0; i < 10; ++i) {
            const QImage cell = image.copy(10 * i, 0, 10, 180);
            const PixelBox blue = Find(cell, IsBlue);
            if (blue.count > 0) columnsWithBlue.push_back(i);
        }
        // Only 150, 101 and 199 Hz remain. 100 and 200 lie on the bounds, 0 is unvoiced, 250 and
        // 50 are outside the band, and steps 8 and 9 have no data.
        QCOMPARE(columnsWithBlue, (std::vector<int>{2, 4, 5}));
        const PixelBox dot =
            Find(image.copy(20, 0, 10, 180), [](QRgb c) { return c != kUntouched; });
        QVERIFY(dot.top >= 100 && dot.bottom < 104);  // y = 150 - 50
    }

    void PitchStepsPastTheDataCountAsUnvoiced() {
        const std::vector<double> pitch = {150.0, 150.0, 150.0};
        QImage image = Canvas(140, 180);
        QPainter painter(&image);
        const PitchDotBand band{0, 150, 100, 100, 200.0, 100.0};
        // Two values claimed of three stored; steps 2 ... 9 draw nothing.
        DrawPitchDots(painter, pitch, 2, 0, 10, band, 1, Qt::black);
        painter.end();
        const PixelBox any = Find(image, [](QRgb c) { return c != kUntouched; });
        QVERIFY(any.count > 0);
        QVERIFY(any.right < 20 + 4);
    }

    // The rows fit a limit of 30 lines: 30 ms may use 1 ms steps, but 31 ms must go to 2 ms. A
    // range too long for every step in the list gets the largest one, 100000, however many lines
    // result.
    void AutomaticTimeSteps_data() {
        QTest::addColumn<double>("range");
        QTest::addColumn<int>("step");
        QTest::newRow("2000 ms: 50 gives 40 lines, 75 gives 26") << 2000.0 << 75;
        QTest::newRow("200 ms: 10 gives 20 lines") << 200.0 << 10;
        QTest::newRow("30 ms: 1 ms") << 30.0 << 1;
        QTest::newRow("31 ms: 2 ms") << 31.0 << 2;
        QTest::newRow("beyond the list") << 1.0e8 << 100000;
    }
    void AutomaticTimeSteps() {
        QFETCH(double, range);
        QFETCH(int, step);
        QCOMPARE(AutomaticTimeStep(range), step);
    }

    void TimeGridLinesAndLabels() {
        // 2000 ms in 1000 pixels: 75 ms steps at x = 100 + trunc(75k / 2), strictly inside.
        const PlotRect r{100, 0, 1100, 100};
        const std::vector<TimeGridLine> lines =
            TimeGridLines(r, {.startMs = 0, .endMs = 2000, .spacingMs = 0});
        QCOMPARE(static_cast<int>(lines.size()), 26);
        QCOMPARE(lines.front().x, 137);
        QCOMPARE(lines.back().x, 100 + 975);
        QCOMPARE(lines.back().valueMs, 1950.0);
        // A fixed spacing of 500 ms: 500, 1000, 1500 (2000 falls on the right edge).
        const std::vector<TimeGridLine> fixed =
            TimeGridLines(r, {.startMs = 0, .endMs = 2000, .spacingMs = 500});
        QCOMPARE(static_cast<int>(fixed.size()), 3);
        // Half a pixel per millisecond puts 1500 ms at 100 + 750 = 850.
        QCOMPARE(fixed[2].x, 850);
        // Not from zero: the first value is a multiple of the step below the start.
        const std::vector<TimeGridLine> shifted =
            TimeGridLines({0, 0, 1000, 100}, {.startMs = 130, .endMs = 1130, .spacingMs = 100});
        // The search starts at 100 ms, which would fall at x = -30 and is dropped. The first line
        // kept is 200 ms, 70 ms after the start and so at x = 70.
        QCOMPARE(shifted.front().valueMs, 200.0);
        QCOMPARE(shifted.front().x, 70);

        QImage image = Canvas(1200, 140);
        // White replaces the canvas green here because the gaps between dashes and the area beside
        // the line are compared with white.
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawTimeGrid(painter, r, {.tickLength = 0, .fullHeight = true, .endMs = 2000});
        painter.end();
        // Dashed grey on the lines only, from the top to the bottom.
        int grey = 0;
        for (int y = 0; y < 100; ++y) grey += image.pixel(137, y) == qRgb(200, 200, 200);
        // A solid line would give all 100 rows, so a count between the limits shows a dashed one.
        QVERIFY(grey > 40 && grey < 100);
        // The neighbouring column stays white: the line is one pixel wide and is not smoothed.
        for (int y = 0; y < 100; ++y) QCOMPARE(image.pixel(138, y), qRgb(255, 255, 255));
        // Labels below the rectangle, dark text.
        const PixelBox text =
            Find(image.copy(0, 100, 1200, 40), [](QRgb c) { return qGray(c) < 100; });
        QVERIFY(text.count > 0);
        // The section was copied from y = 100, so the labels start at y = 104 or lower. The
        // darkness limit of 100 leaves out the grid lines, whose grey is 200.
        QVERIFY(text.top >= 4);
    }

    // 1 ms a pixel from a start just below a multiple of the step: the first line falls at or
    // one pixel right of the left edge. Lines lie strictly inside the plot, so the first is
    // kept only in the second case.
    void TimeGridLinesNextToTheLeftEdge_data() {
        QTest::addColumn<double>("startMs");
        QTest::addColumn<double>("firstMs");
        QTest::addColumn<int>("firstX");
        QTest::newRow("on the edge") << 199.5 << 300.0 << 100 + 100;
        QTest::newRow("one pixel in") << 199.0 << 200.0 << 100 + 1;
    }
    void TimeGridLinesNextToTheLeftEdge() {
        QFETCH(double, startMs);
        QFETCH(double, firstMs);
        QFETCH(int, firstX);
        const std::vector<TimeGridLine> lines = TimeGridLines(
            {100, 0, 1100, 100}, {.startMs = startMs, .endMs = startMs + 1000, .spacingMs = 100});
        QVERIFY(!lines.empty());
        QCOMPARE(lines.front().valueMs, firstMs);
        QCOMPARE(lines.front().x, firstX);
    }

    void NoTimeGridForAnEmptyRange() {
        QVERIFY(TimeGridLines({0, 0, 100, 100}, {.startMs = 50, .endMs = 50}).empty());
        // Unlike 0, a negative spacing is not replaced by the automatic step; it gives no lines.
        QVERIFY(TimeGridLines({0, 0, 100, 100}, {.endMs = 100, .spacingMs = -5}).empty());
    }

    void FrequencyGridLinesUpTheAxis() {
        // 0 ... 5000 Hz by 1000 in 300 pixels: lines at y = 300 - trunc(60k), k = 0 ... 5.
        QImage image(400, 320, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const PlotRect r{50, 0, 350, 300};
        DrawFrequencyGrid(painter, r, 0, 5000, 1000, GridOrientation::HorizontalLines, "Hz", 1);
        painter.end();
        // Each 1000 Hz step is 60 pixels, so the inner lines lie at y = 240, 180, 120 and 60. The
        // lines for 0 and 5000 Hz fall on the edges of the plot and are not examined.
        for (int k = 1; k <= 4; ++k) {
            int grey = 0;
            for (int x = 50; x < 350; ++x)
                grey += image.pixel(x, 300 - 60 * k) == qRgb(200, 200, 200);
            QVERIFY2(grey > 150 && grey < 300, qPrintable(QString::number(k)));
            for (int x = 50; x < 350; ++x)
                QCOMPARE(image.pixel(x, 300 - 60 * k + 1), qRgb(255, 255, 255));
        }
        // Label mode 1: labels and the unit right-aligned left of the plot, none inside it.
        const PixelBox inside =
            Find(image.copy(50, 0, 300, 320), [](QRgb c) { return qGray(c) < 100; });
        QCOMPARE(inside.count, 0);
        const PixelBox labels =
            Find(image.copy(0, 0, 50, 320), [](QRgb c) { return qGray(c) < 100; });
        QVERIFY(labels.count > 0);
        // The plot begins at x = 50, so at least four clear pixels separate the labels from it.
        QVERIFY(labels.right <= 45);
    }

    void TimeLabelsThatWouldRunTogetherAreLeftOut_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("endMs");
        // 75 ms steps 14 pixels apart; 5000 ms steps 34 pixels apart with six digits.
        QTest::newRow("the default window's width") << 400 << 2000.0;
        QTest::newRow("a long table") << 1000 << 140000.0;
    }
    void TimeLabelsThatWouldRunTogetherAreLeftOut() {
        QFETCH(int, width);
        QFETCH(double, endMs);
        QImage image(width, 140, QImage::Format_RGB32);
        image.fill(Qt::white);
        const PlotRect r{25, 0, width - 15, 100};
        const TimeGridOptions options{.endMs = endMs};
        QPainter painter(&image);
        DrawTimeGrid(painter, r, options);
        painter.end();
        QStringList texts;
        for (const TimeGridLine& line : TimeGridLines(r, options))
            texts << QString::number(line.valueMs, 'f', 0);
        const int widest = LargestInk(PlotFont(12, kLabelFontWeight), image, texts, Qt::Horizontal);
        const auto runs = InkRuns(image, QRect(0, 100, width, 40), Qt::Horizontal, 2);
        QVERIFY(runs.size() >= 5);
        for (const auto& [left, right] : runs)
            QVERIFY2(right - left + 1 <= widest,
                     qPrintable(QString("ink from %1 to %2 runs together").arg(left).arg(right)));
        QVERIFY(!InkOnTheBorder(image));
        // The lines stay, every one of them.
        for (const TimeGridLine& line : TimeGridLines(r, options)) {
            int grey = 0;
            for (int y = 0; y < 100; ++y) grey += image.pixel(line.x, y) == qRgb(200, 200, 200);
            QVERIFY(grey > 20);
        }
    }

    void FrequencyLabelsThatWouldStackOrBeCutAreLeftOut_data() {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("imageHeight");
        QTest::addColumn<int>("left");
        // The top label reaches past the picture's top edge; "0" meets the unit.
        QTest::newRow("0 to 5000 from the top edge") << 0 << 5000 << 1000 << 0 << 300 << 320 << 50;
        // The pitch grid's defaults in a band at the bottom of the picture.
        QTest::newRow("50 to 500 by 20") << 50 << 500 << 20 << 300 << 420 << 420 << 50;
        // The spectrogram pane's 25-pixel margin, narrower than "4000": the labels move right
        // to start at the picture's edge instead of losing their first digit.
        QTest::newRow("a margin narrower than the labels")
            << 0 << 5000 << 1000 << 0 << 300 << 320 << 25;
    }
    void FrequencyLabelsThatWouldStackOrBeCutAreLeftOut() {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, step);
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(int, imageHeight);
        QFETCH(int, left);
        QImage image(400, imageHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        const PlotRect r{left, top, 350, bottom};
        QPainter painter(&image);
        const QFont base = PlotFont(16, kLabelFontWeight);
        painter.setFont(base);
        const int labelHeight = ThreeQuartersOfDigitHeight(painter);
        DrawFrequencyGrid(painter, r, low, high, step, GridOrientation::HorizontalLines, "Hz", 1);
        painter.end();
        const int tallest = LargestInk(PlotFont(labelHeight, kLabelFontWeight), image,
                                       {"0123456789", "Hz"}, Qt::Vertical);
        // Left of the plot, and the first pixels of the plot where a label may reach into it.
        const auto runs = InkRuns(image, QRect(0, 0, left + 12, imageHeight), Qt::Vertical, 1);
        QVERIFY(runs.size() >= 4);
        for (const auto& [first, last] : runs)
            QVERIFY2(last - first + 1 <= tallest,
                     qPrintable(QString("ink from row %1 to %2 stacks").arg(first).arg(last)));
        QVERIFY(!InkInTopOrBottomRow(image));
        // Every label drawn is whole: its digits start inside the picture.
        int leftmost = image.width();
        for (int y = 0; y < imageHeight; ++y)
            for (int x = 0; x < left; ++x)
                if (IsInk(image.pixel(x, y))) leftmost = std::min(leftmost, x);
        QVERIFY(leftmost >= 0 && leftmost < left);
        // Every line is drawn.
        const double spacing = static_cast<double>(bottom - top) / (high - low) * step;
        for (int k = 1; k <= (high - low) / step; ++k) {
            const int y = bottom - int(k * spacing);
            if (y <= top) continue;
            int grey = 0;
            for (int x = left + 12; x < 350; ++x) grey += image.pixel(x, y) == qRgb(200, 200, 200);
            QVERIFY2(grey > 100, qPrintable(QString::number(y)));
        }
    }

    void ThePanesTwoFrequencyGridsShareTheirMargin() {
        // The spectrogram window of 400 x 300 with the pitch dialog's defaults (a 20 Hz grid
        // over 50 ... 500 Hz): the spectrogram grid's unit sits where the pitch grid's top
        // label would go; what is drawn in the margin can be read label by label.
        SpectrogramPaneAnalysis analysis;
        analysis.pitchBandHeight = 300 / 7 * 2;
        SpectrogramPicture picture;
        picture.analysis = &analysis;
        picture.fileLengthMs = 500;
        picture.settings.pitchDisplayLowHz = 50;
        picture.settings.pitchDisplayHighHz = 500;
        picture.settings.pitchFrequencyGrid = true;
        picture.settings.pitchFrequencyGridHz = 20;
        QImage image(388, 288, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(PlotFont(16, kLabelFontWeight));
        const int labelHeight = ThreeQuartersOfDigitHeight(painter);
        DrawPanePicture(painter, picture, {0, 0, 388, 288}, true);
        painter.end();
        const int tallest = LargestInk(PlotFont(labelHeight, kLabelFontWeight), image,
                                       {"0123456789", "Hz"}, Qt::Vertical);
        const auto runs = InkRuns(image, QRect(0, 0, kFrequencyLabelMargin, 288 - kTimeLabelRoom),
                                  Qt::Vertical, 1);
        QVERIFY(runs.size() >= 8);
        for (const auto& [first, last] : runs)
            QVERIFY2(last - first + 1 <= tallest,
                     qPrintable(QString("ink from row %1 to %2 stacks").arg(first).arg(last)));
    }

    // A step of 0 would never advance, and a range from 300 to 300 Hz has no height to scale by.
    // Neither may leave a mark, not even the labels or the unit.
    void FrequencyGridWithoutAStepDrawsNothing() {
        QImage image = Canvas(100, 100);
        QPainter painter(&image);
        DrawFrequencyGrid(painter, {10, 0, 90, 90}, 0, 5000, 0, GridOrientation::HorizontalLines,
                          "Hz", 1);
        DrawFrequencyGrid(painter, {10, 0, 90, 90}, 300, 300, 50, GridOrientation::HorizontalLines,
                          "Hz", 1);
        painter.end();
        QCOMPARE(Find(image, [](QRgb c) { return c != kUntouched; }).count, 0);
    }

    void PrintPageOneInchInWithTheTitleAbove() {
        // A 300 dpi page: scale trunc(300 / 360 * 3) = 2; 6 x 4 inches from (300, 300).
        QImage page(3000, 2000, QImage::Format_RGB32);
        // Qt keeps the resolution in dots per metre: 11811 is 300 dpi, and the 3780 used further
        // down is 96 dpi.
        page.setDotsPerMeterX(11811);
        page.setDotsPerMeterY(11811);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setFont(PlotFont(40, kLabelFontWeight));
        const PrintPage inches = PreparePrintPage(painter, "vowel", 6.0, 4.0, true, true);
        painter.end();
        QCOMPARE(inches.scale, 2);
        // 6 inches are 1800 pixels and 4 inches 1200, added to the corner at 300. The right and
        // bottom edges are exclusive.
        QCOMPARE(inches.rect, (PlotRect{300, 300, 2100, 1500}));
        QCOMPARE(page.pixel(300, 300), qRgb(0, 0, 0));
        // The last pixel inside the rectangle belongs to the frame, while the white centre checked
        // next shows that the rectangle is not filled.
        QCOMPARE(page.pixel(2099, 1499), qRgb(0, 0, 0));
        QCOMPARE(page.pixel(1200, 900), qRgb(255, 255, 255));
        const PixelBox title = Find(page, [](QRgb c) { return qGray(c) < 100; });
        // The title's cell starts at 300 - 150 = 150, centred over the rectangle.
        const PixelBox above =
            Find(page.copy(0, 0, 3000, 299), [](QRgb c) { return qGray(c) < 100; });
        QVERIFY(above.count > 0);
        QVERIFY(above.top >= 150 && above.bottom < 230);
        // The middle of the rectangle is (300 + 2100) / 2 = 1200. The title may be off by a few
        // pixels because letter shapes do not fill their cells evenly.
        QVERIFY(std::abs((above.left + above.right) / 2 - 1200) < 10);
        // The search over the whole page also finds the frame, so it must count more dark pixels
        // than the title alone.
        QVERIFY(title.count > above.count);

        // Centimetres are 2.5 to the inch; a 96 dpi device has the scale 3.
        QImage screen(1000, 1000, QImage::Format_RGB32);
        screen.setDotsPerMeterX(3780);
        screen.setDotsPerMeterY(3780);
        QPainter p2(&screen);
        const PrintPage cm = PreparePrintPage(p2, "x", 10.0, 5.0, false, false);
        p2.end();
        QCOMPARE(cm.scale, 3);
        // 10 cm count as 4 inches, or 384 pixels, and 5 cm as 2 inches, or 192.
        QCOMPARE(cm.rect, (PlotRect{96, 96, 96 + 384, 96 + 192}));
    }

    void BitmapFileLayoutAndReadBack() {
        QTemporaryDir dir;
        // A width of 5 makes a row of 15 bytes, so padding is needed. Red depends on x, green on y
        // and blue on both, so swapped channels or flipped rows would show up.
        QImage image(5, 3, QImage::Format_RGB32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) image.setPixel(x, y, qRgb(40 * x, 70 * y, 13 + x + y));
        const QString path = dir.filePath("picture.bmp");
        QCOMPARE(WriteBitmapFile(image, path), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Reads four bytes, lowest first. Each goes through uchar because char may be signed, and
        // a byte of 128 or more would otherwise fill the upper bits with ones.
        const auto u32 = [&](int at) {
            return static_cast<quint32>(static_cast<uchar>(bytes[at])) |
                   static_cast<quint32>(static_cast<uchar>(bytes[at + 1])) << 8 |
                   static_cast<quint32>(static_cast<uchar>(bytes[at + 2])) << 16 |
                   static_cast<quint32>(static_cast<uchar>(bytes[at + 3])) << 24;
        };
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        QCOMPARE(u32(10), 54u);                    // no colour table
        QCOMPARE(u32(14), 40u);                    // info header
        QCOMPARE(bytes[28] | bytes[29] << 8, 24);  // bits per pixel
        QCOMPARE(u32(46), 0u);                     // colours used
        const int rowBytes = 16;                   // 15 bytes padded to 16
        // A 14-byte file header and the 40-byte info header come before the pixels, so the total
        // is 54 + 48 = 102 bytes.
        QCOMPARE(bytes.size(), 54 + 3 * rowBytes);
        QCOMPARE(u32(2), static_cast<quint32>(bytes.size()));
        // Rows bottom-up, blue-green-red: the first row in the file is the image's last.
        QCOMPARE(static_cast<uchar>(bytes[54]), static_cast<uchar>(13 + 0 + 2));
        QCOMPARE(static_cast<uchar>(bytes[55]), static_cast<uchar>(140));
        QCOMPARE(static_cast<uchar>(bytes[56]), static_cast<uchar>(0));

        const QImage back(path);
        QCOMPARE(back.size(), image.size());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) QCOMPARE(back.pixel(x, y), image.pixel(x, y));
        const QString identify =
            test::ToolOutput("identify", {"-format", "%m %w %h %[bit-depth] %[type]", path})
                .trimmed();
        // The fields are width 5, height 3 and 8 bits per channel.
        QVERIFY2(identify.startsWith("BMP") && identify.contains(" 5 3 8 "), qPrintable(identify));
        const QString pixel =
            test::ToolOutput("convert", {path, "-format", "%[pixel:p{4,1}]", "info:"});
        // At x = 4, y = 1 the formula gives 40 * 4 = 160, 70 and 13 + 4 + 1 = 18. This reader
        // confirms the channel order independently of Qt.
        QVERIFY2(pixel.contains("160,70,18"), qPrintable(pixel));
    }

    void ConfirmedOverwriteReplacesTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("old.bmp");
        {
            // The inner block closes the old file, and so writes out its content, before the
            // bitmap replaces it.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(5000, 'x'));
        }
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(qRgb(1, 2, 3));
        QCOMPARE(WriteBitmapFile(image, path), 0);
        // Two pixels take 6 bytes, padded to 8, so the new file has 70 bytes. Any remainder of the
        // 5000 old ones would show in the size.
        QCOMPARE(QFile(path).size(), 54 + 2 * 8);
        QCOMPARE(QImage(path).pixel(1, 1), qRgb(1, 2, 3));
        // Hidden files are listed too, so a temporary file left beside the bitmap would be
        // counted.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void FailuresAreReportedAndLeaveNothing() {
        QTemporaryDir dir;
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(WriteBitmapFile(image, dir.filePath("missing/folder/x.bmp")) != 0);
        // A null image has no pixels to write. It must return an error and must not leave an empty
        // file behind.
        QVERIFY(WriteBitmapFile(QImage(), dir.filePath("empty.bmp")) != 0);
        QVERIFY(!QFile::exists(dir.filePath("empty.bmp")));
        // Looks for hidden entries and folders as well, so neither a partial file nor a newly
        // created "missing" folder goes unnoticed.
        QCOMPARE(QDir(dir.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                     .size(),
                 0);
        QCOMPARE(BitmapErrorText(), QString("Error in saving the bitmap file."));
    }
};

// Supplies main together with the Qt application object, which must exist before fonts and text
// can be used on the images.
QTEST_MAIN(PlotDrawingTest)
#include "plot_drawing_test.moc"
