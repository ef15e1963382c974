// The FFT/LPC plot drawing: what DrawSpectrumPlot and DrawComparison put on a painter, recorded
// call by call (texts with their positions, lines with their pens), for the absolute and the
// relative scale, with and without grids, and the layouts of the screen, a bitmap and a page.

#include "gui/views/fft_lpc_plot.h"

#include <QPaintEngine>
#include <QPaintEngineState>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include "gui/views/fft_lpc_layout.h"
#include "gui/views/plot_text.h"
#include "gui_test_support.h"

using namespace larkspur;
using namespace larkspur::gui;

namespace {

// The position is the left end of the text's baseline, as the paint engine receives it, not the
// top left corner of the text.
struct DrawnText {
    QString text;
    QPointF baseline;
};

// Style and colour are copied from the pen in force when the line was drawn, so later pen changes
// do not alter earlier records.
struct DrawnLine {
    QLineF line;
    Qt::PenStyle style;
    QColor colour;
};

// A paint engine that keeps what is drawn instead of rasterizing it.
class RecordingEngine final : public QPaintEngine {
  public:
    // Claiming all features tells QPainter that it need not emulate any of them, so the calls
    // arrive in the form the drawing code made them.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        // The pen is passed on only when it has changed, so it is kept for the draw calls that
        // follow. Reading it without the DirtyPen flag could pick up a value that is not part of
        // this update.
        if (state.state() & QPaintEngine::DirtyPen) pen_ = state.pen();
    }
    // The base class leaves this one pure, so it must exist for the engine to be created. Pixmaps,
    // like polygons below, are dropped, and no check in these tests can see them.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        texts.push_back({item.text(), p});
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i)
            this->lines.push_back({lines[i], pen_.style(), pen_.color()});
    }
    // Qt hands over integer and floating point lines through separate overloads. Both are stored
    // as QLineF, so the tests need not know which one the drawing used. The parameter hides the
    // member of the same name, hence this->.
    void drawLines(const QLine* lines, int count) override {
        for (int i = 0; i < count; ++i)
            this->lines.push_back({QLineF(lines[i]), pen_.style(), pen_.color()});
    }
    void drawPath(const QPainterPath& path) override { paths.push_back({path, pen_.color()}); }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) this->rects.push_back(rects[i]);
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i) this->rects.push_back(QRectF(rects[i]));
    }

    // These lists keep drawing order and are never emptied. Tests rely on the order (FFT path
    // before LPC path), and each one takes a fresh device so that counts start at zero.
    std::vector<DrawnText> texts;
    std::vector<DrawnLine> lines;
    std::vector<std::pair<QPainterPath, QColor>> paths;
    std::vector<QRectF> rects;

  private:
    QPen pen_;
};

class RecordingDevice final : public QPaintDevice {
  public:
    QPaintEngine* paintEngine() const override { return &engine; }
    // A fixed size and 96 dots per inch make text widths and positions independent of the screen
    // the test runs on. The width of 1000 is also the right edge that labels are held against.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return 1000;
            case PdmHeight:
                return 800;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDepth:
                return 32;
            default:
                return QPaintDevice::metric(metric);
        }
    }
    // paintEngine() is const but has to return a pointer to a changeable engine, so the member is
    // mutable.
    mutable RecordingEngine engine;
};

// A signal whose FFT curve spans `range` dB, flat, with a flat LPC envelope.
ComparisonSignal FlatSignal(double range, int points) {
    // The first value is the range, the second 0 and the rest half the range: for 45 dB that is
    // 45, 0, 22.5, 22.5 and so on. The two extremes make the span exact, so points must be at
    // least 2. The LPC curve is a copy of the FFT curve, which lets one set of expected positions
    // serve both.
    ComparisonSignal signal;
    signal.sampleRate = 11025;
    signal.fft.values.assign(static_cast<std::size_t>(points), range / 2);
    signal.fft.values[0] = range;
    signal.fft.values[1] = 0;
    signal.fft.maximum = range;
    signal.fft.ready = true;
    signal.lpc = signal.fft;
    return signal;
}

QStringList Texts(const RecordingEngine& engine) {
    QStringList texts;
    for (const DrawnText& t : engine.texts) texts << t.text;
    return texts;
}

// A dashed pen is what tells grid lines from the other lines in these tests. Drawing order is
// kept, so the lists of rows and columns can be compared exactly.
std::vector<DrawnLine> DashedLines(const RecordingEngine& engine) {
    std::vector<DrawnLine> dashed;
    for (const DrawnLine& l : engine.lines)
        if (l.style == Qt::DashLine) dashed.push_back(l);
    return dashed;
}

// The sides are left, top, right and bottom. The size gives round steps: 5000 Hz over 400 pixels
// is 80 pixels per 1000 Hz, and the 100 dB from -20 to 80 over 300 pixels is 3 pixels per dB.
const PlotBox kBox{40, 30, 440, 330};  // 400 x 300

}  // namespace

class SpectrumPlotTest : public QObject {
    Q_OBJECT

  private slots:
    void absoluteScaleLabelsThePowerGridFromMinusTwenty() {
        RecordingDevice device;
        SpectrumPlotOptions o;  // absolute, 80 dB, grid 20 dB, frequency grid 1000 of 5000 Hz
        {
            // The inner block ends the painter before the recorded calls are read.
            QPainter painter(&device);
            DrawSpectrumPlot(painter, kBox, FlatSignal(45, 400), 400, o, {}, 1);
        }
        const QStringList texts = Texts(device.engine);
        for (const char* label :
             {"0", "20", "40", "60", "80", "1000", "2000", "3000", "4000", "5000", "Hz", "dB"})
            QVERIFY2(texts.contains(label), label);
        // The bottom of the absolute scale is -20 dB, but the labels start at the first grid line
        // above it, which is 0.
        QVERIFY(!texts.contains("-20"));
        // Horizontal dashed lines 60 pixels apart from the -20 dB bottom; the one at the top
        // (80 dB) is within 10 pixels of it and not drawn.
        QList<int> rows;
        QList<int> columns;
        for (const DrawnLine& l : DashedLines(device.engine)) {
            QCOMPARE(l.colour, QColor(170, 170, 170));
            if (l.line.y1() == l.line.y2()) {
                rows << int(l.line.y1());
                // Grid lines stop one pixel inside the box at each side, so they do not run over
                // its frame.
                QCOMPARE(int(l.line.x1()), kBox.left + 1);
                QCOMPARE(int(l.line.x2()), kBox.right - 1);
            } else {
                columns << int(l.line.x1());
            }
        }
        // The order is from the bottom up: 0 dB lies 60 pixels above the bottom at 330, so at 270,
        // then 20, 40 and 60 dB follow at 210, 150 and 90. The 80 dB line would be at 30, the top
        // itself.
        QCOMPARE(rows, QList<int>({270, 210, 150, 90}));
        // Vertical lines every 80 pixels; the one at the right edge is not drawn, its label is.
        QCOMPARE(columns, QList<int>({120, 200, 280, 360}));
        // The power labels sit left of the plot, centred on their lines.
        for (const DrawnText& t : device.engine.texts) {
            if (t.text == "40") QVERIFY(t.baseline.x() < kBox.left);
        }
    }

    void aFrequencyLabelThatWouldLeaveThePictureIsLeftOut() {
        // The plot reaches to 5 pixels from the device's right edge, as in a bitmap: the last
        // line's label, centred on the edge, would be cut to "50"; it is left out, the others
        // stay whole inside the picture.
        RecordingDevice device;
        SpectrumPlotOptions o;
        const PlotBox box{600, 30, 995, 330};
        QFont font;
        {
            QPainter painter(&device);
            // The plot is 395 pixels wide (600 to 995) and gets one point per pixel. Its last grid
            // line falls on 995, so half the width of "5000" would have to fit in 5 pixels.
            DrawSpectrumPlot(painter, box, FlatSignal(45, 395), 395, o, {}, 1);
            // The font is set and read back through a painter on this device, so the metrics below
            // measure it at the device's resolution and not at the screen's.
            painter.setFont(PlotFont(12, kLabelFontWeight));
            font = painter.font();
        }
        const QStringList texts = Texts(device.engine);
        for (const char* label : {"1000", "2000", "3000", "4000", "Hz"})
            QVERIFY2(texts.contains(label), label);
        QVERIFY(!texts.contains("5000"));
        const QFontMetrics metrics(font, &device);
        for (const DrawnText& t : device.engine.texts) {
            // tightBoundingRect is relative to the baseline origin, so moving it by the recorded
            // baseline gives the place of the ink on the device.
            const QRect ink = metrics.tightBoundingRect(t.text).translated(t.baseline.toPoint());
            QVERIFY2(QRect(0, 0, 1000, 800).contains(ink), qPrintable(t.text));
        }
    }

    void relativeScaleCountsDownFromTheTop() {
        RecordingDevice device;
        SpectrumPlotOptions o;
        o.absoluteScale = false;
        {
            QPainter painter(&device);
            DrawSpectrumPlot(painter, kBox, FlatSignal(45, 400), 400, o, {}, 1);
        }
        const QStringList texts = Texts(device.engine);
        QVERIFY(texts.contains("-20"));
        QVERIFY(texts.contains("-40"));
        // The lines for -20 and -40 dB fit in the 45 dB range. A line for -60 would lie 400 pixels
        // below the top of a plot 300 pixels high. The top itself gets no "0".
        QVERIFY(!texts.contains("-60"));
        QVERIFY(!texts.contains("0"));
        QList<int> rows;
        for (const DrawnLine& l : DashedLines(device.engine))
            if (l.line.y1() == l.line.y2()) rows << int(l.line.y1());
        // spacing 20 * 300 / 45 = 133.3 pixels below the top.
        QCOMPARE(rows, QList<int>({30 + 133, 30 + 266}));
    }

    void withoutThePowerGridASingleLabelNamesTheRange_data() {
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<QString>("label");
        QTest::newRow("absolute") << true << "80";
        QTest::newRow("relative") << false << "-45";
    }

    void withoutThePowerGridASingleLabelNamesTheRange() {
        QFETCH(bool, absolute);
        QFETCH(QString, label);
        RecordingDevice device;
        SpectrumPlotOptions o;
        o.absoluteScale = absolute;
        o.powerGrid = false;
        o.frequencyGrid = false;
        {
            QPainter painter(&device);
            // The range is 45.7 dB so that the relative label shows the fraction is cut off:
            // "-45", where rounding would give "-46". The absolute label does not depend on the
            // signal and names the top of the scale.
            DrawSpectrumPlot(painter, kBox, FlatSignal(45.7, 400), 400, o, {}, 1);
        }
        // The whole list is compared, so no further label may appear. Its order also makes
        // texts[1] below the range label.
        QCOMPARE(Texts(device.engine), QStringList({"Hz", label, "dB"}));
        QVERIFY(DashedLines(device.engine).empty());
        const DrawnText& single = device.engine.texts[1];
        QVERIFY(single.baseline.x() < kBox.left);
        if (absolute)
            QVERIFY(single.baseline.y() < kBox.top + 20);  // at the top
        else
            QVERIFY(single.baseline.y() > kBox.bottom - 20);  // at the bottom
    }

    void curvesTakeTheChosenColoursOrBlack() {
        for (bool colour : {true, false}) {
            // A new device for each turn keeps the paths of the coloured pass out of the count for
            // the black one.
            RecordingDevice device;
            SpectrumPlotOptions o;
            o.colour = colour;
            CurveColours colours{QColor(10, 200, 30), QColor(200, 10, 30)};
            {
                QPainter painter(&device);
                DrawSpectrumPlot(painter, kBox, FlatSignal(45, 400), 400, o, colours, 1);
            }
            QCOMPARE(device.engine.paths.size(), std::size_t{2});  // FFT, then LPC
            QCOMPARE(device.engine.paths[0].second, colour ? colours.fft : QColor(Qt::black));
            QCOMPARE(device.engine.paths[1].second, colour ? colours.lpc : QColor(Qt::black));
            // Without colour the grey of the grid turns black too, not only the curves.
            for (const DrawnLine& l : DashedLines(device.engine))
                QCOMPARE(l.colour, colour ? QColor(170, 170, 170) : QColor(Qt::black));
        }
    }

    void absoluteCurvesStayInsideTheirRectangle() {
        RecordingDevice device;
        SpectrumPlotOptions o;
        o.absoluteDb = 10;  // the 45 dB curve rises above the top
        {
            QPainter painter(&device);
            DrawSpectrumPlot(painter, kBox, FlatSignal(45, 400), 400, o, {}, 1);
        }
        const QPainterPath& fft = device.engine.paths[0].first;
        // Element 0 is the start at the bottom left, so value i of the signal is element i + 1:
        // element 1 is the 45 dB value and element 2 the 0 dB value.
        QCOMPARE(fft.elementCount(), 401);  // from the bottom left, then one point per plot point
        QCOMPARE(QPointF(fft.elementAt(0)), QPointF(kBox.left, kBox.bottom));
        for (int i = 0; i < fft.elementCount(); ++i) {
            QVERIFY(fft.elementAt(i).y >= kBox.top);
            QVERIFY(fft.elementAt(i).y <= kBox.bottom);
        }
        // The scale runs from -20 to 10 dB over 300 pixels, 10 pixels per dB. Unclamped, 45 dB
        // would lie 650 pixels above the bottom, far outside the box.
        QCOMPARE(fft.elementAt(1).y, double(kBox.top));  // 45 dB clamped
        // 0 dB: 20 of 30 dB above the bottom: 300 - trunc(20 * 10) = 100 pixels below the top.
        QCOMPARE(fft.elementAt(2).y, double(kBox.bottom - 200));
    }

    void hostileSpacingsDrawNoGrid() {
        RecordingDevice device;
        SpectrumPlotOptions o;
        // A spacing of 0 gives a grid no step to move on by, and a top of -20 dB equals the bottom
        // of the absolute scale, which leaves a range of 0 dB. The drawing must still come to an
        // end, with no grid line.
        o.frequencyGridHz = 0;
        o.powerGridDb = 0;
        o.absoluteDb = -20;
        {
            QPainter painter(&device);
            DrawSpectrumPlot(painter, kBox, FlatSignal(45, 400), 400, o, {}, 1);
        }
        QVERIFY(DashedLines(device.engine).empty());
    }

    void screenLayoutKeepsTheControlStripAndTheGap() {
        // The area leaves 20 pixels at the left, 60 at the top, 5 at the right and 25 at the
        // bottom. The halves run to the full width instead: (600 - 20 - 20) / 2 = 280 pixels each,
        // with a gap of 20 between them.
        const ComparisonLayout l = ScreenComparisonLayout({0, 0, 600, 400});
        QCOMPARE(l.area, (PlotBox{20, 60, 595, 375}));
        QCOMPARE(l.leftHalf, (PlotBox{20, 60, 300, 375}));
        QCOMPARE(l.rightHalf, (PlotBox{320, 60, 600, 375}));
        QCOMPARE(l.points, 580);
        // Each half is about half as wide as the plot points: two points per pixel.
        QCOMPARE(l.leftHalf.Width() * 2, 560);

        // The number of points is passed in and kept, not worked out from the bitmap's width, so a
        // copy shows the same data points as the screen layout's 580.
        const ComparisonLayout b = BitmapComparisonLayout(567, 378, 21, 14, 580);
        QCOMPARE(b.area, (PlotBox{21, 20, 562, 345}));
        QCOMPARE(b.rightHalf.left - b.leftHalf.right, 20);
        QCOMPARE(b.points, 580);

        // The distances grow with the scale of 5: the 5 pixel margin becomes 25 at the top, right
        // and bottom, and the gap of 20 becomes 100.
        const ComparisonLayout p = PrintComparisonLayout({600, 600, 4200, 3000}, 5, 580);
        QCOMPARE(p.area, (PlotBox{600, 625, 4175, 2975}));
        QCOMPARE(p.rightHalf.left - p.leftHalf.right, 100);
    }

    void comparisonPlacesTheLabelsForOneOrTwoSignals() {
        const ComparisonLayout layout = ScreenComparisonLayout({0, 0, 600, 400});
        ComparisonAnalysis one;
        one.spectra[0] = FlatSignal(45, layout.points);
        ComparisonPicture picture;
        picture.analysis = &one;
        {
            RecordingDevice device;
            QPainter painter(&device);
            const LabelPlaces places = DrawComparison(painter, layout, picture, 1, false);
            QCOMPARE(places.synthesizedX, 20);
            QCOMPARE(places.synthesizedY, 40);
            // With one signal the label of the second is placed far outside the picture, so a
            // caller can use both places without asking how many signals there are.
            QCOMPARE(places.naturalX, -10000);
            QCOMPARE(places.naturalY, 30);
        }
        ComparisonAnalysis two = one;
        two.signalsShown = 2;
        two.spectra[1] = FlatSignal(30, layout.points);
        picture.analysis = &two;
        for (bool apart : {true, false}) {
            picture.sideBySide = apart;
            RecordingDevice device;
            LabelPlaces places;
            {
                // The painter has to end before its device goes away, and places is declared
                // outside the block so that it can still be checked afterwards.
                QPainter painter(&device);
                places = DrawComparison(painter, layout, picture, 1, true);
            }
            // The second label stands at the left edge of the right half, 320, even when the two
            // signals share one plot.
            QCOMPARE(places.naturalX, 320);
            QCOMPARE(places.naturalY, 40);
            // One rectangle is recorded per plot: two side by side, one when the signals are
            // overlaid.
            QCOMPARE(device.engine.rects.size(), std::size_t{apart ? 2u : 1u});
            QVERIFY(Texts(device.engine).contains("Synthesized"));
            QVERIFY(Texts(device.engine).contains("Natural"));
            // Each signal brings an FFT and an LPC path, so there are four in both arrangements.
            QCOMPARE(device.engine.paths.size(), std::size_t{4});
        }
        // The recording's FFT not ready: nothing at all.
        two.spectra[1].fft.ready = false;
        // The picture holds a pointer to two, so the cleared flag reaches the next drawing without
        // setting it again. The first signal is still ready, yet it is not drawn alone: the
        // comparison appears whole or not at all.
        RecordingDevice device;
        {
            QPainter painter(&device);
            DrawComparison(painter, layout, picture, 1, true);
        }
        QVERIFY(device.engine.texts.empty());
        QVERIFY(device.engine.paths.empty());
    }
};

LARKSPUR_GUI_TEST_MAIN(SpectrumPlotTest)
#include "fft_lpc_plot_test.moc"
