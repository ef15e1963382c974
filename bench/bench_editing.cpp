// Editing a 6000-column table: a typed edit with its undo snapshot, Undo and Redo, the memory
// of many snapshots, Interpolate All, Add/Subtract over the whole table and halving the
// interval.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "editing/cell_ops.h"
#include "editing/interpolation.h"
#include "editing/table_build.h"
#include "editing/table_commands.h"
#include "editing/table_length.h"
#include "editing/typed_edit.h"
#include "editing/undo.h"

namespace larkspur {
namespace {

constexpr int kColumns = 6000;
const NumberFormat kFormat{};

// A shown 6000-column table whose tracks vary from column to column, with some anchors.
std::unique_ptr<CLarkspurDoc> MakeTable() {
    auto doc = std::make_unique<CLarkspurDoc>();
    doc->currentChannel.fileLengthMs = kColumns * 10.0;
    doc->currentChannel.columnCount = kColumns;
    if (!InitialDisplay(*doc)) throw std::logic_error("a new document builds its default table");
    for (int c = 0; c < kColumns; ++c) {
        doc->table.SetCellValue(c, kF0, 1000 + (c * 7) % 400);
        doc->table.SetCellValue(c, kAv, (c * 3) % 60);
        doc->table.SetCellValue(c, kF1, 300 + (c * 11) % 500);
        doc->table.SetCellValue(c, kF2, 900 + (c * 13) % 1200);
        if (c % 50 == 0) SetAnchor(*doc, c, kF1, true);
    }
    RecordSnapshot(*doc);
    return doc;
}

void TypedEdit(benchmark::State& state) {
    auto doc = MakeTable();
    doc->currentChannel.autoAnchor = true;
    int i = 0;
    for (auto _ : state) {
        ApplyTypedEdit(*doc, (i * 37) % kColumns, kF1, std::to_string(300 + i % 900), kFormat);
        ++i;
    }
}
BENCHMARK(TypedEdit)->Unit(benchmark::kMillisecond);

void TypedEditAutoInterpolate(benchmark::State& state) {
    auto doc = MakeTable();
    doc->currentChannel.autoAnchor = true;
    doc->currentChannel.autoInterpolate = true;
    int i = 0;
    for (auto _ : state) {
        ApplyTypedEdit(*doc, (i * 37) % kColumns, kF2, std::to_string(900 + i % 900), kFormat);
        ++i;
    }
}
BENCHMARK(TypedEditAutoInterpolate)->Unit(benchmark::kMillisecond);

// The snapshot alone: the table's text and its place in the list.
void RecordSnapshotOnly(benchmark::State& state) {
    auto doc = MakeTable();
    for (auto _ : state) RecordSnapshot(*doc);
}
BENCHMARK(RecordSnapshotOnly)->Unit(benchmark::kMillisecond);

void TableTextOnly(benchmark::State& state) {
    auto doc = MakeTable();
    for (auto _ : state) benchmark::DoNotOptimize(WriteParameterText(*doc, true));
}
BENCHMARK(TableTextOnly)->Unit(benchmark::kMillisecond);

void UndoRedo(benchmark::State& state) {
    auto doc = MakeTable();
    ApplyTypedEdit(*doc, 10, kF1, "700", kFormat);
    bool undo = true;
    for (auto _ : state) {
        if (undo) {
            Undo(*doc);
        } else {
            Redo(*doc);
        }
        undo = !undo;
    }
}
BENCHMARK(UndoRedo)->Unit(benchmark::kMillisecond);

// Memory that 1000 typed edits (each with auto-anchor, so the anchor lines grow too) add to the
// snapshot list, as the list counts it and as the heap sees it.
void SnapshotMemoryOf1000Edits(benchmark::State& state) {
    for (auto _ : state) {
        auto doc = MakeTable();
        doc->currentChannel.autoAnchor = true;
        const std::size_t listBefore = doc->undoSnapshots.StoredBytes();
        malloc_trim(0);
        const std::size_t heapBefore = mallinfo2().uordblks;
        for (int i = 0; i < 1000; ++i) {
            ApplyTypedEdit(*doc, (i * 37) % kColumns, kF1, std::to_string(300 + i % 900), kFormat);
        }
        const std::size_t heapAfter = mallinfo2().uordblks;
        state.counters["list_MB"] =
            static_cast<double>(doc->undoSnapshots.StoredBytes() - listBefore) / 1048576.0;
        state.counters["heap_MB"] = static_cast<double>(heapAfter - heapBefore) / 1048576.0;
        state.counters["text_MB_each"] =
            static_cast<double>(doc->undoSnapshots.Text(0).size()) / 1048576.0;
    }
}
BENCHMARK(SnapshotMemoryOf1000Edits)->Unit(benchmark::kMillisecond)->Iterations(1);

void InterpolateAllTable(benchmark::State& state) {
    auto doc = MakeTable();
    for (auto _ : state) {
        InterpolateAll(*doc);
        benchmark::DoNotOptimize(doc->table.GetCellValue(1, kF1));
    }
}
BENCHMARK(InterpolateAllTable)->Unit(benchmark::kMillisecond);

// Add/Subtract over the whole table, its snapshot included.
void AddSubtractWholeTable(benchmark::State& state) {
    auto doc = MakeTable();
    SelectionState all;
    SelectAll(all, kColumns);
    int amount = 1;
    for (auto _ : state) {
        AddSubtract(*doc, all, amount);
        amount = -amount;
    }
}
BENCHMARK(AddSubtractWholeTable)->Unit(benchmark::kMillisecond);

void ChangeIntervalHalving(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = MakeTable();
        doc->currentChannel.intervalMs = 5;
        state.ResumeTiming();
        if (!ChangeInterval(*doc)) state.SkipWithError("the interval change was refused");
        benchmark::DoNotOptimize(doc->table.ColumnCount());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ChangeIntervalHalving)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace larkspur
