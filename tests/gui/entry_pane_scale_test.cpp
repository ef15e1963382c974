// Where the graphical entry pane's band scales put their labels: one on each grid line whose
// label fits in the band, centred on the line, at the band's right edge, the highest naming the
// unit, and never two over each other.

#include "gui/views/entry_pane_scale.h"

#include <QTest>

using namespace larkspur;
using namespace larkspur::gui;

namespace {

constexpr int kLineHeight = 12;

// Ten pixels a character.
int TextWidth(const QString& text) {
    return 10 * static_cast<int>(text.size());
}

}  // namespace

class EntryPaneScaleTest : public QObject {
    Q_OBJECT

  private slots:
    void labelsSitOnTheirGridLines_data() {
        QTest::addColumn<int>("bandTop");
        QTest::addColumn<int>("bandBottom");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("texts");
        // The top and bottom lines sit on the band's edges: their labels would not fit.
        QTest::newRow("formants, 5000 Hz in 243 rows")
            << 98 << 341 << 5000 << 1000 << "Hz" << QStringList{"4000 Hz", "3000", "2000", "1000"};
        QTest::newRow("amplitude, 90 dB in 96 rows")
            << 0 << 96 << 90 << 20 << "dB" << QStringList{"80 dB", "60", "40", "20"};
        // 50 Hz lines 10 pixels apart: every other one is labelled.
        QTest::newRow("crowded F0 band")
            << 343 << 403 << 300 << 50 << "Hz" << QStringList{"250 Hz", "150", "50"};
        QTest::newRow("no grid") << 0 << 96 << 90 << 0 << "dB" << QStringList{};
    }

    void labelsSitOnTheirGridLines() {
        QFETCH(int, bandTop);
        QFETCH(int, bandBottom);
        QFETCH(int, top);
        QFETCH(int, step);
        QFETCH(QString, unit);
        QFETCH(QStringList, texts);
        const BandScale scale{PaneRect{0, bandTop, 500, bandBottom}, top, step, unit};
        const std::vector<ScaleLabel> labels = LayOutBandScale(scale, TextWidth, kLineHeight);
        QStringList shown;
        for (const ScaleLabel& label : labels) shown << label.text;
        QCOMPARE(shown, texts);
        for (std::size_t k = 0; k < labels.size(); ++k) {
            const ScaleLabel& label = labels[k];
            // Inside the band, against its right edge.
            QVERIFY(label.top >= bandTop && label.top + label.height <= bandBottom);
            QCOMPARE(label.left + label.width, 500 - 2);
            QCOMPARE(label.width, TextWidth(label.text));
            // Centred on the line of its value.
            const int value = label.text.section(' ', 0, 0).toInt();
            const int line = bandBottom - value * (bandBottom - bandTop) / top;
            QVERIFY2(std::abs(label.top + label.height / 2 - line) <= 1, qPrintable(label.text));
            if (k > 0) QVERIFY(label.top >= labels[k - 1].top + labels[k - 1].height);
        }
    }
};

QTEST_MAIN(EntryPaneScaleTest)
#include "entry_pane_scale_test.moc"
