/*
 * Carries a command without a window from a file name to synthesized and saved sound. A document
 * is made with its interaction attached and the file is opened into it; then its table is built
 * or, for a parameter file that is only synthesized, its text is read into frames. Synthesis uses
 * the frames when there are some and the table otherwise, and saving or staging a wave comes after
 * it. File and synthesis failures become InputError with the name put in front; the functions for
 * several tables or staged files return them by index instead of throwing.
 */
#include "frontend/batch_document.h"

#include <iostream>
#include <stdexcept>

#include "audio/document_open.h"
#include "audio/wave_file.h"
#include "document/parameter_file.h"
#include "document/synthesis_run.h"
#include "document/table_format.h"
#include "document/whole_file.h"
#include "editing/table_build.h"
#include "frontend/command_errors.h"
#include "frontend/document_factory.h"
#include "synthesis/klatt_engine.h"

namespace larkspur::frontend {

namespace {

BatchDocument MakeBatchDocument(const std::optional<std::string>& configPath) {
    BatchDocument batch;
    batch.ui = std::make_unique<BatchInteraction>();
    batch.doc = MakeDocument(configPath);
    // The document gets a plain pointer, which stays good when the batch is moved because the
    // interaction lives on the heap. BatchDocument declares ui before doc, so the document is
    // destroyed first and never outlives it.
    batch.doc->SetUserInteraction(batch.ui.get());
    return batch;
}

}  // namespace

BatchDocument NewDocument(const std::optional<std::string>& configPath, UndoSnapshot snapshot) {
    BatchDocument batch = MakeBatchDocument(configPath);
    // A document with no file text builds the default table, which cannot be refused.
    const Outcome display = InitialDisplay(*batch.doc, snapshot);
    // No input file is involved here, so a refusal is a broken assumption of the program and is
    // not raised as the InputError that stands for bad input.
    if (!display) throw std::logic_error("a new table was refused: " + display.message());
    return batch;
}

namespace {

// Opens the file into the batch document's new document and passes on its notices; raises
// InputError when it is not opened.
void OpenInto(BatchDocument& batch, const std::string& path, std::vector<std::string>* notices) {
    CLarkspurDoc& doc = *batch.doc;
    OpenOutcome outcome;
    try {
        outcome = OpenDocumentFile(doc, path);
    } catch (const FileOpenError& e) {
        throw InputError(path, "cannot open: " + e.reason());
    } catch (const FileError& e) {
        // The message is passed on whole: InputError drops a leading "path: " from it, so the path
        // is not said twice.
        throw InputError(path, e.what());
    }
    // Passed on before the outcome is looked at, so notices are reported even for a file whose
    // type is not recognized.
    for (std::string& notice : batch.ui->TakeNotices()) {
        if (notices) {
            notices->push_back(std::move(notice));
        } else {
            std::cerr << path << ": " << notice << "\n";
        }
    }
    if (outcome == OpenOutcome::NotRecognized) throw InputError(path, kFileTypeNotRecognized);
}

// The reader's refusal says why; one it gives up without a message gets these words.
void ThrowUnlessRead(const Outcome& read, const std::string& path) {
    if (read.IsDone()) return;
    const std::string& reason = read.message();
    throw InputError(path, reason.empty() ? "not a readable parameter file" : reason);
}

}  // namespace

BatchDocument OpenDocument(const std::string& path, const std::optional<std::string>& configPath,
                           UndoSnapshot snapshot, std::vector<std::string>* notices) {
    BatchDocument batch = MakeBatchDocument(configPath);
    OpenInto(batch, path, notices);
    // Comes after OpenInto, so the notices of opening are already out if the table is refused
    // here.
    ThrowUnlessRead(InitialDisplay(*batch.doc, snapshot), path);
    return batch;
}

BatchDocument OpenForSynthesis(const std::string& path,
                               const std::optional<std::string>& configPath) {
    BatchDocument batch = MakeBatchDocument(configPath);
    OpenInto(batch, path, nullptr);
    CLarkspurDoc& doc = *batch.doc;
    // Opening leaves text in fileText only when there are parameters still to be read from it;
    // empty text means there is nothing to parse into frames.
    if (doc.fileText.empty()) {
        // A recording or another program's table: its table is built as usual.
        ThrowUnlessRead(InitialDisplay(doc, UndoSnapshot::Skipped), path);
        return batch;
    }
    const std::string text = std::move(doc.fileText);
    // A moved-from string may still hold characters, so it is cleared to make sure the document no
    // longer carries the text.
    doc.fileText.clear();
    ParameterFrames frames;
    // A refusal throws before batch.frames is set, so a batch that is returned from here has
    // complete frames.
    ThrowUnlessRead(ReadParameterFrames(doc, text, frames), path);
    batch.frames = std::move(frames);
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

namespace {

// frames null: from the document's table.
void SynthesizeOne(CLarkspurDoc& doc, const ParameterFrames* frames, const std::string& name) {
    CKlattEngine engine;
    // Cleared before the run, as SynthesizeTables does for each document of a batch, so both paths
    // start from the same state.
    doc.currentChannel.tableChanged = false;
    try {
        if (frames) {
            RunSynthesis(doc, *frames, engine, PreviousResult::NotKept);
        } else {
            RunSynthesis(doc, engine, PreviousResult::NotKept);
        }
    } catch (const std::exception& e) {
        throw InputError(name, e.what());
    }
}

}  // namespace

void SynthesizeTable(CLarkspurDoc& doc, const std::string& name) {
    SynthesizeOne(doc, nullptr, name);
}

void SynthesizeTable(BatchDocument& batch, const std::string& name) {
    SynthesizeOne(*batch.doc, batch.Frames(), name);
}

std::vector<std::exception_ptr> SynthesizeTables(std::span<CLarkspurDoc* const> docs,
                                                 std::span<const std::string> names) {
    // One null for each document sends every one of them to its own table in the overload below.
    const std::vector<const ParameterFrames*> fromTables(docs.size(), nullptr);
    return SynthesizeTables(docs, fromTables, names);
}

std::vector<std::exception_ptr> SynthesizeTables(std::span<CLarkspurDoc* const> docs,
                                                 std::span<const ParameterFrames* const> frames,
                                                 std::span<const std::string> names) {
    // Starts with a null pointer for each document, which is what the caller reads as success.
    // frames and names are indexed alongside docs and must be at least as long.
    std::vector<std::exception_ptr> failures(docs.size());
    if (docs.size() == 1) {
        // One table alone runs faster on the engine than in a lane of the batch path.
        try {
            SynthesizeOne(*docs[0], frames[0], names[0]);
        } catch (...) {
            // Kept and not thrown, so a single table reports its failure in the same way as
            // several do.
            failures[0] = std::current_exception();
        }
        return failures;
    }
    for (CLarkspurDoc* doc : docs) doc->currentChannel.tableChanged = false;
    const std::vector<std::exception_ptr> runs =
        RunSynthesisBatch(docs, frames, PreviousResult::NotKept);
    // Puts each failure under its own document's name. With three tables of which the second
    // fails, the result is null, an InputError naming names[1], null.
    for (std::size_t i = 0; i < docs.size(); ++i) {
        if (!runs[i]) continue;
        try {
            std::rethrow_exception(runs[i]);
        } catch (const std::exception& e) {
            failures[i] = std::make_exception_ptr(InputError(names[i], e.what()));
        }
    }
    return failures;
}

namespace {

// Raises the file error of writing path as the InputError a batch job reports.
template <typename Write>
auto ReportingWriteErrors(const std::string& path, Write write) {
    try {
        // Returning the call works for a writer without a result as well, so one wrapper serves
        // both SaveCurrentAsWave and the file number StageCurrentAsWave hands back.
        return write();
    } catch (const FileOpenError& e) {
        throw InputError(path, "cannot write: " + e.reason());
    } catch (const FileError& e) {
        throw InputError(path, e.what());
    }
}

}  // namespace

void SaveCurrentAsWave(CLarkspurDoc& doc, const std::string& path) {
    ReportingWriteErrors(path, [&] { SaveAsAudio(doc, path); });
}

std::size_t StageCurrentAsWave(const CLarkspurDoc& doc, const std::string& path,
                               StagedFiles& files) {
    return ReportingWriteErrors(path, [&] { return StageWave(doc.currentChannel, path, files); });
}

std::vector<std::exception_ptr> CommitOutputs(StagedFiles& files,
                                              std::span<const std::string> paths) {
    std::vector<std::exception_ptr> failures = files.CommitEach();
    for (std::size_t i = 0; i < failures.size(); ++i) {
        if (!failures[i]) continue;
        try {
            // Rethrowing inside the wrapper sends the stored error through the same handlers as a
            // direct write. A file error comes out as InputError naming paths[i]; another kind
            // passes through and is stored again as it was. paths needs an entry for each staged
            // file.
            ReportingWriteErrors(paths[i], [&] { std::rethrow_exception(failures[i]); });
        } catch (...) {
            failures[i] = std::current_exception();
        }
    }
    return failures;
}

}  // namespace larkspur::frontend
