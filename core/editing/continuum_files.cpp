/*
 * Checks a continuum plan and writes its files: a parameter file per step, a WAVE file per step if
 * wanted, and a manifest. WriteContinuum has MakeSteps share groups of steps among threads; each
 * group builds its own documents, synthesizes them as a batch and stages the results. The
 * summaries gathered on the way feed the manifest, and the commit comes last, once every step has
 * succeeded. The Check functions are not called by WriteContinuum, so its caller must have run
 * them: the arithmetic here relies on at least 2 steps and at least one column.
 */
#include "editing/continuum_files.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <span>
#include <thread>

#include "audio/document_open.h"
#include "audio/wave_file.h"
#include "document/file_identity.h"
#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/progress.h"
#include "document/staged_files.h"
#include "document/synthesis_run.h"
#include "document/temporary_files.h"
#include "document/tsv_text.h"
#include "document/whole_file.h"
#include "editing/table_build.h"
#include "synthesis/klatt_batch.h"

namespace larkspur {

namespace {

namespace fs = std::filesystem;

std::string InFolder(const ContinuumPlan& plan, const std::string& name) {
    return (fs::path(plan.folder) / name).string();
}

// Why no file can be made in folder (the system's reason), or nothing when one can: a file is
// made there and removed again, which also catches read-only file systems and folders that
// refuse new files whatever their permission bits say.
std::string WhyNotWritable(const std::string& folder) {
    // mkstemp replaces the six X characters in place, so the string must be writable, and
    // afterwards it holds the name to unlink.
    std::string probe = (fs::path(folder) / ".continuum-probe-XXXXXX").string();
    const UninterruptedStep step;  // an interrupt never leaves the probe behind
    const int fd = ::mkstemp(probe.data());
    // errno is read at once, before another call can change it.
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    // An empty string means a file could be made; CheckContinuumFolder tests for just that.
    return {};
}

std::string Symbol(int row) {
    return FactoryParameters()[static_cast<std::size_t>(row)].symbol;
}

// A document holding what a's table file would hold: geometry, flags, parameter records,
// settings and cells, without a's sound.
std::unique_ptr<CLarkspurDoc> CopyOfTable(const CLarkspurDoc& a) {
    // Each step gets a document of its own, so threads working at the same time only read a and
    // never write to a shared table or clamp log.
    auto doc = std::make_unique<CLarkspurDoc>();
    doc->currentChannel.CopyTableFieldsFrom(a.currentChannel);
    doc->currentChannel.sampleRate = a.currentChannel.sampleRate;
    doc->currentChannel.sampleCount = a.currentChannel.sampleCount;
    doc->table = a.table;
    doc->settings = a.settings;
    doc->saveAllParameters = a.saveAllParameters;
    return doc;
}

// The entries of middle and mean stand in the order of plan.chosen, and Manifest reads them by
// that index. When failure is set the other members may be empty, so it must be looked at first.
struct StepSummary {
    std::vector<double> middle, mean;  // per chosen parameter, in table units
    std::vector<ClampRecord> clamps;   // the step's values forced into their limits
    std::exception_ptr failure;
};

StepSummary Summarize(const CellTable& table, std::span<const ContinuumParameter> chosen) {
    StepSummary summary;
    const int columns = table.ColumnCount();
    for (const ContinuumParameter& p : chosen) {
        double sum = 0;
        for (int c = 0; c < columns; ++c) sum += table.GetCellValue(c, p.row);
        // With 50 columns this is index 25, the 26th column; with 5 it is index 2, the exact
        // middle. The table needs at least one column, both for this read and for the division
        // below.
        summary.middle.push_back(table.GetCellValue(columns / 2, p.row));
        summary.mean.push_back(sum / columns);
    }
    return summary;
}

// Steps first to first + summaries.size() - 1, each from a fresh copy of a, staged into files;
// their WAVE files are synthesized side by side. A step's failure is kept in its summary.
void MakeStepGroup(const CLarkspurDoc& a, const CLarkspurDoc& b, const ContinuumPlan& plan,
                   int first, std::span<StepSummary> summaries, StagedFiles& files) {
    // These three vectors run in parallel: entry k of each concerns the same step. docs owns the
    // documents and synthesized only points at them. A step that failed early has no entry, which
    // is why steps must map k back to its summary.
    std::vector<std::unique_ptr<CLarkspurDoc>> docs;
    std::vector<CLarkspurDoc*> synthesized;
    std::vector<std::size_t> steps;  // the summary of each synthesized document
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        const int step = first + static_cast<int>(i);
        // Caught per step, so that one failing step neither stops the rest of its group nor
        // escapes from the thread; MakeSteps rethrows it later.
        try {
            std::unique_ptr<CLarkspurDoc> doc = CopyOfTable(a);
            ApplyContinuumStep(a.table, b.table, plan.chosen, step, plan.steps,
                               b.currentChannel.parameters, doc->table,
                               doc->currentChannel.parameters, doc->clamps);
            const std::string name = ContinuumStepName(plan.prefix, step, plan.steps);
            files.Stage(InFolder(plan, name + ".kpf"),
                        WriteParameterText(*doc, doc->saveAllParameters));
            summaries[i] = Summarize(doc->table, plan.chosen);
            summaries[i].clamps = doc->clamps.TakeNew();
            if (plan.wav) {
                // The pointer is taken before the document moves into docs and stays valid, as
                // moving a unique_ptr does not move what it points to. Without WAVE files the
                // document is freed at the end of this pass.
                synthesized.push_back(doc.get());
                steps.push_back(i);
                docs.push_back(std::move(doc));
            }
        } catch (...) {
            summaries[i].failure = std::current_exception();
        }
    }
    // runs[k] belongs to synthesized[k], and a null entry means that the synthesis succeeded.
    // Without WAVE files the list is empty and the loop below does nothing.
    const std::vector<std::exception_ptr> runs =
        RunSynthesisBatch(synthesized, PreviousResult::NotKept);
    for (std::size_t k = 0; k < synthesized.size(); ++k) {
        StepSummary& summary = summaries[steps[k]];
        const std::string name =
            ContinuumStepName(plan.prefix, first + static_cast<int>(steps[k]), plan.steps);
        try {
            if (runs[k]) {
                try {
                    // Rethrown so that a SynthesisError can be given the step's file name. Any
                    // other exception passes the inner catch and is kept unchanged by the outer
                    // one.
                    std::rethrow_exception(runs[k]);
                } catch (const SynthesisError& e) {
                    throw SynthesisError(name + ".kpf: " + e.what());
                }
            }
            const std::vector<std::uint8_t> bytes = WaveFileBytes(synthesized[k]->currentChannel);
            files.Stage(InFolder(plan, name + ".wav"), bytes.data(), bytes.size());
        } catch (...) {
            summary.failure = std::current_exception();
        }
        docs[k].reset();  // its samples are staged: free them
    }
}

// Steps per group: as many as the batch path synthesizes at once when the steps have WAVE
// files, but fewer when that would leave workers without a group.
int StepsPerGroup(const ContinuumPlan& plan, int workers) {
    if (!plan.wav) return 1;
    // Steps per worker, rounded up: 11 steps on 4 workers give 3, so four groups of 3, 3, 3 and 2,
    // one for each worker. A single worker would get 11, cut down to the number of lanes.
    const int even = (plan.steps + workers - 1) / workers;
    return std::clamp(even, 1, KlattKernelLanes(KlattLaneKernel::Automatic));
}

// Every step, on plan.workers threads; the caller's thread works too and reports the progress,
// and once more when every thread is done.
std::vector<StepSummary> MakeSteps(const CLarkspurDoc& a, const CLarkspurDoc& b,
                                   const ContinuumPlan& plan, StagedFiles& files,
                                   ProgressSink& progress) {
    // Sized before any thread starts and never resized. Each group writes only its own part, so no
    // lock is needed.
    std::vector<StepSummary> summaries(static_cast<std::size_t>(plan.steps));
    const int workers = std::clamp(plan.workers, 1, plan.steps);
    const int size = StepsPerGroup(plan, workers);
    std::atomic<int> next{1};
    std::atomic<int> done{0};
    const auto work = [&](bool reporting) {
        // Each fetch_add claims a whole group. With 11 steps in groups of 3 the starts are 1, 4, 7
        // and 10; the last group is cut to 2 steps, and the next claim, 13, ends the loop.
        for (int k; (k = next.fetch_add(size)) <= plan.steps;) {
            const int count = std::min(size, plan.steps - k + 1);
            MakeStepGroup(a, b, plan, k,
                          std::span(summaries).subspan(static_cast<std::size_t>(k - 1),
                                                       static_cast<std::size_t>(count)),
                          files);
            // fetch_add returns the count before the addition, so this group's steps are added
            // again to get the total.
            const int finished = done.fetch_add(count) + count;
            // Only the calling thread reports from here, so the sink is never called from two
            // threads at once.
            if (reporting) progress.Step(plan.steps, finished);
        }
    };
    ProgressScope scope(progress, ProgressKind::Continuum);
    const int groups = (plan.steps + size - 1) / size;
    // Rounding up can leave fewer groups than workers: 9 steps on 4 workers make groups of 3, so
    // three threads are enough.
    const int count = std::clamp(workers, 1, groups);
    // Declared after the counters and the lambda that the threads refer to. If the caller's own
    // work throws, the threads are therefore joined before those are destroyed.
    std::vector<std::jthread> threads;
    for (int t = 1; t < count; ++t) threads.emplace_back(work, false);
    work(true);
    // Destroying a jthread joins it. This must come before the summaries and the final count are
    // read, as the other threads may still be writing them.
    threads.clear();
    // The other threads may have made the last groups, or all of them, after the caller's last
    // report: the run ends with every step counted.
    progress.Step(plan.steps, done.load());
    // Searched in step order, so with several failures the lowest step's error is the one
    // reported, whichever thread met it first.
    for (const StepSummary& summary : summaries) {
        if (summary.failure) std::rethrow_exception(summary.failure);
    }
    return summaries;
}

std::string Manifest(const ContinuumPlan& plan, const std::vector<StepSummary>& summaries) {
    std::string header = "step\tkpf\twav\tfraction";
    for (const ContinuumParameter& p : plan.chosen) {
        // Two columns per chosen parameter, in the order of plan.chosen; the loop that fills the
        // rows must keep the same order.
        header += "\t" + Symbol(p.row) + "_middle\t" + Symbol(p.row) + "_mean";
    }
    TsvText text(header);
    for (int k = 1; k <= plan.steps; ++k) {
        const std::string name = ContinuumStepName(plan.prefix, k, plan.steps);
        text.AddText(std::to_string(k)).AddText(name + ".kpf");
        // The dash keeps the column filled, so that later columns do not shift when there are no
        // WAVE files.
        text.AddText(plan.wav ? name + ".wav" : std::string("-"));
        // The same fraction that ApplyContinuumStep uses, so it needs at least 2 steps: 0 for the
        // first and 1 for the last.
        text.Add(static_cast<double>(k - 1) / (plan.steps - 1));
        const StepSummary& s = summaries[static_cast<std::size_t>(k - 1)];
        for (std::size_t i = 0; i < plan.chosen.size(); ++i) text.Add(s.middle[i]).Add(s.mean[i]);
        text.EndLine();
    }
    return text.Text();
}

}  // namespace

std::string ContinuumManifestName(const std::string& prefix) {
    return prefix + "_manifest.tsv";
}

bool IsContinuumPrefix(const std::string& prefix) {
    const auto control = [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters. The cast lets names with UTF-8 letters through.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    };
    return !prefix.empty() && prefix.find('/') == std::string::npos &&
           std::none_of(prefix.begin(), prefix.end(), control);
}

std::string ContinuumStepName(const std::string& prefix, int step, int steps) {
    // At least two digits, and more when the last step needs them: step 3 of 11 ends in "_03",
    // step 7 of 100 in "_007". Sorting by name thus gives step order.
    const std::size_t width = std::max<std::size_t>(2, std::to_string(steps).size());
    std::string number = std::to_string(step);
    if (number.size() < width) number.insert(0, width - number.size(), '0');
    return prefix + "_" + number;
}

Outcome CheckContinuumPlan(const ContinuumPlan& plan) {
    // This test protects the divisions by steps - 1 elsewhere. The tests run in order and the
    // first that fails gives the message.
    if (plan.steps < 2) return Outcome::Refused("A continuum needs 2 steps or more.");
    if (plan.steps > kMaxContinuumSteps) {
        return Outcome::Refused("A continuum has at most " + std::to_string(kMaxContinuumSteps) +
                                " steps.");
    }
    if (!IsContinuumPrefix(plan.prefix)) {
        return Outcome::Refused(
            "The name prefix must be a file name prefix without '/' or control characters.");
    }
    if (plan.chosen.empty()) return Outcome::Refused("No parameter is chosen to vary.");
    for (auto p = plan.chosen.begin(); p != plan.chosen.end(); ++p) {
        const auto same = [&](const ContinuumParameter& q) { return q.row == p->row; };
        // Only the entries before p are searched, so an entry never matches itself and the second
        // of a pair is the one refused.
        if (std::any_of(plan.chosen.begin(), p, same)) {
            return Outcome::Refused(Symbol(p->row) + " is chosen twice");
        }
        if (p->scale != ContinuumScale::Hz && !IsFrequencyParameter(p->row)) {
            return Outcome::Refused(Symbol(p->row) + " is not a frequency: only hz applies to it");
        }
    }
    return Outcome::Done();
}

std::vector<int> OfferedContinuumParameters(const CLarkspurDoc& a, const CLarkspurDoc& b) {
    const std::vector<int> differing = DifferingParameters(a.table, b.table);
    std::vector<int> rows;
    for (int row = 0; row < kParameterCount; ++row) {
        const bool shown = a.currentChannel.parameters[static_cast<std::size_t>(row)].shown;
        // Offered when a shows the row or when its values differ. A row that only b shows, with
        // equal values, is left out.
        if (shown || std::find(differing.begin(), differing.end(), row) != differing.end()) {
            rows.push_back(row);
        }
    }
    return rows;
}

Outcome CheckContinuumEndpoints(const CLarkspurDoc& a, const CLarkspurDoc& b) {
    if (const auto mismatch =
            ContinuumShapeMismatch(a.table.ColumnCount(), a.currentChannel.intervalMs,
                                   b.table.ColumnCount(), b.currentChannel.intervalMs)) {
        return Outcome::Refused(*mismatch);
    }
    return Outcome::Done();
}

Outcome CheckContinuumFolder(const ContinuumPlan& plan, std::span<const std::string> inputs) {
    std::error_code error;
    if (plan.folder.empty() || !fs::is_directory(plan.folder, error)) {
        return Outcome::Refused(plan.folder + " is not an existing folder");
    }
    if (const std::string why = WhyNotWritable(plan.folder); !why.empty()) {
        return Outcome::Refused(plan.folder + " cannot be written: " + why);
    }
    std::vector<std::pair<std::string, FileIdentity>> named;
    for (const std::string& input : inputs) {
        // Empty names are skipped. The identities are taken once here, as they are compared with
        // every output path below.
        if (!input.empty()) named.emplace_back(input, IdentityOf(input));
    }
    for (const std::string& path : ContinuumFilePaths(plan)) {
        const FileIdentity identity = IdentityOf(path);
        for (const auto& [input, inputIdentity] : named) {
            // Compared by identity, not by the text of the path. plan.replace plays no part, so an
            // input is refused as an output even when replacing files is allowed.
            if (identity == inputIdentity) {
                return Outcome::Refused(path + " would overwrite the input " + input);
            }
        }
    }
    return Outcome::Done();
}

std::vector<std::string> ContinuumFilePaths(const ContinuumPlan& plan) {
    // This list must name the same files that WriteContinuum stages, or the checks for inputs and
    // existing files would miss one. With 11 steps and WAVE files it holds 23 paths: the manifest
    // and two per step.
    std::vector<std::string> paths = {InFolder(plan, ContinuumManifestName(plan.prefix))};
    for (int k = 1; k <= plan.steps; ++k) {
        const std::string name = ContinuumStepName(plan.prefix, k, plan.steps);
        paths.push_back(InFolder(plan, name + ".kpf"));
        if (plan.wav) paths.push_back(InFolder(plan, name + ".wav"));
    }
    return paths;
}

std::vector<std::string> ExistingContinuumFiles(const ContinuumPlan& plan) {
    std::vector<std::string> existing;
    for (const std::string& path : ContinuumFilePaths(plan)) {
        std::error_code error;
        // symlink_status does not follow links, so a link whose target is gone still counts as an
        // existing file.
        if (fs::exists(fs::symlink_status(path, error))) existing.push_back(path);
    }
    return existing;
}

std::unique_ptr<CLarkspurDoc> OpenContinuumEndpoint(const std::string& path,
                                                    const std::string& configurationPath) {
    auto doc = configurationPath.empty() ? std::make_unique<CLarkspurDoc>()
                                         : std::make_unique<CLarkspurDoc>(configurationPath);
    // Cleared once the constructor has had the path. PatchConfiguration does nothing while the
    // path is empty, so it writes nothing to that file for an endpoint.
    doc->configurationPath.clear();
    const OpenOutcome outcome = OpenDocumentFile(*doc, path);
    if (outcome == OpenOutcome::NotRecognized) {
        throw FileError(path + ": " + kFileTypeNotRecognized);
    }
    if (outcome == OpenOutcome::Recording) throw FileError(path + ": is a recording, not a table");
    // Opening the file is not enough: the document is returned only if this succeeds too. If it
    // fails without a reason, a general message is used instead.
    const Outcome display = InitialDisplay(*doc);
    if (!display.IsDone()) {
        const std::string& reason = display.message();
        throw FileError(path + ": " + (reason.empty() ? "not a readable parameter file" : reason));
    }
    return doc;
}

ContinuumWritten WriteContinuum(const CLarkspurDoc& a, const CLarkspurDoc& b,
                                const ContinuumPlan& plan, ProgressSink& progress) {
    // An existing file may be replaced only if the plan says so.
    StagedFiles files(plan.replace ? Replacing::Allowed : Replacing::Never);
    const std::vector<StepSummary> summaries = MakeSteps(a, b, plan, files, progress);
    files.Stage(InFolder(plan, ContinuumManifestName(plan.prefix)), Manifest(plan, summaries));
    // Reached only when the steps and the manifest have all been staged; a failure in any step
    // leaves the function before this.
    files.Commit();
    // In step order, whichever threads made the steps: the first step's value is told.
    ClampLog clamps;
    for (const StepSummary& summary : summaries) clamps.NoteAll(summary.clamps);
    return {plan.steps, plan.wav ? plan.steps : 0, clamps.TakeNew()};
}

}  // namespace larkspur
