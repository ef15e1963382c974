// larkspur-cli check IN.kpf [--tsv OUT.tsv] [--max-error PCT]: synthesize a table, measure the
// result's F0 and F1-F3 with the program's own pitch and formant tracking, and report how far
// the measurement lies from what the table asks for in its voiced columns.
#include "cmd_check.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <thread>

#include "analysis/stimulus_check.h"
#include "analysis/stimulus_check_report.h"
#include "analysis/worker_pool.h"
#include "clamp_report.h"
#include "frontend/arg_reader.h"
#include "frontend/batch_document.h"
#include "frontend/command_errors.h"
#include "frontend/document_factory.h"
#include "frontend/exact_pitch_option.h"
#include "frontend/file_plan.h"
#include "tsv_writer.h"

namespace larkspur::cli {

namespace {

double ParseMaxError(const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value) || value < 0) {
        throw UsageError("--max-error needs a percentage of 0 or more, not '" + text + "'");
    }
    return value;
}

}  // namespace

int RunCheck(const Args& arguments) {
    Args args = arguments;
    const auto config = TakeConfigOption(args);
    const std::string tsvPath = TakeOption(args, "--tsv");
    const std::string maxErrorText = TakeOption(args, "--max-error");
    const bool exactPitch = TakeExactPitchOption(args);
    RejectUnknownOptions(args);
    if (args.size() != 1) {
        throw UsageError(
            "usage: check IN.kpf [--tsv OUT.tsv] [--max-error PCT] [--exact-pitch] [--config "
            "FILE]");
    }
    const std::string& input = args[0];
    const bool limited = !maxErrorText.empty();
    const double maxError = limited ? ParseMaxError(maxErrorText) : 0;
    FilePlan files;
    files.Read(input).ReadConfiguration(config ? &*config : nullptr);
    if (!tsvPath.empty()) files.Write(tsvPath);
    files.Check();

    BatchDocument batch = OpenDocument(input, config);
    CLarkspurDoc& doc = *batch.doc;
    ReportClamps(input, doc);
    if (doc.audioLoaded) throw InputError(input, "is a recording, not a table");
    ApplyExactPitch(exactPitch, doc.settings);
    SynthesizeTable(doc, input);
    // The pitch track and the spectrogram share one set of threads, besides this one.
    WorkerPool workers(static_cast<int>(std::thread::hardware_concurrency()) - 1);
    const StimulusCheck check = CheckStimulus(doc, 0, nullptr, &workers);
    if (!tsvPath.empty()) SaveTsv(tsvPath, CheckTableTsv(check));

    if (check.voicedColumns == 0) {
        std::cout << input << ": " << kNoVoicedColumnsText << "\n";
        return 0;
    }
    std::cout << input << ": " << CheckVoicedColumnsText(check) << "\n";
    bool over = false;
    for (std::size_t k = 0; k < kCheckedTracks.size(); ++k) {
        std::cout << CheckSummaryLine(k, check.tracks[k]) << "\n";
        over =
            over || (check.tracks[k].compared > 0 && check.tracks[k].medianErrorPercent > maxError);
    }
    for (std::size_t i = 0; i < check.voiceQualityRows.size(); ++i)
        std::cout << CheckVoiceQualityLine(i, check) << "\n";
    return limited && over ? 1 : 0;
}

}  // namespace larkspur::cli
