// `larkspur --export` end to end as a child process without a display: the spectrogram of a
// parameter file and of a recording as PNG, BMP, PDF and SVG, the same pixels the window's
// drawing gives, and the error rules (one line on stderr, exit 1 or 2, no file left).

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "document/larkspur_doc.h"
#include "export_process.h"
#include "frontend/batch_document.h"
#include "gui/views/spectrogram_picture.h"
#include "gui_test_support.h"
#include "tool_output.h"

using namespace larkspur;
using namespace larkspur::gui;

namespace {

using test::ExportOutcome;

// Leaves RunExport's second argument at its default; the full-disk case calls RunExport itself
// because it has to pass one.
ExportOutcome Export(const QStringList& arguments) {
    return test::RunExport(arguments);
}

QString Example(const char* name) {
    return QString(LARKSPUR_EXAMPLES) + "/" + name;
}

// What the window's drawing gives for the file, in this process.
QImage DrawnHere(const QString& path, int signal, QSize size) {
    // opened stays a named local for the whole function, because doc and channel are references
    // reached through it and are used until the painting is done.
    frontend::BatchDocument opened = frontend::OpenDocument(path.toStdString(), std::nullopt);
    CLarkspurDoc& doc = *opened.doc;
    // Synthesis has to come before the analysis, which reads the samples of currentChannel. For a
    // recording opened with kSynthesizedSignal this fills the channel from the document's table,
    // so the picture shows the table's sound and not the recording.
    if (signal == kSynthesizedSignal) frontend::SynthesizeTable(doc, path.toStdString());
    const CChannels& channel =
        signal == kRecordedSignal ? doc.recordingChannel : doc.currentChannel;
    // The analysis is made for the exact pixel size of the image, so size matters here as well as
    // in the drawing call. The picture below keeps only a pointer to the result, which therefore
    // has to outlive DrawPanePicture.
    const SpectrogramPaneAnalysis analysis =
        AnalyseSpectrogramPane(channel, doc.settings, size.width(), size.height(), nullptr);
    SpectrogramPicture picture{&analysis, channel.fileLengthMs,
                               SpectrogramPictureSettings::From(doc.settings)};
    // RGB32 has no alpha, and the callers convert the exported image to the same format before
    // they compare. A new QImage holds uninitialised memory, so without the white fill any pixel
    // the drawing leaves alone would have a random value.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawPanePicture(painter, picture, {0, 0, size.width(), size.height()}, true);
    return image;
}

// Returns 0 for identical pictures, otherwise the number of unequal pixels; one step in one colour
// channel is enough to count. Different sizes give -1, so a comparison with 0 fails there too and
// no pixel outside the smaller image is read. An export that could not be loaded is a null image
// of size 0 x 0 and ends up as -1 in the same way.
int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace

// QTest runs all slots on one object, so every case and every data row shares this one temporary
// directory. Files of earlier cases are still there when later ones run, which is why the checks
// for leftovers filter by name instead of expecting an empty directory. A new case needs file
// names of its own, or has to remove what it finds.
class PictureExportTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

  private slots:
    void aParameterFileBecomesThePanesPicture() {
        const QString out = dir_.filePath("vowel.png");
        const ExportOutcome run = Export({"spectrogram", Example("vowel_a.kpf"), "-o", out,
                                          "--width", "640", "--height", "420"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        const QImage written(out);
        QCOMPARE(written.size(), QSize(640, 420));
        // The command names no signal, and the reference is drawn from the synthesized one: for a
        // parameter file that is the default.
        QCOMPARE(
            DifferingPixels(written.convertToFormat(QImage::Format_RGB32),
                            DrawnHere(Example("vowel_a.kpf"), kSynthesizedSignal, QSize(640, 420))),
            0);
        // Formant dots and blue pitch dots are there.
        int red = 0, blue = 0;
        // Two pictures that both lack the dots would also be equal, so the colours are counted
        // separately. A pixel counts only if one channel is above 200 and the other two are below
        // 60: (255, 0, 0) is red, while white and the greys fail on the low channels.
        for (int y = 0; y < written.height(); ++y)
            for (int x = 0; x < written.width(); ++x) {
                const QRgb c = written.pixel(x, y);
                red += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
                blue += qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
            }
        QVERIFY(red > 100);
        QVERIFY(blue > 20);
    }

    void aRecordingAsBmpPdfAndSvg() {
        const QString wav = test::WriteToneWave(dir_.filePath("tone.wav"), 11025, 1200, 300.0);
        const QString bmp = dir_.filePath("tone.bmp");
        QCOMPARE(Export({"spectrogram", wav, "-o", bmp}).exitCode, 0);
        const QImage picture(bmp);
        QCOMPARE(picture.size(), QSize(800, 500));  // the default size
        QFile file(bmp);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Byte 10 is the low byte of the pixel data offset in the BMP header. 54 is the 14-byte
        // file header plus the 40-byte info header, so the pixels follow directly, with no palette
        // between.
        QCOMPARE(static_cast<int>(static_cast<uchar>(file.read(54)[10])), 54);
        // Without --signal a WAVE file gives its recording, where the parameter file above gave
        // its synthesis.
        QCOMPARE(DifferingPixels(picture.convertToFormat(QImage::Format_RGB32),
                                 DrawnHere(wav, kRecordedSignal, QSize(800, 500))),
                 0);

        const QString pdf = dir_.filePath("tone.pdf");
        // The PDF page is measured in points, 72 to the inch, with the pixels taken as 96 to the
        // inch: 960 * 72 / 96 = 720 and 480 * 72 / 96 = 360.
        QCOMPARE(
            Export({"spectrogram", wav, "-o", pdf, "--width", "960", "--height", "480"}).exitCode,
            0);
        const QString info = test::ToolOutput("pdfinfo", {pdf});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+720 x 360 pts")),
                 qPrintable(info));

        const QString svg = dir_.filePath("tone.svg");
        // The signal is spelled out here, while the BMP export relied on the default. No size is
        // given, so the viewBox must show the default 800 x 500.
        QCOMPARE(Export({"spectrogram", wav, "-o", svg, "--signal", "recording"}).exitCode, 0);
        QFile svgFile(svg);
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        const QByteArray text = svgFile.readAll();
        QVERIFY(text.contains("<svg"));
        QVERIFY(text.contains("viewBox=\"0 0 800 500\""));
        QVERIFY(text.contains("<image"));  // the spectrogram cells

        // The synthesized signal of a recording's document is its (default) table's synthesis.
        const QString synthesized = dir_.filePath("table.png");
        QCOMPARE(Export({"spectrogram", wav, "-o", synthesized, "--signal", "synthesized",
                         "--width", "300", "--height", "200"})
                     .exitCode,
                 0);
        QCOMPARE(DifferingPixels(QImage(synthesized).convertToFormat(QImage::Format_RGB32),
                                 DrawnHere(wav, kSynthesizedSignal, QSize(300, 200))),
                 0);
    }

    // Exit code 2 is for a command line that is wrong in itself, such as an unknown option, a size
    // out of range or an extension with no format. Exit code 1 is for a well-formed command that
    // fails on its files: one that is missing or unreadable as a table, a table without a
    // recording, or a folder that does not exist. Most rows share never.png, so a row that left it
    // behind would make later rows fail too.
    void badInputAndUsageFailCleanly_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        const QString vowel = Example("vowel_a.kpf");
        const QString png = dir_.filePath("never.png");
        QTest::newRow("missing file")
            << QStringList{"spectrogram", dir_.filePath("none.kpf"), "-o", png} << 1 << png;
        QTest::newRow("not a parameter file")
            << QStringList{"spectrogram", QString(LARKSPUR_SOURCE_DIR) + "/README.md", "-o", png}
            << 1 << png;
        QTest::newRow("no recording in a table")
            << QStringList{"spectrogram", vowel, "-o", png, "--signal", "recording"} << 1 << png;
        QTest::newRow("unwritable output")
            << QStringList{"spectrogram", vowel, "-o", dir_.filePath("no/dir/x.png")} << 1
            << dir_.filePath("no/dir/x.png");
        QTest::newRow("unknown picture") << QStringList{"waterfall", vowel, "-o", png} << 2 << png;
        QTest::newRow("no output") << QStringList{"spectrogram", vowel} << 2 << png;
        QTest::newRow("bad extension")
            << QStringList{"spectrogram", vowel, "-o", dir_.filePath("x.jpg")} << 2
            << dir_.filePath("x.jpg");
        QTest::newRow("bad signal")
            << QStringList{"spectrogram", vowel, "-o", png, "--signal", "both"} << 2 << png;
        QTest::newRow("zero width")
            << QStringList{"spectrogram", vowel, "-o", png, "--width", "0"} << 2 << png;
        QTest::newRow("huge height")
            << QStringList{"spectrogram", vowel, "-o", png, "--height", "99999999"} << 2 << png;
        QTest::newRow("unknown option")
            << QStringList{"spectrogram", vowel, "-o", png, "--colour", "red"} << 2 << png;
        QTest::newRow("missing config")
            << QStringList{"spectrogram", vowel, "-o", png, "--config", dir_.filePath("x.cfg")} << 1
            << png;
        QTest::newRow("nothing") << QStringList{} << 2 << png;
    }
    void badInputAndUsageFailCleanly() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        const ExportOutcome run = Export(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(test::LineCount(run.err), 1);
        QVERIFY(!QFile::exists(output));
        // Looks for hidden temporaries named after the output: a leftover such as .never.png.abc
        // would match the first pattern, .x.jpg.abc the second. QDir::Hidden is needed because
        // entryList otherwise skips dot files. A row with an output of another base name needs a
        // pattern of its own here.
        QCOMPARE(QDir(dir_.path()).entryList({".*never*", ".*x.*"}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // A disk that fills up part way through the picture, for every format: exit 1, our one
    // line with the reason (nothing of libpng's), and neither the file nor a temporary left.
    void aFullDiskLeavesNoPictureAndSaysWhy_data() {
        QTest::addColumn<QString>("extension");
        for (const char* extension : {"png", "bmp", "pdf", "svg"}) {
            QTest::newRow(extension) << QString(extension);
        }
    }
    void aFullDiskLeavesNoPictureAndSaysWhy() {
        QFETCH(QString, extension);
        const QString out = dir_.filePath("full." + extension);
        // The 4096 passed here is what makes the write fail. "File too large" is the system's text
        // for EFBIG, the error of a write beyond a file size limit, and differs from the text for
        // a device without space. The picture is large, 1600 x 1200 or 1,920,000 pixels, so that
        // its output does not fit.
        const ExportOutcome run = test::RunExport({"spectrogram", Example("vowel_a.kpf"), "-o", out,
                                                   "--width", "1600", "--height", "1200"},
                                                  4096);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(test::LineCount(run.err), 1);
        QVERIFY2(run.err.contains("cannot write the picture: File too large"), qPrintable(run.err));
        QVERIFY(!QFile::exists(out));
        QCOMPARE(QDir(dir_.path()).entryList({".full*"}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // The picture never replaces a file the export reads, named directly or through a link
    // (the readers go by the bytes, so a table or a recording may well be called X.png).
    void anOutputThatIsAnInputIsRefused_data() {
        // QTest calls this once before the first row, so the files made here serve all rows and
        // each row must leave them as they were.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("kept");
        const QString table = dir_.filePath("table.png");
        const QString wav = dir_.filePath("recording.png");
        const QString link = dir_.filePath("link.png");
        // QFile::copy does not overwrite, and the recording case has already exported a table.png
        // into this directory. The result is ignored because the file is absent when this case
        // runs alone.
        QFile::remove(table);
        QVERIFY(QFile::copy(Example("vowel_a.kpf"), table));
        test::WriteToneWave(wav, 11025, 500, 200.0);  // as long as the table
        QFile::remove(link);
        QVERIFY(QFile::link(table, link));
        QTest::newRow("the table itself")
            << QStringList{"spectrogram", table, "-o", table} << table;
        // The two paths differ as text, so the refusal has to come from finding that they lead to
        // the same file.
        QTest::newRow("a link to the table")
            << QStringList{"spectrogram", table, "-o", link} << table;
        // Here the endangered input is the one given with --recording, not the first file, and the
        // mode is another one.
        QTest::newRow("the recording behind the tracks")
            << QStringList{"tracks", Example("vowel_a.kpf"), "-o", wav, "--recording", wav} << wav;
    }
    void anOutputThatIsAnInputIsRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, kept);
        QFile before(kept);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        const ExportOutcome run = Export(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(test::LineCount(run.err), 1);
        QVERIFY2(run.err.contains("would overwrite the input"), qPrintable(run.err));
        // Opens the path afresh: if the export had replaced the file by renaming another over it,
        // the handle in before could still show the old bytes.
        QFile after(kept);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }

    // Help that was asked for is a success and goes to stdout, unlike the empty command line
    // above, which exits with 2 and a line on stderr.
    void helpListsTheModes() {
        const ExportOutcome run = Export({"--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("spectrogram [--signal synthesized|recording]"));
    }
};

LARKSPUR_GUI_TEST_MAIN(PictureExportTest)
#include "picture_export_test.moc"
