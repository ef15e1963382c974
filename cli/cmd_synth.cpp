// larkspur-cli synth IN... -o OUT: synthesize parameter files (or a new table) into WAVE files.
#include "cmd_synth.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <span>
#include <thread>

#include "clamp_report.h"
#include "frontend/arg_reader.h"
#include "frontend/batch_document.h"
#include "frontend/command_errors.h"
#include "frontend/document_factory.h"
#include "frontend/exact_pitch_option.h"
#include "frontend/file_plan.h"
#include "synthesis/klatt_batch.h"

namespace larkspur::cli {

namespace {

struct Job {
    std::string input;  // empty for --new
    std::string output;
};

// The file a job's messages name: its input, or its output for a new table.
const std::string& JobName(const Job& job) {
    return job.input.empty() ? job.output : job.input;
}

// What the batch tool says about a written job.
std::string Report(const Job& job, const CChannels& ch) {
    const double samples = static_cast<double>(ch.samples.SampleCapacity());
    return "wrote " + job.output + ": " + std::to_string(static_cast<int>(ch.sampleRate)) +
           " Hz, " + std::to_string(static_cast<long long>(samples)) + " samples, " +
           std::to_string(static_cast<long long>(1000.0 * samples / ch.sampleRate)) + " ms";
}

// A job's outcome: its report, or the message of its failure.
struct JobResult {
    std::string report;
    std::string error;
    std::size_t staged = 0;  // the output's number in the staged set, when there is no error
};

std::string FailureMessage(const Job& job, std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const InputError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return JobName(job) + ": " + e.what();
    }
}

// Synthesizes a group of jobs as "Play Current" does each, side by side in the engine's batch
// path, and stages each output as "Save As Audio..." writes it. Each group has its own engine,
// so groups can run side by side.
void RunGroup(std::span<const Job> group, std::span<JobResult> results,
              const std::optional<std::string>& config, bool exactPitch, StagedFiles& outputs) {
    std::vector<BatchDocument> batches;
    std::vector<CLarkspurDoc*> docs;
    std::vector<const ParameterFrames*> frames;
    std::vector<std::string> names;
    std::vector<std::size_t> opened;
    for (std::size_t i = 0; i < group.size(); ++i) {
        const Job& job = group[i];
        try {
            BatchDocument batch =
                job.input.empty() ? NewDocument(config) : OpenForSynthesis(job.input, config);
            ApplyExactPitch(exactPitch, batch.doc->settings);
            ReportClamps(JobName(job), *batch.doc);
            batches.push_back(std::move(batch));
            names.push_back(JobName(job));
            opened.push_back(i);
        } catch (...) {
            results[i].error = FailureMessage(job, std::current_exception());
        }
    }
    // Taken once every document is in place: the frames live inside their batch document.
    for (const BatchDocument& batch : batches) {
        docs.push_back(batch.doc.get());
        frames.push_back(batch.Frames());
    }
    const std::vector<std::exception_ptr> failures = SynthesizeTables(docs, frames, names);
    for (std::size_t k = 0; k < opened.size(); ++k) {
        const Job& job = group[opened[k]];
        try {
            if (failures[k]) std::rethrow_exception(failures[k]);
            std::string report = Report(job, docs[k]->currentChannel);
            results[opened[k]].staged = StageCurrentAsWave(*docs[k], job.output, outputs);
            results[opened[k]].report = std::move(report);
        } catch (...) {
            results[opened[k]].error = FailureMessage(job, std::current_exception());
        }
        batches[k] = BatchDocument{};  // its samples are staged: free them
    }
}

// Jobs per group: as many as the batch path synthesizes at once, but fewer when that would
// leave workers without a group.
std::size_t GroupSize(std::size_t jobs, int workers) {
    const std::size_t lanes =
        static_cast<std::size_t>(KlattKernelLanes(KlattLaneKernel::Automatic));
    const std::size_t even =
        (jobs + static_cast<std::size_t>(workers) - 1) / static_cast<std::size_t>(workers);
    return std::clamp<std::size_t>(even, 1, lanes);
}

// Two inputs with the same name would write one output twice, and an input in the output
// folder could be overwritten while another job reads it: refuse such plans before writing.
// Each name's identity is found once (the first input of each identity is the one named), so
// that many inputs cost as many look-ups, not their square.
void RejectCollidingOutputs(const std::vector<Job>& jobs) {
    FileIdentities identities;
    std::map<FileIdentity, const std::string*> inputs;
    for (const Job& job : jobs) inputs.emplace(identities.Of(job.input), &job.input);
    std::set<std::string> outputs;
    for (const Job& job : jobs) {
        if (!outputs.insert(job.output).second) {
            throw UsageError("two inputs would both write " + job.output);
        }
        const auto input = inputs.find(identities.Of(job.output));
        if (input != inputs.end()) {
            throw UsageError(job.output + " would overwrite the input " + *input->second);
        }
    }
}

std::vector<Job> PlanJobs(const Args& inputs, bool newTable, const std::string& output) {
    namespace fs = std::filesystem;
    if (newTable) {
        if (!inputs.empty()) throw UsageError("--new takes no input files");
        return {{"", output}};
    }
    if (inputs.empty()) throw UsageError("no input file (or --new)");
    for (const std::string& input : inputs) {
        if (input.empty()) throw UsageError("an empty file name is not a file");
    }
    if (inputs.size() == 1 && !fs::is_directory(output)) {
        if (SameFile(inputs[0], output)) throw UsageError(output + " would overwrite the input");
        return {{inputs[0], output}};
    }
    if (!fs::is_directory(output)) {
        throw UsageError("with several inputs, -o must name an existing folder");
    }
    std::vector<Job> jobs;
    for (const std::string& input : inputs) {
        jobs.push_back({input, (fs::path(output) / fs::path(input).stem()).string() + ".wav"});
    }
    RejectCollidingOutputs(jobs);
    return jobs;
}

// Every output is staged as its job ends, then all are written at once, each on its own (a job
// that fails leaves its output as it was): the waits for the disk are shared by all of them.
void CommitStaged(const std::vector<Job>& jobs, StagedFiles& outputs,
                  std::vector<JobResult>& results) {
    std::vector<std::string> paths;  // of each staged output, by its number
    std::vector<std::size_t> jobOf;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!results[i].error.empty()) continue;
        const std::size_t staged = results[i].staged;
        if (paths.size() <= staged) {
            paths.resize(staged + 1);
            jobOf.resize(staged + 1);
        }
        paths[staged] = jobs[i].output;
        jobOf[staged] = i;
    }
    const std::vector<std::exception_ptr> failures = CommitOutputs(outputs, paths);
    for (std::size_t staged = 0; staged < failures.size(); ++staged) {
        if (!failures[staged]) continue;
        JobResult& result = results[jobOf[staged]];
        result.report.clear();
        result.error = FailureMessage(jobs[jobOf[staged]], failures[staged]);
    }
}

int RunJobs(const std::vector<Job>& jobs, const std::optional<std::string>& config, int workers,
            bool exactPitch) {
    std::vector<JobResult> results(jobs.size());
    StagedFiles outputs;
    const std::size_t size = GroupSize(jobs.size(), workers);
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t first; (first = next.fetch_add(size)) < jobs.size();) {
            const std::size_t count = std::min(size, jobs.size() - first);
            RunGroup(std::span(jobs).subspan(first, count),
                     std::span(results).subspan(first, count), config, exactPitch, outputs);
        }
    };
    const std::size_t groups = (jobs.size() + size - 1) / size;
    const int count = std::clamp<int>(workers, 1, static_cast<int>(groups));
    std::vector<std::thread> threads;
    for (int t = 1; t < count; ++t) threads.emplace_back(worker);
    worker();
    for (std::thread& thread : threads) thread.join();
    CommitStaged(jobs, outputs, results);

    int status = 0;
    for (const JobResult& result : results) {
        if (!result.error.empty()) {
            std::cerr << result.error << "\n";
            status = 1;
        } else {
            std::cout << result.report << "\n";
        }
    }
    return status;
}

}  // namespace

int RunSynth(const Args& arguments) {
    Args args = arguments;
    const auto config = TakeConfigOption(args);
    const std::string output = TakeOption(args, "-o");
    const std::string jobsText = TakeOption(args, "-j");
    const bool newTable = TakeFlag(args, "--new");
    const bool exactPitch = TakeExactPitchOption(args);
    RejectUnknownOptions(args);
    if (output.empty()) throw UsageError("-o OUT is required");
    const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int workers = jobsText.empty() ? hardware : ParsePositive(jobsText, "-j");
    const std::vector<Job> jobs = PlanJobs(args, newTable, output);
    FilePlan plan;
    plan.ReadConfiguration(config ? &*config : nullptr);
    for (const Job& job : jobs) {
        if (!job.input.empty()) plan.Read(job.input);
        plan.Write(job.output);
    }
    plan.Check();
    return RunJobs(jobs, config, workers, exactPitch);
}

}  // namespace larkspur::cli
