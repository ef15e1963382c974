// larkspur-cli synth IN... -o OUT: synthesize parameter files (or a new table) into WAVE files.
#include "cmd_synth.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <set>
#include <thread>

#include "clamp_report.h"
#include "frontend/arg_reader.h"
#include "frontend/batch_document.h"
#include "frontend/command_errors.h"
#include "frontend/document_factory.h"
#include "frontend/exact_pitch_option.h"
#include "frontend/file_plan.h"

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

// Synthesizes one document as "Play Current" does and writes it as "Save As Audio..." does.
// Each job has its own engine, so jobs can run side by side.
std::string RunJob(const Job& job, const std::optional<std::string>& config, bool exactPitch) {
    BatchDocument batch = job.input.empty() ? NewDocument(config) : OpenDocument(job.input, config);
    CLarkspurDoc& doc = *batch.doc;
    ApplyExactPitch(exactPitch, doc.settings);
    ReportClamps(JobName(job), doc);
    SynthesizeTable(doc, JobName(job));
    SaveCurrentAsWave(doc, job.output);
    const CChannels& ch = doc.currentChannel;
    const double samples = static_cast<double>(ch.samples.SampleCapacity());
    return "wrote " + job.output + ": " + std::to_string(static_cast<int>(ch.sampleRate)) +
           " Hz, " + std::to_string(static_cast<long long>(samples)) + " samples, " +
           std::to_string(static_cast<long long>(1000.0 * samples / ch.sampleRate)) + " ms";
}

// Two inputs with the same name would write one output twice, and an input in the output
// folder could be overwritten while another job reads it: refuse such plans before writing.
void RejectCollidingOutputs(const std::vector<Job>& jobs) {
    std::set<std::string> outputs;
    for (const Job& job : jobs) {
        if (!outputs.insert(job.output).second) {
            throw UsageError("two inputs would both write " + job.output);
        }
        for (const Job& other : jobs) {
            if (SameFile(other.input, job.output)) {
                throw UsageError(job.output + " would overwrite the input " + other.input);
            }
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

int RunJobs(const std::vector<Job>& jobs, const std::optional<std::string>& config, int workers,
            bool exactPitch) {
    std::vector<std::string> reports(jobs.size());
    std::vector<std::string> errors(jobs.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();) {
            try {
                reports[i] = RunJob(jobs[i], config, exactPitch);
            } catch (const InputError& e) {
                errors[i] = e.what();
            } catch (const std::exception& e) {
                errors[i] = JobName(jobs[i]) + ": " + e.what();
            }
        }
    };
    const int count = std::clamp<int>(workers, 1, static_cast<int>(jobs.size()));
    std::vector<std::thread> threads;
    for (int t = 1; t < count; ++t) threads.emplace_back(worker);
    worker();
    for (std::thread& thread : threads) thread.join();

    int status = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!errors[i].empty()) {
            std::cerr << errors[i] << "\n";
            status = 1;
        } else {
            std::cout << reports[i] << "\n";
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
