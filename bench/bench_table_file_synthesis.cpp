// The in-process synthesis of one parameter file, as larkspur-cli synth and the Python module
// run it: the table named by LARKSPUR_BENCH_TABLE is opened once and synthesized repeatedly.
// bench/python/bench_python.py runs it on the table it times from Python.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "frontend/batch_document.h"

namespace larkspur {
namespace {

// Synthesizes the table named by LARKSPUR_BENCH_TABLE once per iteration, in a document of
// the calling thread's own.
void SynthesizeTheTableFile(benchmark::State& bench) {
    const char* path = std::getenv("LARKSPUR_BENCH_TABLE");
    if (path == nullptr) {
        bench.SkipWithError("set LARKSPUR_BENCH_TABLE to a parameter file");
        return;
    }
    frontend::BatchDocument batch = frontend::OpenDocument(path, std::nullopt);
    for (auto _ : bench) {
        frontend::SynthesizeTable(*batch.doc, "table");
        benchmark::DoNotOptimize(batch.doc->currentChannel.samples.data());
    }
    bench.SetItemsProcessed(bench.iterations());
}

void BM_SynthesizeTableFile(benchmark::State& bench) {
    SynthesizeTheTableFile(bench);
}
BENCHMARK(BM_SynthesizeTableFile)->Unit(benchmark::kMillisecond);

// The same with every thread synthesizing a document of its own at once, as Python threads
// or Dask workers do: the items per second of 8 threads against 1 show how far the machine
// lets independent syntheses scale.
void BM_SynthesizeTableFileOnEveryThread(benchmark::State& bench) {
    SynthesizeTheTableFile(bench);
}
BENCHMARK(BM_SynthesizeTableFileOnEveryThread)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace larkspur
