// larkspur-cli continuum A.kpf B.kpf --steps N -o DIR [--params f2,f3:bark|--all-differing]
//   [--scale hz|bark|mel|erb|log] [--wav] [--name PREFIX] [-j N] [--force]: the steps of a
// stimulus continuum from table A to table B, as parameter files (and WAVE files), with a
// manifest of what each step holds.
#include "cmd_continuum.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>
#include <utility>

#include "clamp_report.h"
#include "common/larkspur_error.h"
#include "document/progress.h"
#include "document/staged_files.h"
#include "editing/continuum_files.h"
#include "frontend/arg_reader.h"
#include "frontend/batch_document.h"
#include "frontend/command_errors.h"
#include "frontend/document_factory.h"
#include "frontend/exact_pitch_option.h"
#include "frontend/file_plan.h"

namespace larkspur::cli {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: continuum A.kpf B.kpf --steps N -o DIR [--params P[:SCALE],...|--all-differing] "
    "[--scale hz|bark|mel|erb|log] [--wav] [--name PREFIX] [-j N] [--force] [--exact-pitch] "
    "[--config FILE]\n"
    "  P: any parameter symbol, the voice-quality ones (ss, sq, fl, di, ftp, btp, ftz, btz, df1, "
    "db1) included; a SCALE other than hz only for the frequencies f0, f1 ... f8, fnz, fnp";

struct ContinuumRequest {
    std::string a, b, folder, prefix;
    int steps = 0;
    std::string params;  // empty: every differing parameter
    ContinuumScale scale = ContinuumScale::Hz;
    bool wav = false, force = false;
    int workers = 1;
};

// The scale `name`; an unknown one is a usage error of `option` (--scale, or an item of --params).
ContinuumScale ParseScale(const std::string& name, const std::string& option = "--scale") {
    const auto scale = ContinuumScaleNamed(name);
    if (!scale) {
        throw UsageError(option + ": the scale must be hz, bark, mel, erb or log, not '" + name +
                         "'");
    }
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
    if (!IsContinuumPrefix(request.prefix)) {
        throw UsageError("--name must be a file name prefix without '/' or control characters");
    }
    const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    request.workers = jobs.empty() ? hardware : ParsePositive(jobs, "-j");
    return request;
}

// The comma-separated items of --params; an empty one (",f2", "f2,", "f2,,f3") is refused.
std::vector<std::string> ParameterItems(const std::string& list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const std::size_t end = comma == std::string::npos ? list.size() : comma;
        if (end == start) throw UsageError("an empty name in --params: '" + list + "'");
        items.push_back(list.substr(start, end - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

// "f2,f3:bark" into parameters; a scale named after a parameter applies to it alone, the
// --scale to every other frequency parameter (non-frequency parameters move linearly).
// The parameters --params names, each with its scale (the --scale one for a frequency without a
// scale of its own); refused as usage errors before any file is looked at.
std::vector<ContinuumParameter> NamedParameters(const ContinuumRequest& request) {
    std::vector<ContinuumParameter> chosen;
    if (request.params.empty()) return chosen;
    for (const std::string& item : ParameterItems(request.params)) {
        const std::size_t colon = item.find(':');
        const std::string symbol = item.substr(0, colon);
        const int row = FindParameterExact(symbol);
        if (row < 0) throw UsageError("unknown parameter '" + symbol + "' in --params");
        ContinuumParameter p{row, IsFrequencyParameter(row) ? request.scale : ContinuumScale::Hz};
        if (colon != std::string::npos) {
            p.scale = ParseScale(item.substr(colon + 1), "--params " + item);
        }
        const auto same = [&](const ContinuumParameter& q) { return q.row == row; };
        if (std::any_of(chosen.begin(), chosen.end(), same)) {
            throw UsageError(symbol + " is named twice in --params");
        }
        chosen.push_back(p);
    }
    if (chosen.empty()) throw UsageError("--params names no parameter");
    return chosen;
}

// The parameters named, or without --params every parameter in which the tables differ.
std::vector<ContinuumParameter> ChooseParameters(const ContinuumRequest& request,
                                                 std::vector<ContinuumParameter> named,
                                                 const CellTable& a, const CellTable& b) {
    if (!request.params.empty()) return named;
    std::vector<ContinuumParameter> chosen;
    for (int row : DifferingParameters(a, b)) {
        chosen.push_back({row, IsFrequencyParameter(row) ? request.scale : ContinuumScale::Hz});
    }
    if (chosen.empty()) throw InputError(request.b, "has the same values as " + request.a);
    return chosen;
}

ContinuumPlan PlanOf(const ContinuumRequest& request) {
    ContinuumPlan plan;
    plan.steps = request.steps;
    plan.folder = request.folder;
    plan.prefix = request.prefix;
    plan.wav = request.wav;
    plan.workers = request.workers;
    plan.replace = request.force;
    return plan;
}

// The folder must exist or be one that can be made in a folder that exists.
void CheckFolder(const std::string& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error)) return;
    if (fs::exists(fs::symlink_status(folder, error))) {
        throw UsageError("-o must name a folder: " + folder + " is a file");
    }
    const fs::path parent = fs::path(folder).lexically_normal().parent_path();
    if (!fs::is_directory(parent.empty() ? fs::path(".") : parent, error)) {
        throw UsageError("cannot make -o " + folder + ": no such folder " + parent.string());
    }
}

// Makes the folder when it does not exist yet; true when it was made here.
bool MakeFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0777) == 0) return true;
    if (errno == EEXIST && fs::is_directory(folder)) return false;
    throw InputError(folder, std::string("cannot make the folder: ") + std::strerror(errno));
}

// A failed run leaves nothing behind, the folder it made included (it is still empty; a folder
// another program has put files into meanwhile stays).
void RemoveFolderIfMade(bool made, const std::string& folder) {
    std::error_code ignored;
    if (made) fs::remove(folder, ignored);
}

// No output may be an input, the configuration or another output, and none may be replaced
// without --force.
void CheckOutputs(const ContinuumRequest& request, const ContinuumPlan& plan,
                  const std::optional<std::string>& config) {
    CheckFolder(request.folder);
    FilePlan files;
    files.Read(request.a).Read(request.b).ReadConfiguration(config ? &*config : nullptr);
    for (const std::string& path : ContinuumFilePaths(plan)) files.Write(path);
    files.Check();
    const std::vector<std::string> existing = ExistingContinuumFiles(plan);
    if (!request.force && !existing.empty()) {
        throw UsageError(existing.front() + " exists (give --force to replace it)");
    }
    // A folder that exists but takes no new file is named with the system's reason before
    // any step is made.
    std::error_code error;
    if (fs::is_directory(request.folder, error)) {
        if (const Outcome writable = CheckContinuumFolder(plan, {}); !writable) {
            throw LarkspurError(writable.message());
        }
    }
}

}  // namespace

int RunContinuum(const Args& arguments) {
    Args args = arguments;
    const auto config = TakeConfigOption(args);
    const bool exactPitch = TakeExactPitchOption(args);
    const ContinuumRequest request = ReadRequest(args);
    std::vector<ContinuumParameter> named = NamedParameters(request);
    ContinuumPlan plan = PlanOf(request);
    CheckOutputs(request, plan, config);

    BatchDocument a = OpenDocument(request.a, config);
    BatchDocument b = OpenDocument(request.b, config);
    if (a.doc->audioLoaded) throw InputError(request.a, "is a recording, not a table");
    if (b.doc->audioLoaded) throw InputError(request.b, "is a recording, not a table");
    // The steps are synthesized with A's settings.
    ApplyExactPitch(exactPitch, a.doc->settings);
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
    plan.chosen = ChooseParameters(request, std::move(named), a.doc->table, b.doc->table);
    if (const Outcome checked = CheckContinuumPlan(plan); !checked) {
        throw UsageError(checked.message());
    }

    NullProgress quiet;
    const bool made = MakeFolder(request.folder);
    ContinuumWritten written;
    try {
        written = WriteContinuum(*a.doc, *b.doc, plan, quiet);
    } catch (const FileExistsError& e) {
        // Another run made it while this one ran: its files are kept, as an existing file is.
        RemoveFolderIfMade(made, request.folder);
        throw UsageError(e.path() + " exists (give --force to replace it)");
    } catch (...) {
        RemoveFolderIfMade(made, request.folder);
        throw;
    }
    clamps.NoteAll(written.clamps);
    ReportClamps(request.folder, clamps.TakeNew());
    std::cout << "wrote " << request.steps << " steps" << (request.wav ? " with WAVE files" : "")
              << " and " << ContinuumManifestName(request.prefix) << " to " << request.folder
              << "\n";
    return 0;
}

}  // namespace larkspur::cli
