// `larkspur --export tracks` end to end as a child process: a table of known tracks drawn as the
// graphical entry pane draws it (the same pixels as the pane widget, every dot at the row of its
// value), the tracing pane over a recording with its spectrogram and pitch, a vector picture,
// and the error rules (one line on stderr, exit 1 or 2, no file left).

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <functional>

#include "document/cell_table.h"
#include "document/larkspur_doc.h"
#include "editing/table_length.h"
#include "export_process.h"
#include "frontend/batch_document.h"
#include "graphical/graphical_input_tracks.h"
#include "gui/graphical/freq_input_wnd.h"
#include "gui_test_support.h"
#include "synthesis/synthesis_setup.h"

using namespace larkspur;
using namespace larkspur::gui;

namespace {

constexpr int kColumns = 60;  // 600 ms of 10 ms columns
constexpr int kWidth = 600;   // 10 pixels a column
constexpr int kHeight = 500;

double RisingF0(int c) {
    return 100 + c;
}
double RisingF2(int c) {
    return 1000 + 10 * c;
}

int Row(const char* symbol) {
    return CellTable::FindParameterRow(symbol);
}

// A table of kColumns columns: F0 from f0At (Hz), F1 500 Hz, F2 rising, av 60 and a1f/a2f 60,
// the other formants hidden (their amplitudes 0), di rising by 1 % a column.
QString WriteTable(const QString& path, const std::function<double(int)>& f0At) {
    frontend::BatchDocument made = frontend::NewDocument(std::nullopt);
    CLarkspurDoc& doc = *made.doc;
    if (!ChangeTableLength(doc, TableLengthMode::SetLength, kColumns * 10)) return {};
    for (int c = 0; c < doc.table.ColumnCount(); ++c) {
        doc.table.SetCellValue(c, Row("f0"), 10 * f0At(c));
        doc.table.SetCellValue(c, Row("f1"), 500);
        doc.table.SetCellValue(c, Row("f2"), RisingF2(c));
        doc.table.SetCellValue(c, Row("av"), 60);
        doc.table.SetCellValue(c, Row("a1f"), 60);
        doc.table.SetCellValue(c, Row("a2f"), 60);
        for (const char* a : {"a3f", "a4f", "a5f"}) doc.table.SetCellValue(c, Row(a), 0);
        doc.table.SetCellValue(c, Row("di"), c);  // 0 ... 59 % of di's 0 ... 100
    }
    frontend::SaveTable(doc, path.toStdString(), true);
    return path;
}

// The recording of the table, synthesized by the program's own engine without the table's
// diplophonia (alternate periods weakened by up to 59 % would make the pitch track read an
// octave low; the di row is there for the pane to draw, not for the recording's voice).
QString SynthesizeToWave(const QString& table, const QString& wav) {
    frontend::BatchDocument opened = frontend::OpenDocument(table.toStdString(), std::nullopt);
    for (int c = 0; c < opened.doc->table.ColumnCount(); ++c)
        opened.doc->table.SetCellValue(c, Row("di"), 0);
    frontend::SynthesizeTable(*opened.doc, table.toStdString());
    frontend::SaveCurrentAsWave(*opened.doc, wav.toStdString());
    return wav;
}

// What the pane widget of the window shows for the file at the export's size.
QImage PaneWidgetPicture(const QString& path, int mode, AmplitudeBandTrack amplitude) {
    frontend::BatchDocument opened = frontend::OpenDocument(path.toStdString(), std::nullopt);
    CFreqInputWnd pane(*opened.doc, [] { return nullptr; });
    pane.resize(kWidth, kHeight);
    pane.SetUp(mode);
    pane.SetAmplitudeTrack(amplitude);
    pane.Repaint();
    return pane.Picture();
}

int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

bool IsTrackBlue(QRgb p) {
    return p == qRgb(0, 0, 255);  // the tracks' factory colour
}

// The row of a value in a band whose bottom row stands for `low` and whose top for `high`.
int RowOf(const PaneRect& band, int bandHeight, double value, double high, double low = 0) {
    return band.bottom - static_cast<int>((value - low) * bandHeight / (high - low));
}

// A 4 x 4 track dot has its top left corner at (x, top): blue inside, not above or below.
QString DotProblem(const QImage& image, int x, int top) {
    const bool inside = IsTrackBlue(image.pixel(x + 1, top + 1)) &&
                        IsTrackBlue(image.pixel(x + 2, top + 3)) &&
                        IsTrackBlue(image.pixel(x + 3, top));
    const bool outside =
        !IsTrackBlue(image.pixel(x + 1, top - 1)) && !IsTrackBlue(image.pixel(x + 1, top + 4));
    if (inside && outside) return {};
    return QStringLiteral("no dot with its top left at (%1, %2)").arg(x).arg(top);
}

struct KnownDots {
    TraceGeometry g = LayOutTracePane(kWidth, kHeight);
    int formantTopHz = 0;
    int pitchHighHz = 0;
};

KnownDots DotsOf(const QString& table) {
    frontend::BatchDocument opened = frontend::OpenDocument(table.toStdString(), std::nullopt);
    return {LayOutTracePane(kWidth, kHeight), opened.doc->settings.spectrogramFrequencyRange,
            opened.doc->settings.pitchDisplayHighHz};
}

// Every column's F0, F1 and F2 dot at the row of its value.
QString TrackDotProblem(const QImage& image, const KnownDots& k,
                        const std::function<double(int)>& f0At) {
    for (int c = 0; c < kColumns; ++c) {
        const int x = c * kWidth / kColumns;
        for (const QString& problem :
             {DotProblem(image, x, RowOf(k.g.f0Band, k.g.f0Band.Height(), f0At(c), k.pitchHighHz)),
              DotProblem(image, x, RowOf(k.g.formantBand, k.g.rows, 500, k.formantTopHz)),
              DotProblem(image, x, RowOf(k.g.formantBand, k.g.rows, RisingF2(c), k.formantTopHz))})
            if (!problem.isEmpty()) return QStringLiteral("column %1: ").arg(c) + problem;
    }
    return {};
}

int CountBlue(const QImage& image, const PaneRect& band) {
    int n = 0;
    for (int y = band.top; y < band.bottom; ++y)
        for (int x = band.left; x < band.right; ++x) n += IsTrackBlue(image.pixel(x, y));
    return n;
}

}  // namespace

class TracksExportTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString Rising() { return WriteTable(dir_.filePath("rising.kpf"), RisingF0); }

  private slots:
    // A voice-quality row in the amplitude band: the pane's picture, every dot at its value on
    // the scale of the row's limits.
    void aVoiceQualityRowIsDrawnOnItsLimits() {
        const QString table = Rising();
        const QString out = dir_.filePath("di.png");
        const test::ExportOutcome run =
            test::RunExport({"tracks", table, "-o", out, "--width", QString::number(kWidth),
                             "--height", QString::number(kHeight), "--amplitude", "di"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        const QImage written = QImage(out).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(DifferingPixels(written,
                                 PaneWidgetPicture(table, kGraphicalMode, AmplitudeBandTrack::Di)),
                 0);
        const KnownDots k = DotsOf(table);
        for (int c = 0; c < kColumns; c += 6) {
            const QString problem =
                DotProblem(written, c * kWidth / kColumns,
                           RowOf(k.g.amplitudeBand, k.g.amplitudeBand.Height(), c, 100));
            QVERIFY2(problem.isEmpty(), qPrintable(QString("column %1: ").arg(c) + problem));
        }
        // Not the av picture: its band has the dB scale and av's dots.
        const QImage av = PaneWidgetPicture(table, kGraphicalMode, AmplitudeBandTrack::Av);
        QVERIFY(DifferingPixels(written, av) > 0);
    }

    void aTableIsDrawnAsThePaneShowsIt() {
        const QString table = Rising();
        const QString out = dir_.filePath("rising.png");
        const test::ExportOutcome run =
            test::RunExport({"tracks", table, "-o", out, "--width", QString::number(kWidth),
                             "--height", QString::number(kHeight), "--amplitude", "av"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        const QImage written = QImage(out).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(written.size(), QSize(kWidth, kHeight));
        QCOMPARE(DifferingPixels(written,
                                 PaneWidgetPicture(table, kGraphicalMode, AmplitudeBandTrack::Av)),
                 0);

        const KnownDots k = DotsOf(table);
        const QString problem = TrackDotProblem(written, k, RisingF0);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // av 60 in the amplitude band, which reaches 90 dB.
        for (int c = 0; c < kColumns; c += 7) {
            const QString avProblem =
                DotProblem(written, c * kWidth / kColumns,
                           RowOf(k.g.amplitudeBand, k.g.amplitudeBand.Height(), 60, 90));
            QVERIFY2(avProblem.isEmpty(), qPrintable(avProblem));
        }

        // Without --amplitude the band shows no track, as in a window just opened.
        const QString plain = dir_.filePath("plain.png");
        QCOMPARE(test::RunExport({"tracks", table, "-o", plain}).exitCode, 0);
        const QImage plainPicture(plain);
        QCOMPARE(plainPicture.size(), QSize(800, 500));
        QCOMPARE(CountBlue(plainPicture, LayOutTracePane(800, 500).amplitudeBand), 0);
        // Every column's F0 dot (the time grid's dashes cross a few of their pixels).
        QVERIFY(CountBlue(plainPicture, LayOutTracePane(800, 500).f0Band) > 12 * kColumns);
    }

    // Each band carries its scale at the right edge: the grid lines' values in dark text,
    // 1000 Hz apart in the formant band, 20 dB apart in the amplitude band, 50 Hz in the F0 band.
    void everyBandIsLabelledWithItsScale() {
        const QString table = Rising();
        const QString out = dir_.filePath("scale.png");
        QCOMPARE(test::RunExport({"tracks", table, "-o", out, "--width", QString::number(kWidth),
                                  "--height", QString::number(kHeight)})
                     .exitCode,
                 0);
        const QImage written = QImage(out).convertToFormat(QImage::Format_RGB32);
        const KnownDots k = DotsOf(table);
        const auto darkNear = [&](const PaneRect& band, int row) {
            int n = 0;
            for (int y = std::max(band.top, row - 5); y < std::min(band.bottom, row + 6); ++y) {
                for (int x = kWidth - 40; x < kWidth; ++x) {
                    const QColor p = written.pixelColor(x, y);
                    n += p.red() < 100 && p.green() < 100 && p.blue() < 100;
                }
            }
            return n;
        };
        const struct {
            const char* name;
            const PaneRect& band;
            int height;
            int value;
            int top;
        } lines[] = {
            {"2000 Hz", k.g.formantBand, k.g.rows, 2000, k.formantTopHz},
            {"3000 Hz", k.g.formantBand, k.g.rows, 3000, k.formantTopHz},
            {"40 dB", k.g.amplitudeBand, k.g.amplitudeBand.Height(), 40, 90},
            {"150 Hz", k.g.f0Band, k.g.f0Band.Height(), 150, k.pitchHighHz},
        };
        for (const auto& line : lines) {
            const int row = RowOf(line.band, line.height, line.value, line.top);
            QVERIFY2(darkNear(line.band, row) > 10, line.name);
        }
    }

    void aVectorPictureHasTheSameDots() {
        const QString table = Rising();
        const QString svg = dir_.filePath("rising.svg");
        QCOMPARE(test::RunExport({"tracks", table, "-o", svg, "--width", QString::number(kWidth),
                                  "--height", QString::number(kHeight)})
                     .exitCode,
                 0);
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBox(), QRect(0, 0, kWidth, kHeight));
        QImage drawn(kWidth, kHeight, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            renderer.render(&painter);
        }
        const QString problem = TrackDotProblem(drawn, DotsOf(table), RisingF0);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void aRecordingsOwnDocumentIsTheTracingPane() {
        const QString wav = SynthesizeToWave(Rising(), dir_.filePath("rising.wav"));
        const QString out = dir_.filePath("traced.png");
        QCOMPARE(test::RunExport({"tracks", wav, "-o", out, "--width", QString::number(kWidth),
                                  "--height", QString::number(kHeight)})
                     .exitCode,
                 0);
        QCOMPARE(DifferingPixels(QImage(out).convertToFormat(QImage::Format_RGB32),
                                 PaneWidgetPicture(wav, kTracingMode, AmplitudeBandTrack::None)),
                 0);
    }

    // The formant band of a recording ends where the window's does, before and after the table
    // is first synthesized (which gives the table its synthesis rate): half the recording's
    // rate up to 11000 Hz for a recording at another rate than the table's, the spectrogram's
    // frequency range for one at the table's rate.
    void theFormantBandEndsWhereTheWindowsDoes_data() {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("topHz");
        QTest::newRow("48000 Hz") << 48000 << 11000;
        QTest::newRow("11025 Hz") << 11025 << 5000;
    }
    void theFormantBandEndsWhereTheWindowsDoes() {
        QFETCH(int, rate);
        QFETCH(int, topHz);
        const QString made = SynthesizeToWave(Rising(), dir_.filePath("rising.wav"));
        QString wav = made;
        if (rate != kLowSynthesisRate) {
            wav = dir_.filePath(QStringLiteral("rising_%1.wav").arg(rate));
            const QString command =
                QStringLiteral("sox -D '%1' -r %2 '%3' 2>&1").arg(made).arg(rate).arg(wav);
            QCOMPARE(std::system(command.toLocal8Bit().constData()), 0);
        }
        frontend::BatchDocument opened = frontend::OpenDocument(wav.toStdString(), std::nullopt);
        QCOMPARE(opened.doc->recordingChannel.sampleRate, static_cast<double>(rate));
        CFreqInputWnd pane(*opened.doc, [] { return nullptr; });
        pane.resize(kWidth, kHeight);
        pane.SetUp(kTracingMode);
        QCOMPARE(pane.Content().scales.formantTopHz, topHz);
        frontend::SynthesizeTable(*opened.doc, wav.toStdString());
        pane.SetUp(kTracingMode);
        QCOMPARE(pane.Content().scales.formantTopHz, topHz);
        pane.Repaint();

        const QString out = dir_.filePath(QStringLiteral("band_%1.png").arg(rate));
        QCOMPARE(test::RunExport({"tracks", wav, "-o", out, "--width", QString::number(kWidth),
                                  "--height", QString::number(kHeight)})
                     .exitCode,
                 0);
        QCOMPARE(DifferingPixels(QImage(out).convertToFormat(QImage::Format_RGB32),
                                 pane.Picture().convertToFormat(QImage::Format_RGB32)),
                 0);
    }

    void aTableOverARecordingShowsItsSpectrogramAndPitch() {
        // The recording rises from 100 Hz; the table drawn over it holds 200 Hz throughout, so
        // that the recording's pitch dots and the table's F0 dots lie apart.
        const QString wav = SynthesizeToWave(Rising(), dir_.filePath("rising.wav"));
        const auto flat = [](int) { return 200.0; };
        const QString table = WriteTable(dir_.filePath("flat.kpf"), flat);
        const QString out = dir_.filePath("over.png");
        const test::ExportOutcome run =
            test::RunExport({"tracks", table, "--recording", wav, "-o", out, "--width",
                             QString::number(kWidth), "--height", QString::number(kHeight)});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        const QImage picture = QImage(out).convertToFormat(QImage::Format_RGB32);
        const KnownDots k = DotsOf(table);
        const QString problem = TrackDotProblem(picture, k, flat);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        // The spectrogram's shades and red formant dots fill the formant band (the table's blue
        // F1 and F2 dots cover most of the recording's own).
        int shades = 0, red = 0;
        for (int y = k.g.formantBand.top; y < k.g.formantBand.bottom; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const QRgb p = picture.pixel(x, y);
                shades += qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) < 160;
                red += p == qRgb(255, 0, 0);
            }
        QVERIFY2(shades > kWidth * k.g.rows / 10, qPrintable(QString::number(shades)));
        QVERIFY2(red > kColumns, qPrintable(QString::number(red)));

        // Black pitch dots follow the recording's rising F0, a few pixels at most off its row.
        int followed = 0;
        for (int c = 10; c < kColumns - 10; ++c) {
            const int row = RowOf(k.g.f0Band, k.g.f0Band.Height(), RisingF0(c), k.pitchHighHz);
            bool found = false;
            for (int y = row - 4; y <= row + 4 && !found; ++y)
                for (int x = c * kWidth / kColumns - 5; x < (c + 1) * kWidth / kColumns + 5; ++x)
                    found = found || picture.pixel(x, y) == qRgb(0, 0, 0);
            followed += found;
        }
        QVERIFY2(followed >= (kColumns - 20) * 9 / 10, qPrintable(QString::number(followed)));
    }

    void pitchDotsShareTheScaleOfTheF0TrackAndItsStrokes_data() {
        QTest::addColumn<int>("lowHz");
        QTest::addColumn<int>("highHz");
        QTest::newRow("the pitch dialog's defaults") << 50 << 500;
        QTest::newRow("a new document's") << 0 << 300;
        QTest::newRow("a narrow range") << 90 << 200;
    }
    void pitchDotsShareTheScaleOfTheF0TrackAndItsStrokes() {
        // The tracing pane of a recording rising from 100 Hz, with the pitch options' display
        // range: every dot lies on the row where the F0 track draws its pitch, and a stroke
        // along the dots writes that pitch.
        QFETCH(int, lowHz);
        QFETCH(int, highHz);
        const QString wav = SynthesizeToWave(Rising(), dir_.filePath("rising.wav"));
        frontend::BatchDocument opened = frontend::OpenDocument(wav.toStdString(), std::nullopt);
        opened.doc->settings.pitchDisplayLowHz = lowHz;
        opened.doc->settings.pitchDisplayHighHz = highHz;
        CFreqInputWnd pane(*opened.doc, [] { return nullptr; });
        pane.resize(kWidth, kHeight);
        pane.SetUp(kTracingMode);
        pane.Repaint();
        const QImage picture = pane.Picture().convertToFormat(QImage::Format_RGB32);
        const PaneContent& content = pane.Content();
        QVERIFY(content.setUp);
        const PaneRect& band = content.geometry.f0Band;
        int onTrack = 0, strokesRight = 0, dotted = 0;
        for (int c = 10; c < kColumns - 10; ++c) {
            const double f0 = RisingF0(c);
            if (!(lowHz < f0 && f0 < highHz)) continue;
            ++dotted;
            // The highest black pixel is the dot's top (the time labels lie lower down).
            int top = -1;
            for (int y = band.top; y < band.bottom && top < 0; ++y)
                for (int x = c * kWidth / kColumns; x < (c + 1) * kWidth / kColumns; ++x)
                    if (picture.pixel(x, y) == qRgb(0, 0, 0)) top = y;
            if (top < 0) continue;
            const int trackRow = RowOf(band, band.Height(), f0, highHz);
            onTrack += std::abs(top - trackRow) <= 3;
            // A stroke through the dot's middle row.
            const std::optional<TrackPoint> written =
                MapPointer(content.geometry, content.scales, EntryTrack::F0,
                           c * kWidth / kColumns + 1, top + 1);
            const double hzPerPixel = static_cast<double>(highHz) / band.Height();
            strokesRight += written && std::abs(written->value / 10 - f0) <= 4 * hzPerPixel;
        }
        QVERIFY(dotted > 10);
        QVERIFY2(onTrack >= dotted * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2 on the track").arg(onTrack).arg(dotted)));
        QVERIFY2(
            strokesRight >= dotted * 9 / 10,
            qPrintable(QStringLiteral("%1 of %2 written right").arg(strokesRight).arg(dotted)));
    }

    void badInputAndUsageFailCleanly_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        const QString table = Rising();
        const QString wav = SynthesizeToWave(table, dir_.filePath("rising.wav"));
        const QString png = dir_.filePath("never.png");
        QTest::newRow("missing recording")
            << QStringList{"tracks", table, "-o", png, "--recording", dir_.filePath("none.wav")}
            << 1;
        QTest::newRow("recording is a table")
            << QStringList{"tracks", table, "-o", png, "--recording", table} << 1;
        const QString shortTable = dir_.filePath("short.kpf");
        {
            frontend::BatchDocument made = frontend::NewDocument(std::nullopt);
            QVERIFY(ChangeTableLength(*made.doc, TableLengthMode::SetLength, 300));
            frontend::SaveTable(*made.doc, shortTable.toStdString(), true);
        }
        QTest::newRow("recording of another length")
            << QStringList{"tracks", shortTable, "-o", png, "--recording", wav} << 1;
        QTest::newRow("unwritable output")
            << QStringList{"tracks", table, "-o", dir_.filePath("no/dir/never.png")} << 1;
        QTest::newRow("unknown amplitude track")
            << QStringList{"tracks", table, "-o", png, "--amplitude", "a6f"} << 2;
        QTest::newRow("recording without a file")
            << QStringList{"tracks", table, "-o", png, "--recording"} << 2;
        QTest::newRow("too wide for the pane")
            << QStringList{"tracks", table, "-o", png, "--width", "3000"} << 2;
        QTest::newRow("no room for the bands")
            << QStringList{"tracks", table, "-o", png, "--height", "9"} << 2;
        QTest::newRow("unknown option")
            << QStringList{"tracks", table, "-o", png, "--signal", "recording"} << 2;
    }
    void badInputAndUsageFailCleanly() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const test::ExportOutcome run = test::RunExport(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(test::LineCount(run.err), 1);
        QCOMPARE(QDir(dir_.path()).entryList({"*never*"}, QDir::Files | QDir::Hidden),
                 QStringList());
        QVERIFY(!QFile::exists(dir_.filePath("no/dir/never.png")));
    }

    void helpListsTheMode() {
        const test::ExportOutcome run = test::RunExport({"--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("tracks [--recording REC.wav] [--amplitude "
                                  "av|apv|a1f|...|a5f|ss|sq|fl|di|ftp|btp|ftz|btz|df1|db1]"),
                 qPrintable(run.out));
    }
};

LARKSPUR_GUI_TEST_MAIN(TracksExportTest)
#include "tracks_export_test.moc"
