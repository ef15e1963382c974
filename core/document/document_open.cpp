/*
 * Opens a file by trying its bytes as audio first and as a parameter file second, storing the path
 * only when one of them accepts.
 */
#include "document/document_open.h"

#include "audio/wave_file.h"
#include "document/file_utils.h"
#include "document/larkspur_doc.h"
#include "document/parameter_file.h"

namespace larkspur {

OpenOutcome OpenDocumentFile(CLarkspurDoc& doc, const std::string& path) {
    std::string bytes = ReadWholeFile(path);
    if (ReadAudioFile(doc, FileBytes(bytes))) {
        doc.pathName = path;
        return OpenOutcome::Recording;
    }
    // The bytes are moved away here, so the audio attempt has to come first.
    switch (AcceptParameterFile(doc, std::move(bytes))) {
        case ParameterFileCheck::Accepted:
            doc.pathName = path;
            return OpenOutcome::ParameterFile;
        case ParameterFileCheck::TooShort:
            // Ends without a message, unlike the unrecognized case.
            return OpenOutcome::Abandoned;
        case ParameterFileCheck::NotParameter:
            break;
    }
    doc.ui().Message(kFileTypeNotRecognized);
    return OpenOutcome::NotRecognized;
}

}  // namespace larkspur
