/*
 * Fills a document's table for its first display, from parameter-file text or from the parameter
 * records, then sets row heights and colours and takes the undo snapshot. InitialDisplay picks the
 * source and runs the other steps in order.
 */
#include "editing/table_build.h"

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "editing/cell_ops.h"
#include "editing/undo.h"

namespace larkspur {

namespace {

// A default outside its limits is forced into them in every cell built from it.
void NoteDefaultsOutsideLimits(CLarkspurDoc& doc) {
    // Without columns no cell was built from a default, so there is nothing to note.
    if (doc.currentChannel.columnCount <= 0) return;
    const ParameterSet& records = doc.currentChannel.parameters;
    for (int r = 0; r < kParameterCount; ++r) {
        const ParameterInfo& info = records[static_cast<std::size_t>(r)];
        const double forced = ForceIntoLimits(info.defaultValue, info.minimum, info.maximum);
        // One note per parameter, not per cell: a default of 90 with limits 100 to 500 is noted
        // once as 90 forced to 100.
        if (forced != info.defaultValue) {
            doc.clamps.Note({r, static_cast<double>(info.defaultValue), forced, ClampKind::Forced});
        }
    }
}

}  // namespace

void BuildDefaultTable(CLarkspurDoc& doc) {
    ProgressScope progress(doc.progress(), ProgressKind::BuildingTable);
    doc.table.Rebuild(doc.currentChannel.columnCount, doc.currentChannel.parameters, true);
    NoteDefaultsOutsideLimits(doc);
    progress.Step(1, 1);
}

void FinishTable(CLarkspurDoc& doc, UndoSnapshot snapshot) {
    doc.table.ApplyRowHeights(doc.currentChannel.parameters);
    RecolourRows(doc);
    // Comes last, once heights and colours are set.
    if (snapshot == UndoSnapshot::Recorded) RecordSnapshot(doc);
}

std::string WithParameterFileExtension(const std::string& name) {
    if (name.empty()) return name;
    const std::size_t slash = name.find_last_of('/');
    const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.find_last_of('.');
    // A dot in a directory name is no extension: "a.b/tape" becomes "a.b/tape.kpf", while
    // "dir/tape.wav" becomes "dir/tape.kpf".
    if (dot == std::string::npos || dot < fileStart) return name + ".kpf";
    return name.substr(0, dot) + ".kpf";
}

Outcome InitialDisplay(CLarkspurDoc& doc, UndoSnapshot snapshot) {
    if (!doc.fileText.empty()) {
        const std::string text = std::move(doc.fileText);
        // A moved-from string has no guaranteed content; clearing it ensures that a later call
        // does not take this branch again.
        doc.fileText.clear();
        Outcome read = ReadParameterText(doc, text);
        // Leaves before FinishTable, so a failed read takes no snapshot and does not set
        // tableChanged. The text is used up all the same.
        if (!read.IsDone()) return read;
        NoteValuesOutsideLimits(doc);
    } else if (doc.audioLoaded) {
        BuildDefaultTable(doc);
        doc.pathName = WithParameterFileExtension(doc.pathName);
        doc.title = WithParameterFileExtension(doc.title);
        doc.modified = true;
    } else {
        BuildDefaultTable(doc);
    }
    FinishTable(doc, snapshot);
    // Nothing has been synthesized from the table just built: the first Play Current must
    // synthesize it (a recording's document carries the recording's sample count until then).
    doc.currentChannel.tableChanged = true;
    return Outcome::Done();
}

}  // namespace larkspur
