// Engine throughput in output samples per second, and a whole synthesis run of a 60 s table.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "synthesis/klatt_batch.h"
#include "synthesis/klatt_engine.h"
#include "synthesis/parameter_set.h"

namespace larkspur {
namespace {

using Frame = std::array<std::int32_t, kParameterCount>;

// One second of a gliding, breathy vowel with some frication, as 100 frames of 10 ms.
std::vector<Frame> VowelSecond() {
    std::vector<Frame> frames;
    for (int c = 0; c < 100; ++c) {
        Frame frame{};
        for (int i = 0; i < kParameterCount; ++i) {
            frame[i] = FactoryParameters()[i].defaultValue;
        }
        frame[kF0] = 1200 - 3 * c;
        frame[kAh] = 30;
        frame[kAf] = c > 80 ? 50 : 0;
        frame[kTl] = 6;
        frame[kF1] = 750 - 3 * c;
        frame[kF2] = 1200 + 8 * c;
        frame[kSkew] = 5;
        frame[kApv] = 30;
        frame[kAnv] = 30;
        frames.push_back(frame);
    }
    return frames;
}

// The vowel second with the LF source (speed quotient 200 %, tl as its return phase) and
// flutter of 50 %.
std::vector<Frame> LfFlutterVowelSecond() {
    std::vector<Frame> frames = VowelSecond();
    for (Frame& frame : frames) {
        frame[kSs] = 2;
        frame[kOq] = 40;
        frame[kFl] = 50;
    }
    return frames;
}

void EngineThroughput(benchmark::State& bench, int sampleRate, int cascadeFormants,
                      const std::vector<Frame>& frames = VowelSecond()) {
    CKlattEngine engine;
    KlattState state{};
    state.synthesisModel = kCascadeParallelModel;
    state.sampleRate = sampleRate;
    state.cascadeFormantCount = cascadeFormants;
    state.samplesPerFrame = sampleRate / 100;
    engine.Initialize(state);
    std::vector<std::int32_t> output(static_cast<std::size_t>(state.samplesPerFrame));
    std::int64_t samples = 0;
    for (auto _ : bench) {
        for (Frame frame : frames) {
            engine.SynthesizeFrame(state, frame.data(), output.data());
            benchmark::DoNotOptimize(output.data());
        }
        samples += static_cast<std::int64_t>(frames.size()) * state.samplesPerFrame;
    }
    bench.SetItemsProcessed(samples);
    // Seconds of audio made per second of computing.
    bench.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(samples) / sampleRate, benchmark::Counter::kIsRate);
}

void BM_EngineLowRateFiveFormants(benchmark::State& bench) {
    EngineThroughput(bench, 11025, 5);
}
void BM_EngineHighRateEightFormants(benchmark::State& bench) {
    EngineThroughput(bench, 22050, 8);
}
BENCHMARK(BM_EngineLowRateFiveFormants);
BENCHMARK(BM_EngineHighRateEightFormants);

// The same with the LF source and flutter: at most 1.5 times the time per sample of the
// engine's own pulse above.
void BM_EngineLfFlutterLowRateFiveFormants(benchmark::State& bench) {
    EngineThroughput(bench, 11025, 5, LfFlutterVowelSecond());
}
void BM_EngineLfFlutterHighRateEightFormants(benchmark::State& bench) {
    EngineThroughput(bench, 22050, 8, LfFlutterVowelSecond());
}
BENCHMARK(BM_EngineLfFlutterLowRateFiveFormants);
BENCHMARK(BM_EngineLfFlutterHighRateEightFormants);

// The batch path: bench.range(0) tables of the vowel second (each a little higher in pitch, so
// that the lanes' periods end at different samples), side by side in the kernel given by
// bench.range(1) (0 baseline, 1 AVX2, 2 AVX-512) with bench.range(2) lanes.
void BM_BatchHighRateEightFormants(benchmark::State& bench) {
    const KlattLaneKernel kernels[] = {KlattLaneKernel::Baseline, KlattLaneKernel::Avx2,
                                       KlattLaneKernel::Avx512};
    const KlattLaneKernel kernel = kernels[bench.range(1)];
    if (!KlattLaneKernelAvailable(kernel)) {
        bench.SkipWithError("the processor lacks the kernel's instruction set");
        return;
    }
    const int tables = static_cast<int>(bench.range(0));
    std::vector<std::vector<std::int32_t>> values(static_cast<std::size_t>(tables));
    std::vector<std::vector<std::int16_t>> samples(static_cast<std::size_t>(tables));
    std::vector<KlattBatchJob> jobs;
    for (int t = 0; t < tables; ++t) {
        for (Frame frame : VowelSecond()) {
            frame[kF0] += 7 * t;
            values[t].insert(values[t].end(), frame.begin(), frame.end());
        }
        samples[t].resize(22050);
        KlattState config{};
        config.synthesisModel = kCascadeParallelModel;
        config.sampleRate = 22050;
        config.cascadeFormantCount = 8;
        config.samplesPerFrame = 220;
        jobs.push_back({config, values[t], samples[t]});
    }
    std::int64_t made = 0;
    for (auto _ : bench) {
        SynthesizeBatch(jobs, kernel, static_cast<int>(bench.range(2)));
        benchmark::DoNotOptimize(samples.front().data());
        made += static_cast<std::int64_t>(tables) * 22000;
    }
    bench.SetItemsProcessed(made);
    bench.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(made) / 22050, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchHighRateEightFormants)
    ->Args({8, 0, 2})
    ->Args({8, 0, 4})
    ->Args({8, 1, 4})
    ->Args({8, 1, 8})
    ->Args({8, 2, 8})
    ->Args({16, 2, 8})
    ->Args({1, 1, 4});

// RunSynthesis of a 60-second table at 10 ms (6000 columns); argument 1 shows a high-band
// parameter, so the run is at 22050 Hz with eight cascade formants.
void BM_RunSynthesisSixtySeconds(benchmark::State& bench) {
    CLarkspurDoc doc;
    CChannels& current = doc.currentChannel;
    current.fileLengthMs = 60000;
    current.columnCount = 6000;
    current.parameters[kB8].shown = bench.range(0) != 0;
    doc.table.Rebuild(current.columnCount, current.parameters, true);
    const std::vector<Frame> frames = VowelSecond();
    for (int c = 0; c < current.columnCount; ++c) {
        const Frame& frame = frames[static_cast<std::size_t>(c) % frames.size()];
        for (int r = 0; r < kParameterCount; ++r) doc.table.SetCellValue(c, r, frame[r]);
    }
    CKlattEngine engine;
    for (auto _ : bench) {
        RunSynthesis(doc, engine);
        benchmark::DoNotOptimize(current.samples.data());
    }
    bench.counters["realtime_x"] = benchmark::Counter(
        60.0 * static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunSynthesisSixtySeconds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 100 documents of 0.5 s at 22050 Hz (the vowel second's first half, each a little higher in
// pitch): argument 0 synthesizes them one after another with an engine each, as synth did;
// argument 1 all at once through RunSynthesisBatch.
void BM_RunSynthesisHundredHalfSeconds(benchmark::State& bench) {
    std::vector<std::unique_ptr<CLarkspurDoc>> docs;
    std::vector<CLarkspurDoc*> pointers;
    const std::vector<Frame> frames = VowelSecond();
    for (int d = 0; d < 100; ++d) {
        auto doc = std::make_unique<CLarkspurDoc>();
        CChannels& current = doc->currentChannel;
        current.fileLengthMs = 500;
        current.columnCount = 50;
        current.parameters[kB8].shown = true;
        doc->table.Rebuild(current.columnCount, current.parameters, true);
        for (int c = 0; c < current.columnCount; ++c) {
            Frame frame = frames[static_cast<std::size_t>(c)];
            frame[kF0] += 3 * d;
            for (int r = 0; r < kParameterCount; ++r) doc->table.SetCellValue(c, r, frame[r]);
        }
        pointers.push_back(doc.get());
        docs.push_back(std::move(doc));
    }
    for (auto _ : bench) {
        if (bench.range(0) == 1) {
            benchmark::DoNotOptimize(RunSynthesisBatch(pointers));
        } else {
            for (CLarkspurDoc* doc : pointers) {
                CKlattEngine engine;
                RunSynthesis(*doc, engine);
            }
        }
        benchmark::DoNotOptimize(docs.front()->currentChannel.samples.data());
    }
    bench.counters["realtime_x"] = benchmark::Counter(
        50.0 * static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunSynthesisHundredHalfSeconds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace larkspur
