// `larkspur --export fftlpc` end to end as a child process without a display: the FFT/LPC form
// of a parameter file and of a recording at a chosen column, the same pixels the form draws in
// this process, as PNG, BMP, PDF and SVG, and the error rules (one line on stderr, exit 1 or 2,
// no file left).

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "analysis/fft_lpc_comparison.h"
#include "document/larkspur_doc.h"
#include "export_process.h"
#include "frontend/batch_document.h"
#include "gui/views/form_fft_lpc.h"
#include "gui_test_support.h"
#include "tool_output.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::LineCount;
using larkspur::gui::test::RunExport;

namespace {

QString Example(const char* name) {
    return QString(LARKSPUR_EXAMPLES) + "/" + name;
}

// What the window's form shows for the file's column in this process.
QImage DrawnHere(const QString& path, int column, bool withRecording, QSize size) {
    // doc refers into opened, and the form is built on doc. The form is declared later, so it is
    // destroyed first.
    frontend::BatchDocument opened = frontend::OpenDocument(path.toStdString(), std::nullopt);
    CLarkspurDoc& doc = *opened.doc;
    frontend::SynthesizeTable(doc, path.toStdString());
    // Clearing the flag after loading makes a recording's document count as a table without one,
    // which is the picture expected from "--signal synthesized".
    if (!withRecording) doc.audioLoaded = false;
    // The form takes a start sample, not a column, so the column is converted with the channel's
    // own sample and column counts.
    const double start = ComparisonStartSample(doc.currentChannel.sampleCount,
                                               doc.currentChannel.columnCount, column);
    const std::unique_ptr<CFormFFTLPC> form = CFormFFTLPC::Offscreen(doc, start, size);
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined contents. Without the fill, pixels the form leaves untouched
    // would differ at random from the exported file.
    image.fill(Qt::white);
    QPainter painter(&image);
    form->render(&painter);
    return image;
}

// Pictures of different sizes give -1, which fails both kinds of check used here: equal to 0 and
// greater than a minimum. Converting both to RGB32 first keeps the file's storage format from
// counting as a difference.
int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) n += x.pixel(c, r) != y.pixel(c, r);
    return n;
}

// Blue pixels (the LPC envelopes) in the columns [from, to) below the control strip.
int BlueBetween(const QImage& image, int from, int to) {
    int n = 0;
    for (int y = 60; y < image.height(); ++y)
        for (int x = from; x < to; ++x) {
            // Nearly pure blue is required, so grey grid lines, black text and pale edge pixels
            // are not counted.
            const QRgb c = image.pixel(x, y);
            n += qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80;
        }
    return n;
}

}  // namespace

class FftLpcExportTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

  private slots:
    void aParameterFileIsTheFormAtItsColumn() {
        const QString out = dir_.filePath("vowel.png");
        const test::ExportOutcome run =
            RunExport({"fftlpc", Example("vowel_a.kpf"), "-o", out, "--column", "30", "--width",
                       "640", "--height", "400"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(LineCount(run.err), 0);
        const QImage written(out);
        QCOMPARE(written.size(), QSize(640, 400));
        QCOMPARE(
            DifferingPixels(written, DrawnHere(Example("vowel_a.kpf"), 30, false, QSize(640, 400))),
            0);
        // One plot across the width: the envelope reaches into the right half.
        QVERIFY(BlueBetween(written, 20, 320) > 200);
        // The range stops at 635 because the plot area ends 5 pixels before the right edge of the
        // 640 pixel picture.
        QVERIFY(BlueBetween(written, 320, 635) > 100);
        // Another column is another spectrum.
        const QString other = dir_.filePath("other.png");
        // No column is given here, so this also shows that the default is not column 30.
        QCOMPARE(RunExport({"fftlpc", Example("vowel_a.kpf"), "-o", other, "--width", "640",
                            "--height", "400"})
                     .exitCode,
                 0);
        QVERIFY(DifferingPixels(QImage(other), written) > 500);
    }

    void aRecordingIsComparedSideBySide() {
        const QString wav = test::WriteToneWave(dir_.filePath("tone.wav"), 11025, 800, 300.0);
        const QString bmp = dir_.filePath("tone.bmp");
        QCOMPARE(RunExport({"fftlpc", wav, "-o", bmp, "--column", "10"}).exitCode, 0);
        QFile file(bmp);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Byte 10 of a BMP starts the offset of the pixel data: 14 bytes of file header and 40 of
        // info header make 54. The cast to uchar keeps a byte above 127 from reading as negative.
        QCOMPARE(static_cast<int>(static_cast<uchar>(file.read(54)[10])), 54);
        const QImage both(bmp);
        QCOMPARE(both.size(), QSize(800, 500));  // the default size
        QCOMPARE(DifferingPixels(both, DrawnHere(wav, 10, true, QSize(800, 500))), 0);
        // Each half has its envelope; nothing blue in the 20 pixels between them.
        const int half = (800 - 20 - 20) / 2;
        // With half = 380 the left plot covers columns 20 to 399 and the right one 420 to 799. The
        // gap check below reads 401 to 418, one column in from each side.
        QVERIFY(BlueBetween(both, 20, 20 + half) > 100);
        QVERIFY(BlueBetween(both, 40 + half, 40 + 2 * half) > 100);
        QCOMPARE(BlueBetween(both, 21 + half, 39 + half), 0);

        // The synthesized signal alone: the form of a table without a recording.
        const QString alone = dir_.filePath("alone.png");
        QCOMPARE(
            RunExport({"fftlpc", wav, "-o", alone, "--column", "10", "--signal", "synthesized"})
                .exitCode,
            0);
        QCOMPARE(DifferingPixels(QImage(alone), DrawnHere(wav, 10, false, QSize(800, 500))), 0);
        // Guards the comparison above: if the signal option had no effect, alone and both would be
        // the same picture.
        QVERIFY(DifferingPixels(QImage(alone), both) > 1000);

        // Vector pictures keep the texts of the labels and controls.
        const QString pdf = dir_.filePath("tone.pdf");
        // A PDF page is measured in points, 72 to the inch, against 96 pixels to the inch: 960 x
        // 480 pixels become 720 x 360 points.
        QCOMPARE(RunExport({"fftlpc", wav, "-o", pdf, "--width", "960", "--height", "480",
                            "--signal", "recording"})
                     .exitCode,
                 0);
        const QString info = test::ToolOutput("pdfinfo", {pdf});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+720 x 360 pts")),
                 qPrintable(info));
        // pdftotext finds only real text, so labels turned into outlines or pixels would be
        // missing. Both signal names are expected although only the recording is asked for.
        const QString text = test::ToolOutput("pdftotext", {pdf, "-"});
        for (const char* word : {"Synthesized", "Natural", "Display Overlay", "Hz", "dB"})
            QVERIFY2(text.contains(QLatin1String(word)), qPrintable(text.simplified()));
        const QString svg = dir_.filePath("tone.svg");
        QCOMPARE(RunExport({"fftlpc", wav, "-o", svg}).exitCode, 0);
        QFile svgFile(svg);
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        const QByteArray svgText = svgFile.readAll();
        // Unlike the PDF page, the SVG view box keeps the size in pixels, here the default one.
        QVERIFY(svgText.contains("viewBox=\"0 0 800 500\""));
        QVERIFY(svgText.contains("Natural"));
    }

    // Exit code 2 stands for arguments that are wrong in themselves, such as column -1 or "3x".
    // Exit code 1 stands for well-formed requests that fail on the data or the disk: column 100000
    // is a valid number, but the table is shorter. In the same way "recording" is a known signal
    // that this table lacks (1), while "natural" is no known signal (2).
    void badInputAndUsageFailCleanly_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        const QString vowel = Example("vowel_a.kpf");
        // The rows share this output name, which works because no row may leave the file behind; a
        // leftover from one would also fail the rows after it.
        const QString png = dir_.filePath("never.png");
        QTest::newRow("missing file")
            << QStringList{"fftlpc", dir_.filePath("none.kpf"), "-o", png} << 1 << png;
        QTest::newRow("no recording in a table")
            << QStringList{"fftlpc", vowel, "-o", png, "--signal", "recording"} << 1 << png;
        QTest::newRow("column past the table")
            << QStringList{"fftlpc", vowel, "-o", png, "--column", "100000"} << 1 << png;
        QTest::newRow("unwritable output")
            << QStringList{"fftlpc", vowel, "-o", dir_.filePath("no/dir/x.pdf")} << 1
            << dir_.filePath("no/dir/x.pdf");
        QTest::newRow("negative column")
            << QStringList{"fftlpc", vowel, "-o", png, "--column", "-1"} << 2 << png;
        QTest::newRow("column not a number")
            << QStringList{"fftlpc", vowel, "-o", png, "--column", "3x"} << 2 << png;
        QTest::newRow("bad signal")
            << QStringList{"fftlpc", vowel, "-o", png, "--signal", "natural"} << 2 << png;
        QTest::newRow("narrower than the window")
            << QStringList{"fftlpc", vowel, "-o", png, "--width", "199"} << 2 << png;
        QTest::newRow("lower than the window")
            << QStringList{"fftlpc", vowel, "-o", png, "--height", "149"} << 2 << png;
        QTest::newRow("unknown option")
            << QStringList{"fftlpc", vowel, "-o", png, "--overlay"} << 2 << png;
    }
    void badInputAndUsageFailCleanly() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        const test::ExportOutcome run = RunExport(arguments);
        QCOMPARE(run.exitCode, exitCode);
        // LineCount trims the text first, so the newline that ends the message does not count as a
        // second line.
        QCOMPARE(LineCount(run.err), 1);
        QVERIFY(!QFile::exists(output));
        // Looks for leftovers under a temporary name as well: a hidden file such as
        // ".never.png.tmp" would match the first pattern. Without QDir::Hidden, names with a
        // leading dot would not be listed.
        QCOMPARE(QDir(dir_.path()).entryList({".*never*", ".*x.*"}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // Help is a successful run: exit code 0, with the text on standard output and not on the error
    // stream.
    void helpListsTheMode() {
        const test::ExportOutcome run = RunExport({"--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("fftlpc [--column N] [--signal synthesized|recording]"));
    }
};

LARKSPUR_GUI_TEST_MAIN(FftLpcExportTest)
#include "fft_lpc_export_test.moc"
