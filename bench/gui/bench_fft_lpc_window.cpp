// Speed of the FFT/LPC window: opening it in the program for one column of the example vowel
// (the frame, the form, its analyses at the first paint and the picture), and the form alone
// drawing its first picture for one signal or a recording beside the synthesis, in the default
// 400 x 300 window and in a large one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "analysis/fft_lpc_comparison.h"
#include "document/larkspur_doc.h"
#include "frontend/batch_document.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/fft_lpc_frame.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/views/form_fft_lpc.h"

namespace larkspur::gui {
namespace {

constexpr int kColumn = 30;
const char* const kVowel = LARKSPUR_EXAMPLES "/vowel_a.kpf";

void BM_FftLpcWindowOpening(benchmark::State& state) {
    CLarkspurApp app;
    if (!app.InitInstance({QString::fromLatin1(kVowel)})) {
        state.SkipWithError("the example did not open");
        return;
    }
    app.MainFrame()->resize(1400, 900);
    app.MainFrame()->show();
    CDocumentSession& session = *app.Documents().front();
    // The first opening synthesizes the table; the measured ones find it synthesized.
    OpenFftLpcWindow(session, kColumn);
    QApplication::processEvents();
    bool drawn = true;
    for (auto _ : state) {
        CFormFFTLPC* form = OpenFftLpcWindow(session, kColumn);
        QApplication::processEvents();  // shown and painted
        drawn = drawn && form != nullptr && form->Analysis().spectra[0].fft.ready;
        state.PauseTiming();
        for (CDocumentFrame* frame : session.Frames())
            if (frame->Kind() == FrameKind::FftLpc) frame->CloseWithoutPrompt();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (!drawn) state.SkipWithError("no spectrum");
    session.Doc().modified = false;
}
BENCHMARK(BM_FftLpcWindowOpening)->Unit(benchmark::kMillisecond)->UseRealTime();

// The form without a frame: its set-up, both analyses of each signal and the picture.
// Arguments: client width, client height, 1 signal or 2 (a recording beside the synthesis).
void BM_FftLpcFormFirstPicture(benchmark::State& state) {
    frontend::BatchDocument opened = frontend::OpenDocument(kVowel, std::nullopt);
    CLarkspurDoc& doc = *opened.doc;
    frontend::SynthesizeTable(doc, kVowel);
    if (state.range(2) == 2) {
        doc.recordingChannel = doc.currentChannel;
        doc.audioLoaded = true;
    }
    const QSize client(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const double start = ComparisonStartSample(doc.currentChannel.sampleCount,
                                               doc.currentChannel.columnCount, kColumn);
    QImage image(client, QImage::Format_RGB32);
    for (auto _ : state) {
        const std::unique_ptr<CFormFFTLPC> form = CFormFFTLPC::Offscreen(doc, start, client);
        form->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FftLpcFormFirstPicture)
    ->Args({400, 300, 1})
    ->Args({400, 300, 2})
    ->Args({1600, 900, 1})
    ->Args({1600, 900, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace larkspur::gui

int main(int argc, char** argv) {
    // A private home, so that the program's profile and temp folder are its own.
    QTemporaryDir home;
    QDir().mkpath(home.path() + "/runtime");
    QFile::setPermissions(home.path() + "/runtime",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setOrganizationName("Quillbank");
    QApplication::setApplicationName("Larkspur");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
