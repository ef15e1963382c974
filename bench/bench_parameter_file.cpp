// Writing and reading back the parameter text of a one-minute table at 10 ms (6000 columns).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/whole_file.h"

namespace {

using namespace larkspur;

void MakeLongTable(CLarkspurDoc& doc, int columns) {
    doc.currentChannel.fileLengthMs = columns * 10.0;
    doc.currentChannel.columnCount = columns;
    // Rebuild comes before the cell writes because it is given the column count that the loop
    // below then fills.
    doc.table.Rebuild(columns, doc.currentChannel.parameters, true);
    for (int c = 0; c < columns; ++c) {
        // The f0 values form a sawtooth from 1000 to 1299, so column 650 gets 1050. Every 50th
        // column also gets an f1 anchor, 120 of them in 6000 columns.
        doc.table.SetCellValue(c, kF0, 1000 + c % 300);
        if (c % 50 == 0) doc.table.SetAnchor(c, kF1, true, doc.anchorColour);
    }
}

const std::string kPath = (std::filesystem::temp_directory_path() / "bench_table.kpf").string();

void BM_WriteParameterFile6000(benchmark::State& state) {
    CLarkspurDoc doc;
    MakeLongTable(doc, 6000);
    for (auto _ : state) SaveParameterFile(doc, kPath, true);
    // The text is generated once more after the loop, off the clock, just to learn its size; bytes
    // processed is that size times the iterations.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(WriteParameterText(doc, true).size()));
}
BENCHMARK(BM_WriteParameterFile6000)->Unit(benchmark::kMillisecond);

void BM_ReadParameterFile6000(benchmark::State& state) {
    {
        // Writing the file here lets this benchmark run alone under a filter. The block drops the
        // source document before timing starts.
        CLarkspurDoc doc;
        MakeLongTable(doc, 6000);
        SaveParameterFile(doc, kPath, true);
    }
    for (auto _ : state) {
        // A new document per iteration keeps one parse from starting on the result of the last.
        // Its construction and the file read are timed too.
        CLarkspurDoc doc;
        const std::string text = ReadWholeFile(kPath);
        benchmark::DoNotOptimize(ReadParameterText(doc, text));
    }
}
BENCHMARK(BM_ReadParameterFile6000)->Unit(benchmark::kMillisecond);

}  // namespace
