#include "batch_document.h"

#include <iostream>

#include "audio/wave_file.h"
#include "cli_errors.h"
#include "document/document_open.h"
#include "document/file_utils.h"
#include "document/parameter_file.h"
#include "document_factory.h"
#include "editing/table_build.h"
#include "synthesis/klatt_engine.h"
#include "synthesis/synthesis_run.h"

namespace larkspur::cli {

void BatchInteraction::Message(const std::string& text) {
    last_ = text;
}

bool BatchInteraction::AskYesNo(const std::string& text) {
    // Batch jobs answer questions with Yes, as a user going ahead with the command would.
    last_ = text;
    return true;
}

void BatchInteraction::Notice(const std::string& text) {
    notices_.push_back(text);
}

namespace {

BatchDocument MakeBatchDocument(const std::optional<std::string>& configPath) {
    BatchDocument batch;
    batch.ui = std::make_unique<BatchInteraction>();
    batch.doc = MakeDocument(configPath);
    batch.doc->SetUserInteraction(batch.ui.get());
    return batch;
}

}  // namespace

BatchDocument NewDocument(const std::optional<std::string>& configPath) {
    BatchDocument batch = MakeBatchDocument(configPath);
    InitialDisplay(*batch.doc);
    return batch;
}

BatchDocument OpenDocument(const std::string& path, const std::optional<std::string>& configPath) {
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
    for (const std::string& notice : batch.ui->TakeNotices()) {
        std::cerr << path << ": " << notice << "\n";
    }
    if (outcome == OpenOutcome::Abandoned) throw InputError(path, "file too short");
    if (!Opened(outcome)) throw InputError(path, batch.ui->LastMessage());
    if (!InitialDisplay(doc)) {
        const std::string reason = batch.ui->LastMessage();
        throw InputError(path, reason.empty() ? "not a readable parameter file" : reason);
    }
    return batch;
}

void SaveTable(CLarkspurDoc& doc, const std::string& path, bool allParameters) {
    try {
        SaveParameterFile(doc, path, allParameters);
    } catch (const FileOpenError& e) {
        throw InputError(path, "cannot write: " + e.reason());
    } catch (const FileError& e) {
        throw InputError(path, e.what());
    }
}

void SynthesizeTable(CLarkspurDoc& doc, const std::string& name) {
    CKlattEngine engine;
    doc.currentChannel.tableChanged = 0;
    try {
        RunSynthesis(doc, engine);
    } catch (const std::exception& e) {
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
