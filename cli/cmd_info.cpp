// larkspur-cli info FILE: what a parameter file, recording or TextGrid holds, as key: value lines.
#include "cmd_info.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>

#include "audio/byte_source.h"
#include "audio/recording_reader.h"
#include "audio/wave_file.h"
#include "clamp_report.h"
#include "document/number_text.h"
#include "document/split_string.h"
#include "document/table_format.h"
#include "document/textgrid_reader.h"
#include "document/whole_file.h"
#include "frontend/arg_reader.h"
#include "frontend/batch_document.h"
#include "frontend/command_errors.h"
#include "frontend/document_factory.h"
#include "frontend/file_plan.h"
#include "textgrid_info.h"

namespace larkspur::cli {

namespace {

int ParameterFileVersion(const std::string& text) {
    const auto lines = SplitString(text, "\r\n");
    if (lines.size() < 2) return 0;
    const auto values = SplitString(lines[1], "\t");
    return values.size() >= 10 ? ReadIntPrefix(values[9]) : 0;
}

// Numbers in full: whole values without a fraction, others with every digit they need.
std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    if (value == static_cast<double>(static_cast<long long>(value)) && std::abs(value) < 1e18) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    }
    return text;
}

// A .kpf file's lines start with its format and version; a table of another format gives its
// format's name alone.
void PrintParameterFileInfo(const CLarkspurDoc& doc, const std::string& text,
                            const std::string& path) {
    const CChannels& ch = doc.currentChannel;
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
              << "all_parameters: " << (doc.saveAllParameters ? 1 : 0) << "\n";
}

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
    Args args = arguments;
    const auto config = TakeConfigOption(args);
    RejectUnknownOptions(args);
    if (args.size() != 1) throw UsageError("usage: info FILE");
    const std::string& path = args[0];
    FilePlan().Read(path).ReadConfiguration(config ? &*config : nullptr).Check();
    if (HasTextGridExtension(path)) {
        PrintTextGridInfo(path);
        return 0;
    }
    // A recording is described from its headers: any valid one, however long, without reading
    // its samples or fitting a table to it.
    if (const std::optional<SoundFileFormat> format = DescribeSoundFileAt(path)) {
        for (const std::string& notice : RecordingNotices(*format)) {
            std::cerr << path << ": " << notice << "\n";
        }
        PrintRecordingInfo(*format);
        return 0;
    }
    BatchDocument batch = OpenDocument(path, config);
    ReportClamps(path, *batch.doc);
    PrintParameterFileInfo(*batch.doc, ReadWholeFile(path), path);
    return 0;
}

}  // namespace larkspur::cli
