// Speed of the stimulus check on a 60-second table: the measurement alone (pitch track and
// spectrogram with formants at one column per table column), and with the synthesis before it
// as "Check Stimulus..." and `larkspur-cli check` run it. The argument is the thread count
// (0 = every core).
#include <benchmark/benchmark.h>

#include <cmath>

#include "analysis/stimulus_check.h"
#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "synthesis/klatt_engine.h"

namespace larkspur {
namespace {

// A minute of a voice whose F0 and formants move slowly, voiced four fifths of each second.
void MakeMinuteTable(CLarkspurDoc& doc) {
    constexpr int kColumns = 6000;
    doc.currentChannel.fileLengthMs = 10.0 * kColumns;
    doc.currentChannel.columnCount = kColumns;
    doc.table.Rebuild(kColumns, doc.currentChannel.parameters, true);
    const auto set = [&](const char* symbol, int c, double value) {
        doc.table.SetCellValue(c, CellTable::FindParameterRow(symbol), value);
    };
    for (int c = 0; c < kColumns; ++c) {
        const double t = c / 100.0;
        set("f0", c, 1200 + 300 * std::sin(2 * t));
        set("av", c, std::fmod(t, 1.0) < 0.8 ? 60 : 0);
        set("f1", c, 600 + 150 * std::sin(3 * t));
        set("f2", c, 1500 + 400 * std::sin(1.3 * t));
        set("f3", c, 2500 + 200 * std::sin(0.7 * t));
    }
}

CLarkspurDoc& SynthesizedMinute() {
    static CLarkspurDoc doc;
    static const bool made = [] {
        MakeMinuteTable(doc);
        CKlattEngine engine;
        RunSynthesis(doc, engine);
        return true;
    }();
    (void)made;
    return doc;
}

void BM_CheckStimulus60s(benchmark::State& state) {
    const CLarkspurDoc& doc = SynthesizedMinute();
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const StimulusCheck check = CheckStimulus(doc, threads);
        benchmark::DoNotOptimize(check.tracks.data());
    }
    state.counters["voiced"] = CheckStimulus(doc, threads).voicedColumns;
}
BENCHMARK(BM_CheckStimulus60s)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SynthesizeAndCheck60s(benchmark::State& state) {
    CLarkspurDoc doc;
    MakeMinuteTable(doc);
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CKlattEngine engine;
        RunSynthesis(doc, engine);
        const StimulusCheck check = CheckStimulus(doc, threads);
        benchmark::DoNotOptimize(check.tracks.data());
    }
}
BENCHMARK(BM_SynthesizeAndCheck60s)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace larkspur
