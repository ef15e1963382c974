// Speed of a 10-step continuum of 1-second tables with WAVE files: the writing of every step,
// its synthesis, its WAVE file and the manifest in the process (as "Make Continuum..." runs
// it), and the whole `larkspur-cli continuum` process from start to exit. The argument is the
// thread count (0 = every core). Also the whole process for a continuum of 1000 tables.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "document/larkspur_doc.h"
#include "document/progress.h"
#include "editing/continuum_files.h"
#include "run_process.h"

namespace larkspur {
namespace {

namespace fs = std::filesystem;
using bench::RunProcess;

constexpr int kSteps = 10;

// /ba/ and /da/ stretched to one second (100 columns of 10 ms), in a folder of their own.
struct Endpoints {
    fs::path folder;
    std::string a, b;
    Endpoints() {
        folder = fs::temp_directory_path() /
                 ("larkspur-bench-continuum-" + std::to_string(static_cast<long>(::getpid())));
        fs::create_directories(folder / "out");
        a = (folder / "ba.kpf").string();
        b = (folder / "da.kpf").string();
        const std::string examples = LARKSPUR_EXAMPLES;
        for (const auto& [from, to] : {std::pair{examples + "/continuum_ba.kpf", a},
                                       std::pair{examples + "/continuum_da.kpf", b}}) {
            if (RunProcess({LARKSPUR_CLI_PATH, "edit", from, "-o", to, "--length", "1000"}) != 0) {
                throw std::runtime_error("cannot stretch " + from);
            }
        }
    }
    ~Endpoints() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string Out() const { return (folder / "out").string(); }
};

const Endpoints& TheEndpoints() {
    static const Endpoints endpoints;
    return endpoints;
}

int Workers(const benchmark::State& state) {
    const int asked = static_cast<int>(state.range(0));
    return asked > 0 ? asked : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void BM_ContinuumInProcess(benchmark::State& state) {
    const Endpoints& files = TheEndpoints();
    const auto a = OpenContinuumEndpoint(files.a, "");
    const auto b = OpenContinuumEndpoint(files.b, "");
    ContinuumPlan plan;
    plan.steps = kSteps;
    plan.folder = files.Out();
    plan.chosen = {{kF2, ContinuumScale::Bark}, {kF3, ContinuumScale::Bark}};
    plan.wav = true;
    plan.replace = true;  // every iteration writes the set the one before wrote
    plan.workers = Workers(state);
    NullProgress quiet;
    for (auto _ : state) {
        const ContinuumWritten written = WriteContinuum(*a, *b, plan, quiet);
        benchmark::DoNotOptimize(written.waves);
    }
    state.counters["columns"] = a->table.ColumnCount();
    state.counters["workers"] = plan.workers;
}
BENCHMARK(BM_ContinuumInProcess)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContinuumCliProcess(benchmark::State& state) {
    const Endpoints& files = TheEndpoints();
    const std::string jobs = std::to_string(Workers(state));
    const std::vector<std::string> args = {LARKSPUR_CLI_PATH,
                                           "continuum",
                                           files.a,
                                           files.b,
                                           "--steps",
                                           std::to_string(kSteps),
                                           "-o",
                                           files.Out(),
                                           "--params",
                                           "f2:bark,f3:bark",
                                           "--wav",
                                           "--force",
                                           "-j",
                                           jobs};
    for (auto _ : state) {
        if (RunProcess(args) != 0) state.SkipWithError("larkspur-cli continuum failed");
    }
}
BENCHMARK(BM_ContinuumCliProcess)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A long continuum of tables only: the checks of its thousands of outputs (no output an input,
// none twice, none there already) must cost about as much per file as writing it.
void BM_ContinuumCliThousandTables(benchmark::State& state) {
    const Endpoints& files = TheEndpoints();
    const std::vector<std::string> args = {LARKSPUR_CLI_PATH, "continuum", files.a, files.b,
                                           "--steps",         "1000",      "-o",    files.Out(),
                                           "--all-differing", "--name",    "long",  "--force"};
    for (auto _ : state) {
        if (RunProcess(args) != 0) state.SkipWithError("larkspur-cli continuum failed");
    }
}
BENCHMARK(BM_ContinuumCliThousandTables)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace larkspur
