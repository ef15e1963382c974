#pragma once
// Opening an input file as the program opens it, with its table built, for the front ends' commands
// (the batch tool's, the picture export's and the Python module's), which run without a window.

#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "document/larkspur_doc.h"
#include "document/parameter_frames.h"
#include "document/staged_files.h"
#include "editing/undo_snapshot.h"

namespace larkspur::frontend {

// What a document would show in message boxes is not shown: a command without a window reports a
// failure from the core's refusal or exception. Questions are answered Yes, as a user going ahead
// with the command would.
class BatchInteraction final : public UserInteraction {
  public:
    void Beep() override {}
    void Message(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return true; }
    void Notice(const std::string& text) override { notices_.push_back(text); }
    // The notices given so far, taken: each is reported once.
    std::vector<std::string> TakeNotices() { return std::exchange(notices_, {}); }

  private:
    std::vector<std::string> notices_;
};

struct BatchDocument {
    std::unique_ptr<BatchInteraction> ui;
    std::unique_ptr<CLarkspurDoc> doc;
    // A parameter file opened only to be synthesized: its values, the table left unbuilt.
    std::optional<ParameterFrames> frames;

    // The frames to synthesize from, or null when the table holds the values.
    const ParameterFrames* Frames() const { return frames ? &*frames : nullptr; }
};

// A new document (factory or --config settings) with its table built. Only a job that may undo
// (`edit`, a Python table) records the first undo snapshot.
BatchDocument NewDocument(const std::optional<std::string>& configPath,
                          UndoSnapshot snapshot = UndoSnapshot::Skipped);

// Opens path as a document and builds its table; raises InputError naming the file and the
// reason when the file can't be opened or read. Notices about the file (a recording's other
// channels left out, what a Klatt parameter file holds that has no counterpart) go to stderr as
// "path: notice", or into `notices` when it is given. The first undo snapshot is recorded only
// when asked for, as NewDocument's.
BatchDocument OpenDocument(const std::string& path, const std::optional<std::string>& configPath,
                           UndoSnapshot snapshot = UndoSnapshot::Skipped,
                           std::vector<std::string>* notices = nullptr);

// Opens path as OpenDocument does, for a job that only synthesizes it: a parameter file's values
// are read into frames (the same values, limits notices and refusals as its table), other
// inputs build their table as OpenDocument builds it.
BatchDocument OpenForSynthesis(const std::string& path,
                               const std::optional<std::string>& configPath);

// Writes the table in the format the name's extension says (.kpf, .klp, .KlattGrid); the notes
// say what the format cannot hold. InputError naming path when it can't be written.
std::vector<std::string> SaveTable(CLarkspurDoc& doc, const std::string& path, bool allParameters);

// The notes of a save on stderr as "path: note".
void ReportSaveNotes(const std::string& path, const std::vector<std::string>& notes);

// Synthesizes the table as "Play Current" does, with an engine of the job's own; InputError
// naming `name` when the table cannot be synthesized. No batch job plays the previous result,
// so none is kept.
void SynthesizeTable(CLarkspurDoc& doc, const std::string& name);
// The same for a document opened by OpenForSynthesis.
void SynthesizeTable(BatchDocument& batch, const std::string& name);

// Synthesizes several tables as SynthesizeTable does each, side by side in the engine's batch
// path when there are two or more; the samples are the same. Returns, for each, the
// InputError naming names[i] when its table cannot be synthesized (null when it was).
std::vector<std::exception_ptr> SynthesizeTables(std::span<CLarkspurDoc* const> docs,
                                                 std::span<const std::string> names);
// The same, frames[i] (when not null) holding document i's values in place of its table.
std::vector<std::exception_ptr> SynthesizeTables(std::span<CLarkspurDoc* const> docs,
                                                 std::span<const ParameterFrames* const> frames,
                                                 std::span<const std::string> names);

// Writes the current synthesis as a WAVE file; InputError when it can't be written.
void SaveCurrentAsWave(CLarkspurDoc& doc, const std::string& path);

// The same file staged in files, to be written by CommitOutputs; returns its number in the set.
// InputError when it can't be staged.
std::size_t StageCurrentAsWave(const CLarkspurDoc& doc, const std::string& path,
                               StagedFiles& files);

// Writes each staged file on its own (StagedFiles::CommitEach); paths[i] names staged file i.
// Returns, for each, the InputError saying why it was not written (null when it was).
std::vector<std::exception_ptr> CommitOutputs(StagedFiles& files,
                                              std::span<const std::string> paths);

}  // namespace larkspur::frontend
