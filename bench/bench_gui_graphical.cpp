// The graphical entry pane on a 6000-column table in a 1600 x 900 pane: one mouse-move event of
// a stroke (the write, the grid following the pointer and the red feedback line painted), a full
// repaint with every track, and the set-up of the tracing mode on a 60-second recording at
// 22050 Hz. Runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "document/cell_table.h"
#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "editing/table_build.h"
#include "gui/editor/larkspur_view.h"
#include "gui/graphical/freq_input_wnd.h"
#include "synthesis/klatt_engine.h"

namespace larkspur::gui {
namespace {

constexpr int kColumns = 6000;
const QSize kPaneSize(1600, 900);

int Row(const char* symbol) {
    return CellTable::FindParameterRow(symbol);
}

// A shown 6000-column table whose tracks move from column to column.
std::unique_ptr<CLarkspurDoc> MakeTable(int columns, bool highRate) {
    auto doc = std::make_unique<CLarkspurDoc>();
    doc->currentChannel.fileLengthMs = columns * 10.0;
    doc->currentChannel.columnCount = columns;
    if (highRate) doc->currentChannel.parameters[Row("f6")].shown = true;
    if (!InitialDisplay(*doc)) throw std::logic_error("a new document builds its default table");
    for (int c = 0; c < columns; ++c) {
        const double t = c / 100.0;
        doc->table.SetCellValue(c, Row("f0"), 1200 + 300 * std::sin(2 * t));
        doc->table.SetCellValue(c, Row("av"), std::fmod(t, 1.0) < 0.8 ? 60 : 0);
        doc->table.SetCellValue(c, Row("f1"), 600 + 150 * std::sin(3 * t));
        doc->table.SetCellValue(c, Row("f2"), 1500 + 400 * std::sin(1.3 * t));
    }
    return doc;
}

struct PaneOnTable {
    explicit PaneOnTable(std::unique_ptr<CLarkspurDoc> document, int mode)
        : doc(std::move(document)), view(*doc) {
        view.resize(800, 300);
        view.show();
        pane = std::make_unique<CFreqInputWnd>(*doc, [this] { return &view; });
        pane->resize(kPaneSize);
        pane->show();
        pane->SetUp(mode);
        pane->SetAmplitudeTrack(AmplitudeBandTrack::A1f);
        QApplication::processEvents();
    }
    std::unique_ptr<CLarkspurDoc> doc;
    CLarkspurView view;
    std::unique_ptr<CFreqInputWnd> pane;
};

void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void StrokeMouseMoves(benchmark::State& state, bool painted) {
    PaneOnTable setup(MakeTable(kColumns, false), kGraphicalMode);
    CFreqInputWnd* pane = setup.pane.get();
    pane->SetSelectedTrack(EntryTrack::F1);
    const int y = 400;
    Send(pane, QEvent::MouseButtonPress, QPoint(0, y), Qt::LeftButton, Qt::LeftButton);
    int x = 1;
    for (auto _ : state) {
        Send(pane, QEvent::MouseMove, QPoint(x, y + x % 50), Qt::NoButton, Qt::LeftButton);
        // The feedback line and the grid's scrolled cells are painted.
        if (painted) QApplication::processEvents();
        x += 3;
        if (x < kPaneSize.width()) continue;
        // A stroke ends at the pane's right edge and the next one starts at its left: a paint
        // draws every feedback line of its stroke, so one endless stroke would cost more with
        // every move. Ending a stroke (its undo step, the table repainted) is not measured.
        state.PauseTiming();
        Send(pane, QEvent::MouseButtonRelease, QPoint(x, y), Qt::LeftButton, Qt::NoButton);
        if (painted) QApplication::processEvents();
        Send(pane, QEvent::MouseButtonPress, QPoint(0, y), Qt::LeftButton, Qt::LeftButton);
        x = 1;
        state.ResumeTiming();
    }
    Send(pane, QEvent::MouseButtonRelease, QPoint(x, y), Qt::LeftButton, Qt::NoButton);
    // Every move writes F1 into the columns its 3 pixels pass over (about 11): the pointer's
    // rows stand for 2000 Hz and more, the table's F1 stays below 800 Hz.
    int written = 0;
    for (int c = 0; c < kColumns; ++c)
        written += setup.doc->table.GetCellValue(c, Row("f1")) > 1900;
    const auto moves = std::min<std::int64_t>(state.iterations(), (kPaneSize.width() - 1) / 3);
    if (written < moves) state.SkipWithError("the moves did not write a column each");
    state.counters["columns written"] = written;
}
// The event handler alone: the write, the grid's wanted column noted, the feedback line
// scheduled. The grid itself scrolls at most every 40 ms of the event loop (none runs here):
// a move that scrolls it costs BM_GridFollowsPointer more.
void BM_StrokeMouseMove(benchmark::State& state) {
    StrokeMouseMoves(state, false);
}
// The same with the paints it causes (the pane's feedback line, and the grid whenever its 40 ms
// have passed).
void BM_StrokeMouseMovePainted(benchmark::State& state) {
    StrokeMouseMoves(state, true);
}
BENCHMARK(BM_StrokeMouseMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokeMouseMovePainted)->Unit(benchmark::kMicrosecond);

// What the grid costs alone when it follows the pointer column by column.
void BM_GridFollowsPointer(benchmark::State& state) {
    PaneOnTable setup(MakeTable(kColumns, false), kGraphicalMode);
    int column = 0;
    for (auto _ : state) {
        setup.view.ScrollToColumn(column);
        QApplication::processEvents();
        column = (column + 1) % kColumns;
    }
}
BENCHMARK(BM_GridFollowsPointer)->Unit(benchmark::kMicrosecond);

void BM_FullRepaintAllTracks(benchmark::State& state) {
    PaneOnTable setup(MakeTable(kColumns, false), kGraphicalMode);
    CFreqInputWnd* pane = setup.pane.get();
    for (auto _ : state) {
        pane->Repaint();
        pane->repaint();
    }
}
BENCHMARK(BM_FullRepaintAllTracks)->Unit(benchmark::kMillisecond);

// 60 s at 22050 Hz synthesized by the engine, as the recording.
std::unique_ptr<CLarkspurDoc> MakeRecordingDocument() {
    std::unique_ptr<CLarkspurDoc> source = MakeTable(6000, true);
    CKlattEngine engine;
    RunSynthesis(*source, engine);
    auto doc = MakeTable(kColumns, false);
    doc->recordingChannel.CopySignalFrom(source->currentChannel);
    doc->audioLoaded = true;
    return doc;
}

void BM_OpenTracing60s22050(benchmark::State& state) {
    PaneOnTable setup(MakeRecordingDocument(), kGraphicalMode);
    CFreqInputWnd* pane = setup.pane.get();
    state.counters["rate"] = setup.doc->recordingChannel.sampleRate;
    for (auto _ : state) {
        pane->SetUp(kTracingMode);
        pane->repaint();
    }
}
BENCHMARK(BM_OpenTracing60s22050)->Unit(benchmark::kMillisecond);

// The parts of it: the analyses, and the picture of the background they give.
void BM_TracingAnalyses60s22050(benchmark::State& state) {
    const auto doc = MakeRecordingDocument();
    for (auto _ : state) {
        PaneContent content = SetUpPaneContent(*doc, kTracingMode, 1600, 900);
        benchmark::DoNotOptimize(content.setUp);
    }
}
BENCHMARK(BM_TracingAnalyses60s22050)->Unit(benchmark::kMillisecond);

void BM_TracingBackground60s22050(benchmark::State& state) {
    const auto doc = MakeRecordingDocument();
    const PaneContent content = SetUpPaneContent(*doc, kTracingMode, 1600, 900);
    for (auto _ : state) {
        QImage picture = PaintPaneBackground(content);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_TracingBackground60s22050)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace larkspur::gui

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
