// The table view on a 6000-column table, offscreen: the first display, scrolling to the last
// column, selecting a whole row from its heading, Interpolate All and Undo through the view, and
// repainting the grid. The behaviour itself is checked by tests/gui/large_table_test.cpp.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <memory>

#include "document/larkspur_doc.h"
#include "gui/base/command_ids.h"
#include "gui/editor/larkspur_view.h"
#include "gui/editor/my_cug.h"

namespace larkspur::gui {
namespace {

// Times user-visible operations of the table view, with each benchmark working on a ShownTable of
// its own so that no edit or selection carries over to the next. Timed steps call the view
// directly and repaint the grid's viewport synchronously where painting is to count. Work that
// only restores the starting state mostly runs with the timer paused. main must create the
// QApplication before any benchmark builds a widget.
constexpr int kColumns = 6000;

struct ShownTable {
    ShownTable() {
        // 6000 columns at 10 ms each give 60,000 ms; length and count must agree, and are set
        // before the view is built on the document.
        doc.currentChannel.fileLengthMs = kColumns * 10.0;
        doc.currentChannel.columnCount = kColumns;
        view = std::make_unique<CLarkspurView>(doc);
        view->resize(1200, 700);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get())) qFatal("the table view was not shown");
    }
    // An anchored ramp over the whole f1 row for Interpolate All.
    void AnchorRampEnds() {
        doc.table.SetCellValue(0, kF1, 300);
        doc.table.SetCellValue(kColumns - 1, kF1, 900);
        doc.table.SetAnchor(0, kF1, true, doc.anchorColour);
        doc.table.SetAnchor(kColumns - 1, kF1, true, doc.anchorColour);
    }
    // Declared before the view, so it is destroyed after the view that was built on it.
    CLarkspurDoc doc;
    std::unique_ptr<CLarkspurView> view;
};

void BM_FirstDisplay(benchmark::State& state) {
    for (auto _ : state) {
        ShownTable table;
        benchmark::DoNotOptimize(table.view->grid().model()->columnCount());
        // The view's destruction is left out of the time; the document goes at the end of the
        // scope, after timing resumes.
        state.PauseTiming();
        table.view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstDisplay)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollToTheEnd(benchmark::State& state) {
    ShownTable table;
    for (auto _ : state) {
        table.view->ScrollToColumn(kColumns - 1);
        table.view->grid().viewport()->repaint();
        // Going back to column 0 is untimed, so each pass scrolls the full distance again.
        state.PauseTiming();
        table.view->ScrollToColumn(0);
        table.view->grid().viewport()->repaint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScrollToTheEnd)->Unit(benchmark::kMillisecond);

void BM_SelectAWholeRow(benchmark::State& state) {
    ShownTable table;
    QHeaderView* side = table.view->grid().verticalHeader();
    // A point halfway across the heading and 10 pixels below the top of the f1 section, in
    // viewport coordinates.
    const QPoint heading(side->width() / 2, side->sectionViewportPosition(kF1) + 10);
    for (auto _ : state) {
        QTest::mouseClick(side->viewport(), Qt::LeftButton, {}, heading);
        state.PauseTiming();
        table.view->grid().clearSelection();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectAWholeRow)->Unit(benchmark::kMillisecond);

void BM_InterpolateAllThenUndo(benchmark::State& state) {
    ShownTable table;
    table.AnchorRampEnds();
    for (auto _ : state) {
        table.view->HandleCommand(cmd::kInterpolateAll);
        table.view->grid().viewport()->repaint();
        // Undo takes back the interpolation, so the next pass starts from the same two anchors.
        table.view->HandleCommand(cmd::kEditUndo);
        table.view->grid().viewport()->repaint();
    }
}
BENCHMARK(BM_InterpolateAllThenUndo)->Unit(benchmark::kMillisecond);

void BM_Repaint(benchmark::State& state) {
    ShownTable table;
    for (auto _ : state) table.view->grid().viewport()->repaint();
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace larkspur::gui

int main(int argc, char** argv) {
    // Qt picks its platform when QApplication is constructed, so this comes first; a value already
    // set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
