// Speed of the whole-signal analyses: the spectrogram with formants of a 10-second recording
// for a 1920 x 700 pane, the pitch track of a minute of speech, tracing with Enter All Data
// (the argument is the thread count, 0 = every core), and what copy synthesis adds to Enter
// All Data for a minute recorded at 11025 or at 22050 Hz (the argument is the rate).
#include <benchmark/benchmark.h>

#include <cmath>

#include "analysis/analysis_settings.h"
#include "analysis/pitch_track.h"
#include "analysis/spectrogram.h"
#include "analysis/tracing.h"
#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "editing/traced_tracks.h"
#include "synthesis/klatt_engine.h"

namespace larkspur {
namespace {

// A voiced signal of the given length: the engine's synthesis of a table whose F0 and first
// formants move slowly, as in running speech.
CChannels Speech(double seconds, bool highRate) {
    CLarkspurDoc doc;
    // One column stands for 10 ms, so 10 seconds give 1000 columns. The length is then worked out
    // from the column count, not from the seconds, so the two agree even when a fraction of a
    // column is cut off.
    const int columns = static_cast<int>(seconds * 100);
    doc.currentChannel.fileLengthMs = 10.0 * columns;
    doc.currentChannel.columnCount = columns;
    // A shown high-band parameter makes the synthesis run at 22050 Hz instead of 11025 Hz. It is
    // set before Rebuild, which is handed the parameter list.
    if (highRate) doc.currentChannel.parameters[CellTable::FindParameterRow("f6")].shown = true;
    doc.table.Rebuild(columns, doc.currentChannel.parameters, true);
    const auto set = [&](const char* symbol, int c, double value) {
        doc.table.SetCellValue(c, CellTable::FindParameterRow(symbol), value);
    };
    // f0 swings between 900 and 1500, f1 between 450 and 750 and f2 between 1100 and 1900, at
    // unrelated speeds so that the pattern does not soon repeat. av is 60 for about the first 0.8
    // s of each second and 0 for the rest, which gives the analyses both voiced stretches and
    // pauses.
    for (int c = 0; c < columns; ++c) {
        const double t = c / 100.0;
        set("f0", c, 1200 + 300 * std::sin(2 * t));
        set("av", c, std::fmod(t, 1.0) < 0.8 ? 60 : 0);
        set("f1", c, 600 + 150 * std::sin(3 * t));
        set("f2", c, 1500 + 400 * std::sin(1.3 * t));
    }
    CKlattEngine engine;
    RunSynthesis(doc, engine);
    // RunSynthesis leaves its samples in the document's current channel. The document is local, so
    // the signal is copied out before it goes.
    CChannels signal;
    signal.CopySignalFrom(doc.currentChannel);
    return signal;
}

void BM_SpectrogramWithFormants(benchmark::State& state) {
    // The library may call this function several times for each argument while it settles the
    // iteration count. The static keeps the synthesis to a single run, outside the timed loop.
    static const CChannels speech = Speech(10, false);
    SpectrogramOptions options = SpectrogramOptionsFrom(Settings{});
    options.threads = static_cast<int>(state.range(0));
    Spectrogram picture;
    for (auto _ : state) {
        const Outcome made = ComputeSpectrogram(SignalView::Of(speech), options, 1920,
                                                SpectrogramRows(700), picture, nullptr);
        benchmark::DoNotOptimize(made.IsDone());
        benchmark::DoNotOptimize(picture.levels.data());
    }
}
// The CPU column counts the calling thread alone, so compare thread counts by the wall-clock
// column.
BENCHMARK(BM_SpectrogramWithFormants)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

void PitchTrackOfAMinute(benchmark::State& state, bool highRate,
                         PitchMethod method = PitchMethod::Cepstral) {
    // Both signals are made on the first call, whichever rate is asked for, and then shared by the
    // three benchmarks below.
    static const CChannels low = Speech(60, false);
    static const CChannels high = Speech(60, true);
    const CChannels& speech = highRate ? high : low;
    PitchOptions options = PitchOptionsFrom(Settings{});
    // Set after PitchOptionsFrom, so that it overrides the method the default settings give.
    options.method = method;
    options.threads = static_cast<int>(state.range(0));
    PitchTrack track;
    for (auto _ : state) {
        const Outcome made = ComputePitchTrack(SignalView::Of(speech), 10, options,
                                               PitchRules::SpectrogramPane, track, nullptr);
        benchmark::DoNotOptimize(made.IsDone());
        benchmark::DoNotOptimize(track.f0.data());
    }
    // Reports the rate the signal really has, which shows whether highRate took effect.
    state.counters["rate"] = speech.sampleRate;
}
void BM_PitchTrack60s11025(benchmark::State& state) {
    PitchTrackOfAMinute(state, false);
}
void BM_PitchTrack60s22050(benchmark::State& state) {
    PitchTrackOfAMinute(state, true);
}
// Same signal as BM_PitchTrack60s22050, so the difference between the two is the cost of the
// method alone.
void BM_AutocorrelationPitchTrack60s22050(benchmark::State& state) {
    PitchTrackOfAMinute(state, true, PitchMethod::Autocorrelation);
}
BENCHMARK(BM_PitchTrack60s11025)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PitchTrack60s22050)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutocorrelationPitchTrack60s22050)
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

void BM_TraceTenSeconds(benchmark::State& state) {
    static const CChannels speech = Speech(10, false);
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // EnterAllData writes into the table, so each round needs a fresh document; building it
        // stays off the clock.
        state.PauseTiming();
        CLarkspurDoc doc;
        doc.recordingChannel.CopySignalFrom(speech);
        doc.audioLoaded = true;
        doc.currentChannel.sampleRate = speech.sampleRate;
        // These must match the 10 s signal: 10000 ms at 10 ms a column is 1000 columns, the count
        // given to Rebuild too.
        doc.currentChannel.fileLengthMs = 10000;
        doc.currentChannel.columnCount = 1000;
        doc.table.Rebuild(1000, doc.currentChannel.parameters, true);
        state.ResumeTiming();
        // The timed part covers the tracing set-up, the loading of the slots and the entering of
        // the data. The order matters: the slots take their size from the rebuilt table and are
        // filled from it before EnterAllData uses them.
        TracingAnalysis analysis;
        SetUpTracing(doc, 1920, 700, analysis, threads);
        TrackSlots slots;
        slots.Reset(doc.table.ColumnCount());
        LoadSlotsFromTable(doc.table, slots);
        EnterAllData(doc, analysis, slots);
        benchmark::DoNotOptimize(doc.table.GetCellValue(500, 0));
    }
}
BENCHMARK(BM_TraceTenSeconds)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

// Copy Synthesis after the tracing pane's set-up, which is timed above; each round starts from
// the document as it was opened.
void BM_CopySynthesisOfAMinute(benchmark::State& state) {
    const bool highRate = state.range(0) == 22050;
    // Not static, unlike the signals above: the rate changes with the argument, and a static would
    // keep the signal of whichever argument ran first.
    const CChannels speech = Speech(60, highRate);
    CLarkspurDoc opened;
    // Must be set before SetUpTracing below, which works from this document; each round's document
    // gets the same settings by copy.
    opened.settings.pitchMethod = 1;  // autocorrelation, as for copy synthesis
    opened.recordingChannel.CopySignalFrom(speech);
    opened.audioLoaded = true;
    opened.currentChannel.sampleRate = speech.sampleRate;
    opened.currentChannel.fileLengthMs = 60000;
    opened.currentChannel.columnCount = 6000;
    opened.table.Rebuild(6000, opened.currentChannel.parameters, true);
    // Made once and shared by all the rounds. It fits their documents because each is rebuilt with
    // the same settings, signal, rate and 6000 columns as the opened one.
    TracingAnalysis analysis;
    SetUpTracing(opened, 1920, 700, analysis);
    for (auto _ : state) {
        state.PauseTiming();
        CLarkspurDoc doc;
        doc.settings = opened.settings;
        doc.recordingChannel.CopySignalFrom(opened.recordingChannel);
        doc.audioLoaded = true;
        doc.currentChannel.sampleRate = opened.currentChannel.sampleRate;
        doc.currentChannel.fileLengthMs = 60000;
        doc.currentChannel.columnCount = 6000;
        doc.table.Rebuild(6000, doc.currentChannel.parameters, true);
        // Fresh slots for each round, so that nothing entered by the round before carries over.
        // Unlike in BM_TraceTenSeconds, loading them is not timed.
        TrackSlots slots;
        slots.Reset(doc.table.ColumnCount());
        LoadSlotsFromTable(doc.table, slots);
        state.ResumeTiming();
        CopySynthesis(doc, analysis, slots);
        benchmark::DoNotOptimize(doc.table.GetCellValue(3000, 1));
    }
}
BENCHMARK(BM_CopySynthesisOfAMinute)->Arg(11025)->Arg(22050)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace larkspur
