// larkspur-cli continuum A.kpf B.kpf --steps N -o DIR [--params f2,f3:bark|--all-differing]
//   [--scale hz|bark|mel|erb|log] [--wav] [--name PREFIX] [-j N] [--force]: the steps of a
// stimulus continuum from table A to table B, as parameter files (and WAVE files), with a
// manifest of what each step holds.
#include "cmd_continuum.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

#include "arg_reader.h"
#include "batch_document.h"
#include "clamp_report.h"
#include "cli_errors.h"
#include "document/progress.h"
#include "document_factory.h"
#include "editing/continuum_files.h"
#include "file_plan.h"

namespace larkspur::cli {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: continuum A.kpf B.kpf --steps N -o DIR [--params P[:SCALE],...|--all-differing] "
    "[--scale hz|bark|mel|erb|log] [--wav] [--name PREFIX] [-j N] [--force] [--config FILE]";

struct ContinuumRequest {
    std::string a, b, folder, prefix;
    int steps = 0;
    std::string params;  // empty: every differing parameter
    ContinuumScale scale = ContinuumScale::Hz;
    bool wav = false, force = false;
    int workers = 1;
};

ContinuumScale ParseScale(const std::string& name) {
    const auto scale = ContinuumScaleNamed(name);
    if (!scale) throw UsageError("--scale must be hz, bark, mel, erb or log, not '" + name + "'");
    return *scale;
}

ContinuumRequest ReadRequest(Args& args) {
    ContinuumRequest request;
    const std::string steps = TakeOption(args, "--steps");
    request.folder = TakeOption(args, "-o");
    request.params = TakeOption(args, "--params");
    const bool allDiffering = TakeFlag(args, "--all-differing");
    request.scale = ParseScale(TakeOption(args, "--scale", "hz"));
    request.wav = TakeFlag(args, "--wav");
    request.force = TakeFlag(args, "--force");
    request.prefix = TakeOption(args, "--name", "step");
    const std::string jobs = TakeOption(args, "-j");
    RejectUnknownOptions(args);
    if (args.size() != 2 || steps.empty() || request.folder.empty()) throw UsageError(kUsage);
    request.a = args[0];
    request.b = args[1];
    request.steps = ParsePositive(steps, "--steps");
    if (request.steps < 2) throw UsageError("--steps must be 2 or more");
    if (request.steps > kMaxContinuumSteps) {
        throw UsageError("--steps must be at most " + std::to_string(kMaxContinuumSteps));
    }
    if (allDiffering && !request.params.empty()) {
        throw UsageError("give --params or --all-differing, not both");
    }
    if (request.prefix.empty() || request.prefix.find('/') != std::string::npos) {
        throw UsageError("--name must be a file name prefix without '/'");
    }
    const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    request.workers = jobs.empty() ? hardware : ParsePositive(jobs, "-j");
    return request;
}

// "f2,f3:bark" into parameters; a scale named after a parameter applies to it alone, the
// --scale to every other frequency parameter (non-frequency parameters move linearly).
std::vector<ContinuumParameter> ChooseParameters(const ContinuumRequest& request,
                                                 const CellTable& a, const CellTable& b) {
    std::vector<ContinuumParameter> chosen;
    const auto scaleFor = [&](int row) {
        return IsFrequencyParameter(row) ? request.scale : ContinuumScale::Hz;
    };
    if (request.params.empty()) {
        for (int row : DifferingParameters(a, b)) chosen.push_back({row, scaleFor(row)});
        if (chosen.empty()) throw InputError(request.b, "has the same values as " + request.a);
        return chosen;
    }
    std::stringstream list(request.params);
    for (std::string item; std::getline(list, item, ',');) {
        const std::size_t colon = item.find(':');
        const std::string symbol = item.substr(0, colon);
        const int row = FindParameterExact(symbol);
        if (row < 0) throw UsageError("unknown parameter '" + symbol + "' in --params");
        ContinuumParameter p{row, scaleFor(row)};
        if (colon != std::string::npos) p.scale = ParseScale(item.substr(colon + 1));
        const auto same = [&](const ContinuumParameter& q) { return q.row == row; };
        if (std::any_of(chosen.begin(), chosen.end(), same)) {
            throw UsageError(symbol + " is named twice in --params");
        }
        chosen.push_back(p);
    }
    if (chosen.empty()) throw UsageError("--params names no parameter");
    return chosen;
}

ContinuumPlan PlanOf(const ContinuumRequest& request) {
    ContinuumPlan plan;
    plan.steps = request.steps;
    plan.folder = request.folder;
    plan.prefix = request.prefix;
    plan.wav = request.wav;
    plan.workers = request.workers;
    return plan;
}

// No output may be an input, the configuration or another output, and none may be replaced
// without --force.
void CheckOutputs(const ContinuumRequest& request, const ContinuumPlan& plan,
                  const std::optional<std::string>& config) {
    std::error_code error;
    if (!fs::is_directory(request.folder, error)) {
        throw UsageError("-o must name an existing folder: " + request.folder);
    }
    FilePlan files;
    files.Read(request.a).Read(request.b).ReadConfiguration(config ? &*config : nullptr);
    for (const std::string& path : ContinuumFilePaths(plan)) files.Write(path);
    files.Check();
    const std::vector<std::string> existing = ExistingContinuumFiles(plan);
    if (!request.force && !existing.empty()) {
        throw UsageError(existing.front() + " exists (give --force to replace it)");
    }
}

}  // namespace

int RunContinuum(const Args& arguments) {
    Args args = arguments;
    const auto config = TakeConfigOption(args);
    const ContinuumRequest request = ReadRequest(args);
    ContinuumPlan plan = PlanOf(request);
    CheckOutputs(request, plan, config);

    BatchDocument a = OpenDocument(request.a, config);
    BatchDocument b = OpenDocument(request.b, config);
    if (a.doc->audioLoaded) throw InputError(request.a, "is a recording, not a table");
    if (b.doc->audioLoaded) throw InputError(request.b, "is a recording, not a table");
    // One report per parameter for the whole run: the endpoints' values outside their limits,
    // then the steps' values forced into them.
    ClampLog clamps;
    clamps.NoteAll(a.doc->clamps.TakeNew());
    ReportClamps(request.a, clamps.TakeNew());
    clamps.NoteAll(b.doc->clamps.TakeNew());
    ReportClamps(request.b, clamps.TakeNew());
    if (const Outcome endpoints = CheckContinuumEndpoints(*a.doc, *b.doc); !endpoints) {
        throw InputError(request.b, "does not match " + request.a + ": " + endpoints.message());
    }
    plan.chosen = ChooseParameters(request, a.doc->table, b.doc->table);
    if (const Outcome checked = CheckContinuumPlan(plan); !checked) {
        throw UsageError(checked.message());
    }

    NullProgress quiet;
    const ContinuumWritten written = WriteContinuum(*a.doc, *b.doc, plan, quiet);
    clamps.NoteAll(written.clamps);
    ReportClamps(request.folder, clamps.TakeNew());
    std::cout << "wrote " << request.steps << " steps" << (request.wav ? " with WAVE files" : "")
              << " and manifest.tsv to " << request.folder << "\n";
    return 0;
}

}  // namespace larkspur::cli
