// Speed of measuring a recording at another rate than the analyses' 11025 Hz: the whole
// `larkspur-cli analyze --formants --pitch` process on 10 s of speech written at 11025, 22050,
// 44100, 48000 and 96000 Hz (the argument is the rate; the target is the 48000 Hz run within
// 1.5 x the 11025 Hz one), the resampling alone, and the spectrogram window's analyses in the
// process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/analysis_panes.h"
#include "analysis/resample.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "run_process.h"
#include "synthesis/klatt_engine.h"

namespace larkspur {
namespace {

namespace fs = std::filesystem;
using bench::RunProcess;

// 10 s of the engine's voice at 11025 Hz with a moving F0 and formants and pauses, as in
// running speech.
std::vector<std::int16_t> Speech() {
    constexpr int kColumns = 1000;
    CLarkspurDoc doc;
    doc.currentChannel.fileLengthMs = 10.0 * kColumns;
    doc.currentChannel.columnCount = kColumns;
    doc.table.Rebuild(kColumns, doc.currentChannel.parameters, true);
    for (int c = 0; c < kColumns; ++c) {
        const double t = c / 100.0;
        doc.table.SetCellValue(c, kF0, 1200 + 300 * std::sin(2 * t));
        doc.table.SetCellValue(c, kAv, std::fmod(t, 1.0) < 0.8 ? 60 : 0);
        doc.table.SetCellValue(c, kF1, 600 + 150 * std::sin(3 * t));
        doc.table.SetCellValue(c, kF2, 1500 + 400 * std::sin(1.3 * t));
    }
    CKlattEngine engine;
    RunSynthesis(doc, engine);
    const auto count = static_cast<std::size_t>(doc.currentChannel.sampleCount);
    return {doc.currentChannel.samples.data(), doc.currentChannel.samples.data() + count};
}

// The speech written at each rate, in a folder of its own.
struct Recordings {
    fs::path folder;
    std::vector<std::int16_t> speech = Speech();
    std::map<int, std::string> files;
    Recordings() {
        folder = fs::temp_directory_path() /
                 ("larkspur-bench-rates-" + std::to_string(static_cast<long>(::getpid())));
        fs::create_directories(folder);
        for (const int rate : {11025, 22050, 44100, 48000, 96000}) {
            const std::vector<std::int16_t> samples = ResamplePcm16(speech, 11025, rate);
            const std::vector<std::uint8_t> bytes =
                CWave::WriteWave(samples, static_cast<std::uint32_t>(rate));
            const std::string path =
                (folder / ("speech_" + std::to_string(rate) + ".wav")).string();
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            files[rate] = path;
        }
    }
    ~Recordings() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

const Recordings& TheRecordings() {
    static const Recordings recordings;
    return recordings;
}

void BM_AnalyzeProcess10s(benchmark::State& state) {
    const Recordings& recordings = TheRecordings();
    const std::string& input = recordings.files.at(static_cast<int>(state.range(0)));
    const std::string formants = (recordings.folder / "formants.tsv").string();
    const std::string pitch = (recordings.folder / "pitch.tsv").string();
    for (auto _ : state) {
        if (RunProcess({LARKSPUR_CLI_PATH, "analyze", input, "--formants", formants, "--pitch",
                        pitch}) != 0) {
            state.SkipWithError("larkspur-cli analyze failed");
            break;
        }
    }
}
BENCHMARK(BM_AnalyzeProcess10s)
    ->Arg(11025)
    ->Arg(22050)
    ->Arg(44100)
    ->Arg(48000)
    ->Arg(96000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Resample10sTo11025(benchmark::State& state) {
    const Recordings& recordings = TheRecordings();
    const auto rate = static_cast<double>(state.range(0));
    const std::vector<std::int16_t> samples = ResamplePcm16(recordings.speech, 11025, rate);
    for (auto _ : state) {
        const std::vector<std::int16_t> resampled = ResamplePcm16(samples, rate, 11025);
        benchmark::DoNotOptimize(resampled.data());
    }
}
BENCHMARK(BM_Resample10sTo11025)
    ->Arg(8000)
    ->Arg(22050)
    ->Arg(44100)
    ->Arg(48000)
    ->Arg(96000)
    ->Unit(benchmark::kMillisecond);

// The spectrogram window of a 1920 x 700 pane on the recording: the picture at its own rate,
// the formants and the pitch track through the copy at 11025 Hz.
void BM_SpectrogramPane10s(benchmark::State& state) {
    const Recordings& recordings = TheRecordings();
    const auto rate = static_cast<double>(state.range(0));
    CChannels channel;
    const std::vector<std::int16_t> samples = ResamplePcm16(recordings.speech, 11025, rate);
    channel.samples.Resize(2 * samples.size());
    std::copy(samples.begin(), samples.end(), channel.samples.data());
    channel.sampleRate = rate;
    channel.sampleCount = static_cast<double>(samples.size());
    const Settings settings;
    for (auto _ : state) {
        const SpectrogramPaneAnalysis pane =
            AnalyseSpectrogramPane(channel, settings, 1920, 700, nullptr);
        benchmark::DoNotOptimize(pane.spectrogram.levels.data());
    }
}
BENCHMARK(BM_SpectrogramPane10s)
    ->Arg(11025)
    ->Arg(48000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace larkspur
