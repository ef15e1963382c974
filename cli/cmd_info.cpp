// larkspur-cli info FILE: what a parameter file, recording or TextGrid holds, as key: value lines.
#include "cmd_info.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "analysis/stimulus_check.h"
#include "audio/byte_source.h"
#include "audio/recording_reader.h"
#include "audio/wave_file.h"
#include "clamp_report.h"
#include "document/number_text.h"
#include "document/split_string.h"
#include "document/table_format.h"
#include "document/textgrid_reader.h"
#include "document/tsv_text.h"
#include "document/whole_file.h"
#include "frontend/arg_reader.h"
#include "frontend/batch_document.h"
#include "frontend/command_errors.h"
#include "frontend/document_factory.h"
#include "frontend/file_plan.h"
#include "synthesis/parameter_set.h"
#include "textgrid_info.h"

namespace larkspur::cli {

namespace {

// The version is the tenth tab-separated value of the second line, so that line must split into at
// least ten values before values[9] may be read. Text with fewer lines or fewer values gives 0
// instead of an error, and the info listing then shows "version: 0".
int ParameterFileVersion(const std::string& text) {
    const auto lines = SplitString(text, "\r\n");
    if (lines.size() < 2) return 0;
    const auto values = SplitString(lines[1], "\t");
    return values.size() >= 10 ? ReadIntPrefix(values[9]) : 0;
}

// Numbers in full: whole values without a fraction, others with every digit they need.
std::string Number(double value) {
    // Seventeen significant digits are enough to read back any double exactly, at the price of
    // texts such as 0.10000000000000001 for 0.1. A whole value such as 1200.0 has its text
    // replaced by the integer form, 1200.
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    if (value == static_cast<double>(static_cast<long long>(value)) && std::abs(value) < 1e18) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    }
    return text;
}

// An empty list becomes the word "none", so that a key never stands without a value.
std::string ListOrNone(const std::vector<std::string>& items) {
    if (items.empty()) return "none";
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
    return text;
}

// The voice-quality rows (ss ... db1) the table shows, by symbol.
std::string ShownVoiceQualityRows(const CChannels& ch) {
    std::vector<std::string> symbols;
    for (int row = kClassicParameterCount; row < kParameterCount; ++row) {
        const ParameterInfo& record = ch.parameters[static_cast<std::size_t>(row)];
        if (record.shown) symbols.push_back(record.symbol);
    }
    return ListOrNone(symbols);
}

// The voice-quality rows that differ from their defaults somewhere, each as SYM=VALUE, or
// SYM=LOW..HIGH where the value changes over the table.
std::string SetVoiceQualityRows(const CLarkspurDoc& doc) {
    std::vector<std::string> entries;
    for (const int row : VoiceQualityRowsInUse(doc)) {
        // Column 0 seeds both bounds, so the scan can start at column 1. A row that runs from 0 up
        // to 40 and back ends as SYM=0..40, while a constant row keeps low equal to high and gets
        // the single value.
        double low = doc.table.GetCellValue(0, row);
        double high = low;
        for (int c = 1; c < doc.table.ColumnCount(); ++c) {
            low = std::min(low, doc.table.GetCellValue(c, row));
            high = std::max(high, doc.table.GetCellValue(c, row));
        }
        std::string entry = doc.currentChannel.parameters[static_cast<std::size_t>(row)].symbol +
                            "=" + ShortestNumberText(low);
        if (high != low) entry += ".." + ShortestNumberText(high);
        entries.push_back(entry);
    }
    return ListOrNone(entries);
}

// A .kpf file's lines start with its format and version; a table of another format gives its
// format's name alone.
void PrintParameterFileInfo(const CLarkspurDoc& doc, const std::string& text,
                            const std::string& path) {
    const CChannels& ch = doc.currentChannel;
    // No foreign format means the text is a .kpf table, and only then is there a version to look
    // for in it.
    if (const auto foreign = ForeignFormatOfFile(path, text)) {
        std::cout << "format: " << TableFormatName(*foreign) << "\n";
    } else {
        std::cout << "format: kpf\n"
                  << "version: " << ParameterFileVersion(text) << "\n";
    }
    std::cout << "length_ms: " << Number(ch.fileLengthMs) << "\n"
              << "interval_ms: " << ch.intervalMs << "\n"
              << "columns: " << ch.columnCount << "\n"
              << "sample_rate: " << Number(ch.sampleRate) << "\n"
              << "method: " << (ch.cascadeParallel ? "cascade-parallel" : "parallel") << "\n"
              << "shown: " << ch.rowCount << "\n"
              << "anchors: " << doc.table.CountAnchors() << "\n"
              << "all_parameters: " << (doc.saveAllParameters ? 1 : 0) << "\n"
              << "voice_quality_shown: " << ShownVoiceQualityRows(ch) << "\n"
              << "voice_quality_set: " << SetVoiceQualityRows(doc) << "\n";
}

// An empty result is not a failure: RunInfo takes it to mean that the file is no recording and
// goes on to open it as a table. Failures to open or read become InputError, which carries the
// path and which RunCli prints without the command's name and turns into exit code 1.
std::optional<SoundFileFormat> DescribeSoundFileAt(const std::string& path) {
    try {
        return DescribeSoundFileHeaders(FileSource(path));
    } catch (const FileOpenError& e) {
        throw InputError(path, "cannot open: " + e.reason());
    } catch (const FileError& e) {
        throw InputError(path, e.what());
    }
}

}  // namespace

void PrintRecordingInfo(const SoundFileFormat& format) {
    // The factor 1000.0 keeps the division in floating point; the fraction is dropped only when
    // printing. 1000 frames at 44100 Hz come to 22.67 ms and print as 22.
    const double durationMs = 1000.0 * static_cast<double>(format.frames) / format.sampleRate;
    std::cout << "format: " << format.shortName << "\n"
              << "container: " << format.container << "\n"
              << "encoding: " << format.encoding << "\n"
              << "sample_rate: " << format.sampleRate << "\n"
              << "channels: " << format.channels << "\n"
              << "bits: " << (format.bits > 0 ? std::to_string(format.bits) : "none") << "\n"
              << "samples: " << format.frames << "\n"
              << "duration_ms: " << static_cast<long long>(durationMs) << "\n";
}

int RunInfo(const Args& arguments) {
    // The options are taken out of a copy, because the caller's list is const. Whatever is left
    // once they are gone must be exactly the one file name.
    Args args = arguments;
    const auto config = TakeConfigOption(args);
    RejectUnknownOptions(args);
    if (args.size() != 1) throw UsageError("usage: info FILE");
    const std::string& path = args[0];
    // The plan is checked before the first file is opened. A null pointer stands for a run without
    // --config.
    FilePlan().Read(path).ReadConfiguration(config ? &*config : nullptr).Check();
    // The extension alone decides this case, before the contents are looked at.
    if (HasTextGridExtension(path)) {
        PrintTextGridInfo(path);
        return 0;
    }
    // A recording is described from its headers: any valid one, however long, without reading
    // its samples or fitting a table to it.
    if (const std::optional<SoundFileFormat> format = DescribeSoundFileAt(path)) {
        // Notices go to stderr, which leaves stdout with nothing but the key: value lines.
        for (const std::string& notice : RecordingNotices(*format)) {
            std::cerr << path << ": " << notice << "\n";
        }
        PrintRecordingInfo(*format);
        return 0;
    }
    // Reached only when the headers describe no sound file, so the path is opened as a table, with
    // the --config file if one was given.
    BatchDocument batch = OpenDocument(path, config);
    ReportClamps(path, *batch.doc);
    // The text is read once more beside the opened document, because the format and version lines
    // are found from the file's own text.
    PrintParameterFileInfo(*batch.doc, ReadWholeFile(path), path);
    return 0;
}

}  // namespace larkspur::cli
