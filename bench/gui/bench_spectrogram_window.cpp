// Speed of the spectrogram window for a 60-second recording at 22050 Hz in a 1600 x 900 pane:
// the set-up (both analyses with every core, then the screen picture and its off-screen
// copy), the two drawings alone, a repaint from the off-screen copy, and `larkspur --export
// spectrogram` of that recording as a whole process.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "gui/views/spectrogram_pane.h"

namespace larkspur::gui {
namespace {

constexpr int kRate = 22050;
constexpr int kSeconds = 60;
const QSize kPaneSize(1600, 900);

// A minute of vowel-like sound: a pulse train through two moving resonances, with pauses.
std::vector<std::int16_t> Recording() {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kRate) * kSeconds);
    double y1 = 0, y2 = 0, z1 = 0, z2 = 0;
    double phase = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f0 = 120 + 30 * std::sin(2 * t);
        phase += f0 / kRate;
        const double pulse = phase >= 1 ? (phase -= 1, 1.0) : 0.0;
        const double voiced = std::fmod(t, 1.0) < 0.8 ? 1.0 : 0.0;
        const auto resonate = [](double in, double f, double b, double& a1, double& a2) {
            const double r = std::exp(-M_PI * b / kRate);
            const double out = in + 2 * r * std::cos(2 * M_PI * f / kRate) * a1 - r * r * a2;
            a2 = a1;
            a1 = out;
            return out;
        };
        const double f1 = resonate(pulse * voiced, 600 + 150 * std::sin(3 * t), 80, y1, y2);
        const double f2 = resonate(f1, 1500 + 400 * std::sin(1.3 * t), 120, z1, z2);
        samples[i] = static_cast<std::int16_t>(std::clamp(f2 * 40.0, -32000.0, 32000.0));
    }
    return samples;
}

CLarkspurDoc& RecordingDocument() {
    static CLarkspurDoc* doc = [] {
        auto* d = new CLarkspurDoc;
        const std::vector<std::int16_t> samples = Recording();
        d->recordingChannel.samples.Resize(2 * samples.size());
        std::copy(samples.begin(), samples.end(), d->recordingChannel.samples.data());
        d->recordingChannel.sampleRate = kRate;
        d->recordingChannel.sampleCount = static_cast<double>(samples.size());
        d->recordingChannel.fileLengthMs = 1000.0 * kSeconds;
        d->audioLoaded = true;
        return d;
    }();
    return *doc;
}

void BM_SpectrogramWindowSetUp(benchmark::State& state) {
    CLarkspurDoc& doc = RecordingDocument();
    CSpectrogramPane pane(doc);
    pane.resize(kPaneSize);
    QImage screen(kPaneSize, QImage::Format_RGB32);
    for (auto _ : state) {
        pane.SetUp(kRecordedSignal);
        pane.render(&screen);  // the screen picture and the off-screen copy
        benchmark::DoNotOptimize(screen.constBits());
    }
    if (!pane.SpectrogramReady()) state.SkipWithError("no spectrogram");
}
BENCHMARK(BM_SpectrogramWindowSetUp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpectrogramRepaint(benchmark::State& state) {
    CLarkspurDoc& doc = RecordingDocument();
    CSpectrogramPane pane(doc);
    pane.resize(kPaneSize);
    pane.SetUp(kRecordedSignal);
    QImage screen(kPaneSize, QImage::Format_RGB32);
    pane.render(&screen);
    for (auto _ : state) {
        pane.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_SpectrogramRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two drawings of a set-up alone (the screen picture and the off-screen copy).
void BM_SpectrogramPictures(benchmark::State& state) {
    CLarkspurDoc& doc = RecordingDocument();
    CSpectrogramPane pane(doc);
    pane.resize(kPaneSize);
    pane.SetUp(kRecordedSignal);
    const SpectrogramPicture picture = pane.Picture();
    QImage screen(kPaneSize, QImage::Format_RGB32);
    for (auto _ : state) {
        for (const bool screenLabels : {true, false}) {
            QPainter painter(&screen);
            DrawPanePicture(painter, picture, pane.Client(), screenLabels);
        }
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_SpectrogramPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportProcess(benchmark::State& state) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("minute.wav");
    {
        const std::vector<std::uint8_t> bytes = CWave::WriteWave(Recording(), kRate);
        QFile file(wav);
        if (!file.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write the recording");
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    const QString png = dir.filePath("minute.png");
    for (auto _ : state) {
        QProcess process;
        process.start(LARKSPUR_APP_PATH, {"--export", "spectrogram", wav, "-o", png, "--width",
                                          "1600", "--height", "900"});
        if (!process.waitForFinished(300000) || process.exitCode() != 0)
            state.SkipWithError("the export failed");
    }
}
BENCHMARK(BM_ExportProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace larkspur::gui

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
