// larkspur-cli continuum A.kpf B.kpf --steps N -o DIR [--params f2,f3:bark|--all-differing]
//   [--scale hz|bark|mel|erb|log] [--wav] [--name PREFIX] [-j N] [--force]: the steps of a
// stimulus continuum from table A to table B, as parameter files (and WAVE files), with a
// manifest of what each step holds.
#include "cmd_continuum.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

#include "arg_reader.h"
#include "batch_document.h"
#include "cli_errors.h"
#include "document_factory.h"
#include "editing/continuum.h"
#include "tsv_writer.h"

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
    if (request.steps > 10000) throw UsageError("--steps must be at most 10000");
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
        if (colon != std::string::npos) {
            p.scale = ParseScale(item.substr(colon + 1));
            if (p.scale != ContinuumScale::Hz && !IsFrequencyParameter(row)) {
                throw UsageError(symbol + " is not a frequency: only hz applies to it");
            }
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

std::string StepName(const ContinuumRequest& request, int step) {
    const int width = std::max<int>(2, static_cast<int>(std::to_string(request.steps).size()));
    std::string number = std::to_string(step);
    number.insert(0, static_cast<std::size_t>(width) - number.size(), '0');
    return request.prefix + "_" + number;
}

struct StepResult {
    std::vector<double> middle, mean;  // per chosen parameter, in table units
    std::string error;
};

// Step k of the continuum from a fresh copy of A, written into the staging folder.
StepResult MakeStep(const ContinuumRequest& request, const std::optional<std::string>& config,
                    const CLarkspurDoc& b, const std::vector<ContinuumParameter>& chosen, int step,
                    const fs::path& staging) {
    StepResult result;
    BatchDocument batch = OpenDocument(request.a, config);
    CLarkspurDoc& doc = *batch.doc;
    const CellTable a = doc.table;
    ApplyContinuumStep(a, b.table, chosen, step, request.steps, b.currentChannel.parameters,
                       doc.table, doc.currentChannel.parameters);
    const std::string name = StepName(request, step);
    SaveTable(doc, (staging / (name + ".kpf")).string(), doc.saveAllParameters == 1);
    if (request.wav) {
        SynthesizeTable(doc, name + ".kpf");
        SaveCurrentAsWave(doc, (staging / (name + ".wav")).string());
    }
    const int columns = doc.table.ColumnCount();
    for (const ContinuumParameter& p : chosen) {
        double sum = 0;
        for (int c = 0; c < columns; ++c) sum += doc.table.GetCellValue(c, p.row);
        result.middle.push_back(doc.table.GetCellValue(columns / 2, p.row));
        result.mean.push_back(sum / columns);
    }
    return result;
}

std::vector<StepResult> MakeSteps(const ContinuumRequest& request,
                                  const std::optional<std::string>& config, const CLarkspurDoc& b,
                                  const std::vector<ContinuumParameter>& chosen,
                                  const fs::path& staging) {
    std::vector<StepResult> results(static_cast<std::size_t>(request.steps));
    std::atomic<int> next{1};
    auto worker = [&] {
        for (int k; (k = next.fetch_add(1)) <= request.steps;) {
            StepResult& result = results[static_cast<std::size_t>(k - 1)];
            try {
                result = MakeStep(request, config, b, chosen, k, staging);
            } catch (const std::exception& e) {
                result.error = e.what();
            }
        }
    };
    const int count = std::clamp(request.workers, 1, request.steps);
    std::vector<std::thread> threads;
    for (int t = 1; t < count; ++t) threads.emplace_back(worker);
    worker();
    for (std::thread& thread : threads) thread.join();
    for (const StepResult& result : results) {
        if (!result.error.empty()) throw InputError(request.a, result.error);
    }
    return results;
}

TsvText Manifest(const ContinuumRequest& request, const std::vector<ContinuumParameter>& chosen,
                 const std::vector<StepResult>& results) {
    std::string header = "step\tkpf\twav\tfraction";
    for (const ContinuumParameter& p : chosen) {
        const std::string symbol = FactoryParameters()[static_cast<std::size_t>(p.row)].symbol;
        header += "\t" + symbol + "_middle\t" + symbol + "_mean";
    }
    TsvText text(header);
    for (int k = 1; k <= request.steps; ++k) {
        const std::string name = StepName(request, k);
        std::string line = std::to_string(k) + "\t" + name + ".kpf\t" +
                           (request.wav ? name + ".wav" : std::string("-"));
        text.AddText(line);
        text.Add(static_cast<double>(k - 1) / (request.steps - 1));
        const StepResult& r = results[static_cast<std::size_t>(k - 1)];
        for (std::size_t i = 0; i < chosen.size(); ++i) text.Add(r.middle[i]).Add(r.mean[i]);
        text.EndLine();
    }
    return text;
}

// Every file the run will write, in the output folder.
std::vector<std::string> PlannedFiles(const ContinuumRequest& request) {
    std::vector<std::string> files = {"manifest.tsv"};
    for (int k = 1; k <= request.steps; ++k) {
        files.push_back(StepName(request, k) + ".kpf");
        if (request.wav) files.push_back(StepName(request, k) + ".wav");
    }
    return files;
}

void CheckOutputs(const ContinuumRequest& request, const std::vector<std::string>& files) {
    std::error_code error;
    if (!fs::is_directory(request.folder, error)) {
        throw UsageError("-o must name an existing folder: " + request.folder);
    }
    for (const std::string& file : files) {
        const fs::path target = fs::path(request.folder) / file;
        for (const std::string& input : {request.a, request.b}) {
            if (fs::equivalent(target, input, error)) {
                throw UsageError(target.string() + " would overwrite the input " + input);
            }
        }
        if (!request.force && fs::exists(fs::symlink_status(target, error))) {
            throw UsageError(target.string() + " exists (give --force to replace it)");
        }
    }
}

// The outputs are made in a hidden folder beside them and moved in only when all were made.
class StagingFolder {
  public:
    explicit StagingFolder(const std::string& folder) {
        std::string pattern = (fs::path(folder) / ".continuum-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw InputError(folder, "cannot make a staging folder in it");
        }
        path_ = pattern;
    }
    ~StagingFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

}  // namespace

int RunContinuum(const Args& arguments) {
    Args args = arguments;
    const auto config = TakeConfigOption(args);
    const ContinuumRequest request = ReadRequest(args);
    const std::vector<std::string> files = PlannedFiles(request);
    CheckOutputs(request, files);

    BatchDocument a = OpenDocument(request.a, config);
    BatchDocument b = OpenDocument(request.b, config);
    if (a.doc->audioLoaded != 0) throw InputError(request.a, "is a recording, not a table");
    if (b.doc->audioLoaded != 0) throw InputError(request.b, "is a recording, not a table");
    if (const auto mismatch =
            ContinuumShapeMismatch(a.doc->table.ColumnCount(), a.doc->currentChannel.intervalMs,
                                   b.doc->table.ColumnCount(), b.doc->currentChannel.intervalMs)) {
        throw InputError(request.b, "does not match " + request.a + ": " + *mismatch);
    }
    const std::vector<ContinuumParameter> chosen =
        ChooseParameters(request, a.doc->table, b.doc->table);

    StagingFolder staging(request.folder);
    const std::vector<StepResult> results =
        MakeSteps(request, config, *b.doc, chosen, staging.path());
    SaveTsv((staging.path() / "manifest.tsv").string(), Manifest(request, chosen, results).Text());
    for (const std::string& file : files) {
        std::error_code error;
        fs::rename(staging.path() / file, fs::path(request.folder) / file, error);
        if (error) throw InputError((fs::path(request.folder) / file).string(), error.message());
    }
    std::cout << "wrote " << request.steps << " steps" << (request.wav ? " with WAVE files" : "")
              << " and manifest.tsv to " << request.folder << "\n";
    return 0;
}

}  // namespace larkspur::cli
