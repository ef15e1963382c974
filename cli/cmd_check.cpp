// larkspur-cli check IN.kpf [--tsv OUT.tsv] [--max-error PCT]: synthesize a table, measure the
// result's F0 and F1-F3 with the program's own pitch and formant tracking, and report how far
// the measurement lies from what the table asks for in its voiced columns.
#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>

#include "analysis/stimulus_check.h"
#include "arg_reader.h"
#include "batch_document.h"
#include "cli_errors.h"
#include "cmd_check.h"
#include "document_factory.h"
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

TsvText ColumnTable(const StimulusCheck& check) {
    std::string header = "column\ttime_ms\tvoiced";
    for (const char* track : kCheckedTracks) {
        header += std::string("\t") + track + "_table\t" + track + "_measured";
    }
    TsvText text(header);
    for (const CheckedColumn& column : check.columns) {
        text.Add(column.column).Add(column.timeMs).Add(column.voiced ? 1 : 0);
        for (std::size_t k = 0; k < kCheckedTracks.size(); ++k) {
            text.Add(column.asked[k]).AddFixed(column.measured[k], 1);
        }
        text.EndLine();
    }
    return text;
}

std::string SummaryLine(const char* track, const TrackErrorSummary& summary) {
    std::ostringstream line;
    line.setf(std::ios::fixed);
    line.precision(1);
    line << track << ": ";
    if (summary.compared == 0) {
        line << "nothing measured in the voiced columns";
        return line.str();
    }
    line << "median error " << summary.medianErrorHz << " Hz (" << summary.medianErrorPercent
         << " %) over " << summary.compared
         << " voiced columns; over 10 %: " << summary.columnsOverTenPercent.size();
    const std::size_t listed = std::min<std::size_t>(summary.columnsOverTenPercent.size(), 20);
    for (std::size_t i = 0; i < listed; ++i) {
        line << (i == 0 ? " (columns " : ", ") << summary.columnsOverTenPercent[i];
    }
    if (listed > 0) line << (listed < summary.columnsOverTenPercent.size() ? ", ...)" : ")");
    return line.str();
}

}  // namespace

int RunCheck(const Args& arguments) {
    Args args = arguments;
    const auto config = TakeConfigOption(args);
    const std::string tsvPath = TakeOption(args, "--tsv");
    const std::string maxErrorText = TakeOption(args, "--max-error");
    RejectUnknownOptions(args);
    if (args.size() != 1) {
        throw UsageError("usage: check IN.kpf [--tsv OUT.tsv] [--max-error PCT] [--config FILE]");
    }
    const std::string& input = args[0];
    const bool limited = !maxErrorText.empty();
    const double maxError = limited ? ParseMaxError(maxErrorText) : 0;

    BatchDocument batch = OpenDocument(input, config);
    CLarkspurDoc& doc = *batch.doc;
    if (doc.audioLoaded != 0) throw InputError(input, "is a recording, not a table");
    SynthesizeTable(doc, input);
    const StimulusCheck check = CheckStimulus(doc);
    if (!tsvPath.empty()) ColumnTable(check).Save(tsvPath);

    if (check.voicedColumns == 0) {
        std::cout << input << ": no voiced columns (av above 10)\n";
        return 0;
    }
    std::cout << input << ": " << check.voicedColumns << " voiced columns of "
              << check.columns.size() << "\n";
    bool over = false;
    for (std::size_t k = 0; k < kCheckedTracks.size(); ++k) {
        std::cout << SummaryLine(kCheckedTracks[k], check.tracks[k]) << "\n";
        over =
            over || (check.tracks[k].compared > 0 && check.tracks[k].medianErrorPercent > maxError);
    }
    return limited && over ? 1 : 0;
}

}  // namespace larkspur::cli
