#include "batch_document.h"

#include <iostream>
#include <stdexcept>

#include "audio/document_open.h"
#include "audio/wave_file.h"
#include "cli_errors.h"
#include "document/parameter_file.h"
#include "document/synthesis_run.h"
#include "document/table_format.h"
#include "document/whole_file.h"
#include "document_factory.h"
#include "editing/table_build.h"
#include "synthesis/klatt_engine.h"

namespace larkspur::cli {

namespace {

BatchDocument MakeBatchDocument(const std::optional<std::string>& configPath) {
    BatchDocument batch;
    batch.ui = std::make_unique<BatchInteraction>();
    batch.doc = MakeDocument(configPath);
    // The document gets a bare pointer. It stays valid when the batch is returned or moved,
    // because the interaction is on the heap and only its unique_ptr moves.
    batch.doc->SetUserInteraction(batch.ui.get());
    return batch;
}

}  // namespace

BatchDocument NewDocument(const std::optional<std::string>& configPath) {
    BatchDocument batch = MakeBatchDocument(configPath);
    // A document with no file text builds the default table, which cannot be refused.
    const Outcome display = InitialDisplay(*batch.doc);
    if (!display) throw std::logic_error("a new table was refused: " + display.message());
    return batch;
}

BatchDocument OpenDocument(const std::string& path, const std::optional<std::string>& configPath,
                           std::vector<std::string>* notices) {
    BatchDocument batch = MakeBatchDocument(configPath);
    CLarkspurDoc& doc = *batch.doc;
    OpenOutcome outcome;
    try {
        outcome = OpenDocumentFile(doc, path);
    } catch (const FileOpenError& e) {
        throw InputError(path, "cannot open: " + e.reason());
    } catch (const FileError& e) {
        throw InputError(path, e.what());
    }
    for (std::string& notice : batch.ui->TakeNotices()) {
        if (notices) {
            notices->push_back(std::move(notice));
        } else {
            std::cerr << path << ": " << notice << "\n";
        }
    }
    if (outcome == OpenOutcome::NotRecognized) throw InputError(path, kFileTypeNotRecognized);
    // The reader's refusal says why; one it gives up without a message gets these words.
    const Outcome display = InitialDisplay(doc);
    if (!display.IsDone()) {
        const std::string& reason = display.message();
        throw InputError(path, reason.empty() ? "not a readable parameter file" : reason);
    }
    return batch;
}

std::vector<std::string> SaveTable(CLarkspurDoc& doc, const std::string& path, bool allParameters) {
    try {
        return SaveTableFile(doc, path, allParameters);
    } catch (const FileOpenError& e) {
        throw InputError(path, "cannot write: " + e.reason());
    } catch (const FileError& e) {
        throw InputError(path, e.what());
    }
}

void ReportSaveNotes(const std::string& path, const std::vector<std::string>& notes) {
    for (const std::string& note : notes) std::cerr << path << ": " << note << "\n";
}

void SynthesizeTable(CLarkspurDoc& doc, const std::string& name) {
    CKlattEngine engine;
    doc.currentChannel.tableChanged = false;
    try {
        RunSynthesis(doc, engine);
    } catch (const std::exception& e) {
        // Any standard exception ends up here, and name need not be a file that was read: the
        // caller picks the one to blame.
        throw InputError(name, e.what());
    }
}

void SaveCurrentAsWave(CLarkspurDoc& doc, const std::string& path) {
    try {
        SaveAsAudio(doc, path);
    } catch (const FileOpenError& e) {
        throw InputError(path, "cannot write: " + e.reason());
    } catch (const FileError& e) {
        throw InputError(path, e.what());
    }
}

}  // namespace larkspur::cli
