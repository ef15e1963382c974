#include "audio/document_open.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "audio/byte_source.h"
#include "audio/recording_reader.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/table_format.h"
#include "document/table_import.h"
#include "document/whole_file.h"

namespace larkspur {

namespace {

// The first ten lines of a parameter file (eight short lines of numbers, then anchors or the
// parameter names) take a few kilobytes: a file whose first ten lines do not fit in this many
// bytes is no parameter file.
constexpr std::size_t kParameterHeadBytes = std::size_t{1} << 20;

// Whether the file may be a parameter file, judged from its first ten lines, so that a large
// file of another kind is declined without being read whole. The acceptance test looks at
// nothing else; a file that fits in the head is left to it.
bool MayBeParameterFile(const ByteSource& file) {
    const std::vector<std::uint8_t> head = LeadingBytes(file, kParameterHeadBytes);
    if (head.size() == file.Size()) return true;
    const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
    std::size_t end = 0;
    for (int line = 0; line < 10; ++line) {
        end = text.find("\r\n", end);
        if (end == std::string_view::npos) return false;
        end += 2;
    }
    return IsParameterText(text.substr(0, end));
}

// A table of another program's format is judged from its first lines (or its name); this many
// bytes hold them.
constexpr std::size_t kForeignHeadBytes = 4096;

std::optional<TableFormat> ForeignFormatOfHead(const ByteSource& file, const std::string& path) {
    const std::vector<std::uint8_t> head = LeadingBytes(file, kForeignHeadBytes);
    const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
    return ForeignFormatOfFile(path, text);
}

// The document takes the file's path, and its file name as the title.
void SetDocumentPath(CLarkspurDoc& doc, const std::string& path) {
    doc.pathName = path;
    doc.title = std::filesystem::path(path).filename().string();
}

}  // namespace

OpenOutcome OpenDocumentFile(CLarkspurDoc& doc, const std::string& path) {
    std::optional<TableFormat> foreign;
    {
        // A recording is judged by its headers and only then read, a block at a time.
        const FileSource file(path);
        if (ReadRecording(doc, file)) {
            SetDocumentPath(doc, path);
            return OpenOutcome::Recording;
        }
        // A WAVE file is never taken for a parameter file: say why it cannot be read.
        if (const auto reason = UnreadableWaveReason(file)) {
            doc.ui().Message(*reason);
            return OpenOutcome::NotRecognized;
        }
        foreign = ForeignFormatOfHead(file, path);
        if (!foreign && !MayBeParameterFile(file)) {
            doc.ui().Message(kFileTypeNotRecognized);
            return OpenOutcome::NotRecognized;
        }
    }
    if (foreign) {
        try {
            ImportForeignTable(doc, *foreign, ReadWholeFile(path));
        } catch (const TableFormatError& e) {
            throw FileError(e.what());
        }
        SetDocumentPath(doc, path);
        return OpenOutcome::ParameterFile;
    }
    switch (AcceptParameterFile(doc, ReadWholeFile(path))) {
        case ParameterFileCheck::Accepted:
            SetDocumentPath(doc, path);
            return OpenOutcome::ParameterFile;
        case ParameterFileCheck::TooShort:  // too short to be either
        case ParameterFileCheck::NotParameter:
            break;
    }
    doc.ui().Message(kFileTypeNotRecognized);
    return OpenOutcome::NotRecognized;
}

}  // namespace larkspur
