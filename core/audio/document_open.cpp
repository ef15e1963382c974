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
    }
    switch (AcceptParameterFile(doc, ReadWholeFile(path))) {
        case ParameterFileCheck::Accepted:
            SetDocumentPath(doc, path);
            return OpenOutcome::ParameterFile;
        case ParameterFileCheck::TooShort:
            return OpenOutcome::Abandoned;
        case ParameterFileCheck::NotParameter:
            break;
    }
    doc.ui().Message(kFileTypeNotRecognized);
    return OpenOutcome::NotRecognized;
}

}  // namespace larkspur
