#include "audio/document_open.h"

#include <filesystem>

#include "audio/recording_reader.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/whole_file.h"

namespace larkspur {

namespace {

// The document takes the file's path, and its file name as the title.
void SetDocumentPath(CLarkspurDoc& doc, const std::string& path) {
    doc.pathName = path;
    doc.title = std::filesystem::path(path).filename().string();
}

}  // namespace

OpenOutcome OpenDocumentFile(CLarkspurDoc& doc, const std::string& path) {
    std::string bytes = ReadWholeFile(path);
    if (ReadRecording(doc, FileBytes(bytes))) {
        SetDocumentPath(doc, path);
        return OpenOutcome::Recording;
    }
    // A WAVE file is never taken for a parameter file: say why it cannot be read.
    if (const auto reason = UnreadableWaveReason(FileBytes(bytes))) {
        doc.ui().Message(*reason);
        return OpenOutcome::NotRecognized;
    }
    switch (AcceptParameterFile(doc, std::move(bytes))) {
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
