// `larkspur --export spectrogram|tracks ... --textgrid FILE` end to end: the strip under the
// picture shows the TextGrid that Praat wrote, a row per tier, with the blue boundary lines and
// points at the x of their times on the picture's time axis, the labelled intervals shaded and
// lettered, the unlabelled one left white; a TextGrid that cannot be read is refused.

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "document/textgrid_reader.h"
#include "export_process.h"
#include "gui/views/label_strip.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::RunExport;

namespace {

constexpr int kWidth = 925;
constexpr int kHeight = 460;
constexpr double kRecordingMs = 900;  // speech.wav: 14400 samples at 16 kHz

QString Data(const char* name) {
    return QStringLiteral(LARKSPUR_TEST_DATA "/textgrid/") + name;
}

bool IsBoundary(QRgb pixel) {
    return pixel == kLabelBoundaryRgb;
}

// Whether a blue line runs down the row at x (or a pixel beside it: times fall between pixels).
bool BoundaryNear(const QImage& image, int x, int top, int bottom) {
    for (int dx = -1; dx <= 1; ++dx) {
        if (x + dx < 0 || x + dx >= image.width()) continue;
        bool down = true;
        for (int y = top + 1; y < bottom - 1; ++y)
            down = down && IsBoundary(image.pixel(x + dx, y));
        if (down) return true;
    }
    return false;
}

int BoundaryColumns(const QImage& image, int from, int to, int y) {
    int n = 0;
    for (int x = from; x < to; ++x) n += IsBoundary(image.pixel(x, y)) ? 1 : 0;
    return n;
}

int DarkPixels(const QImage& image, int from, int to, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = from; x < to; ++x) n += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return n;
}

class LabelStripExportTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;

    QImage Export(const QString& mode, const QString& textGrid, const QString& name) {
        const QString out = dir_.filePath(name);
        QStringList args{mode,      Data("speech.wav"),      "-o",       out,
                         "--width", QString::number(kWidth), "--height", QString::number(kHeight)};
        if (!textGrid.isEmpty()) args << "--textgrid" << textGrid;
        const auto outcome = RunExport(args);
        if (outcome.exitCode != 0) qWarning() << outcome.err;
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    }

    // Checks every tier's row of the strip at the bottom of the picture, whose time axis runs
    // from x = left (0 ms) to the picture's right edge (the recording's end).
    void CheckStrip(const QImage& image, const TextGrid& grid, int left) {
        const int row = LabelRowHeight(QFont());
        const int stripTop = kHeight - LabelStripHeight(grid, QFont(), kHeight);
        QVERIFY(stripTop < kHeight - 3 * row);
        for (int x = 0; x < kWidth; ++x) QCOMPARE(qGray(image.pixel(x, stripTop)), 0);
        // A time at the right edge has its line on the last column.
        const auto xOf = [&](double seconds) {
            return std::min(left + seconds * 1000.0 / kRecordingMs * (kWidth - left), kWidth - 1.0);
        };
        for (std::size_t t = 0; t < grid.tiers.size(); ++t) {
            const TextGridTier& tier = grid.tiers[t];
            const int top = stripTop + 1 + static_cast<int>(t) * row;
            const int bottom = top + row - 1;
            const int mid = (top + bottom) / 2;
            int lines = 0;
            for (const TextGridLabel& label : tier.labels) {
                const int x0 = static_cast<int>(std::lround(xOf(label.startS)));
                QVERIFY2(BoundaryNear(image, x0, top, bottom), qPrintable(tier.name.c_str()));
                ++lines;
                if (tier.kind == TierKind::Point) {
                    // The mark is written just right of its line.
                    QVERIFY(DarkPixels(image, x0 + 2, x0 + 30, top, bottom) > 5);
                    continue;
                }
                const int x1 = static_cast<int>(std::lround(xOf(label.endS)));
                QVERIFY(BoundaryNear(image, x1, top, bottom));
                // Between its boundaries an interval has no line; a labelled one is shaded
                // (seen at its upper edge, above the text) and lettered, an empty one white.
                QCOMPARE(BoundaryColumns(image, x0 + 2, x1 - 1, mid), 0);
                const QRgb ground = image.pixel(x0 + 3, top + 1);
                if (label.text.empty()) {
                    QCOMPARE(ground, qRgb(255, 255, 255));
                    QCOMPARE(DarkPixels(image, x0 + 2, x1 - 1, top, bottom), 0);
                } else {
                    QCOMPARE(ground, kLabelFillRgb);
                    QVERIFY(DarkPixels(image, x0 + 2, x1 - 1, top, bottom) > 5);
                }
            }
            // No other lines in the row than the labels' own.
            const int counted = BoundaryColumns(image, left, kWidth, mid);
            QVERIFY2(counted <= 2 * lines + 2, qPrintable(QString::number(counted)));
        }
    }

  private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void theSpectrogramShowsPraatsTiersUnderIt() {
        const TextGrid grid = ReadTextGridFile(Data("long_utf16.TextGrid").toStdString());
        const QImage labelled = Export("spectrogram", Data("long_utf16.TextGrid"), "s.png");
        QVERIFY(!labelled.isNull());
        CheckStrip(labelled, grid, 25);
        // Without the TextGrid the same rows hold the picture and no boundary lines.
        const QImage plain = Export("spectrogram", QString(), "plain.png");
        QVERIFY(!plain.isNull());
        const int stripTop = kHeight - LabelStripHeight(grid, QFont(), kHeight);
        QCOMPARE(BoundaryColumns(plain, 0, kWidth, stripTop + 8), 0);
    }

    void theTracingPaneShowsTheTiersOnTheRecordingsAxis() {
        const TextGrid grid = ReadTextGridFile(Data("short_utf8.TextGrid").toStdString());
        const QImage labelled = Export("tracks", Data("short_utf8.TextGrid"), "t.png");
        QVERIFY(!labelled.isNull());
        CheckStrip(labelled, grid, 0);
    }

    void aMalformedTextGridIsRefused() {
        const QString bad = dir_.filePath("bad.TextGrid");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\n0\n1\n<exists>\n");
        file.close();
        for (const QString mode : {"spectrogram", "tracks"}) {
            const QString out = dir_.filePath(mode + "-bad.png");
            const auto outcome =
                RunExport({mode, Data("speech.wav"), "-o", out, "--textgrid", bad});
            QCOMPARE(outcome.exitCode, 1);
            QCOMPARE(outcome.err.trimmed(),
                     bad + ": the file ends where the number of tiers should be");
            QVERIFY(!QFile::exists(out));
        }
    }
};

}  // namespace

QTEST_MAIN(LabelStripExportTest)
#include "label_strip_export_test.moc"
