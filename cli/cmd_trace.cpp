// larkspur-cli trace IN.wav -o OUT.kpf [--width W --height H] [--copy]
//   [--pitch-method cepstral|autocorrelation]: open a recording as a document, trace its
// formants, F0 and formant amplitudes as the tracing pane's "Enter All Data" does for a pane of
// the given size (with --copy as its "Copy Synthesis" does, which adds the source amplitudes),
// and write the table.
#include "cmd_trace.h"

#include <optional>
#include <thread>

#include "analysis/tracing.h"
#include "analysis/worker_pool.h"
#include "clamp_report.h"
#include "editing/traced_tracks.h"
#include "frontend/arg_reader.h"
#include "frontend/batch_document.h"
#include "frontend/command_errors.h"
#include "frontend/document_factory.h"
#include "frontend/file_plan.h"
#include "frontend/pitch_method_option.h"

namespace larkspur::cli {

int RunTrace(const Args& arguments) {
    Args args = arguments;
    const auto config = TakeConfigOption(args);
    const std::string output = TakeOption(args, "-o");
    const int width = ParsePositive(TakeOption(args, "--width", "1200"), "--width");
    const int height = ParsePositive(TakeOption(args, "--height", "700"), "--height");
    const bool copy = TakeFlag(args, "--copy");
    const std::optional<int> pitchMethod = TakePitchMethodOption(args);
    RejectUnknownOptions(args);
    if (args.size() != 1 || output.empty()) {
        throw UsageError(
            "usage: trace IN.wav -o OUT.kpf [--width W --height H] [--copy] "
            "[--pitch-method cepstral|autocorrelation] [--config FILE]");
    }
    if (width >= kMaximumTraceWidth) {
        throw UsageError("--width must be below " + std::to_string(kMaximumTraceWidth));
    }
    if (static_cast<long long>(width) * height > 25'000'000) {
        throw UsageError("--width x --height must be at most 25000000");
    }
    const std::string& input = args[0];
    FilePlan().Read(input).ReadConfiguration(config ? &*config : nullptr).Write(output).Check();

    BatchDocument batch = OpenDocument(input, config);
    CLarkspurDoc& doc = *batch.doc;
    ApplyPitchMethod(pitchMethod, doc.settings);
    if (!doc.audioLoaded) throw InputError(input, "is not a WAVE recording");
    if (doc.table.ColumnCount() == 0) {
        throw InputError(input, "is too short to trace (a table needs at least 10 ms)");
    }

    // The analyses (and the copy's own pitch track) share one set of threads, besides this one.
    WorkerPool workers(static_cast<int>(std::thread::hardware_concurrency()) - 1);
    TracingAnalysis analysis;
    if (!SetUpTracing(doc, width, height, analysis, 0, &workers)) {
        throw UsageError("--height " + std::to_string(height) + " leaves no room for the bands");
    }
    // Without a spectrogram every formant would be traced as its lowest value: refuse instead.
    if (!analysis.spectrogram.ready) {
        throw InputError(input, "no spectrogram can be computed with these options");
    }
    TrackSlots slots;
    slots.Reset(doc.table.ColumnCount());
    LoadSlotsFromTable(doc.table, slots);
    const EnterAllDataOutcome outcome =
        copy ? CopySynthesis(doc, analysis, slots) : EnterAllData(doc, analysis, slots);
    if (outcome == EnterAllDataOutcome::FormantTrackingOff) {
        throw InputError(config ? *config : input, kFormantTrackingOffMessage);
    }
    ReportClamps(input, doc);
    ReportSaveNotes(output, SaveTable(doc, output, doc.saveAllParameters));
    return 0;
}

}  // namespace larkspur::cli
