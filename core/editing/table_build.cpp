/*
 * A document's first table is either read from its parameter text or filled with defaults. Both
 * routes meet in FinishTable, so heights, colours and the first snapshot are made the same way for
 * either source. A failed read returns before that point and records no snapshot.
 */
#include "editing/table_build.h"

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "editing/cell_ops.h"
#include "editing/undo.h"

namespace larkspur {

void BuildDefaultTable(CLarkspurDoc& doc) {
    ProgressScope progress(doc.progress(), ProgressKind::BuildingTable);
    doc.table.Rebuild(doc.currentChannel.columnCount, doc.currentChannel.parameters, true);
    progress.Step(1, 1);
}

void FinishTable(CLarkspurDoc& doc) {
    doc.table.ApplyRowHeights(doc.currentChannel.parameters);
    RecolourRows(doc);
    RecordSnapshot(doc);
}

std::string WithParameterFileExtension(const std::string& name) {
    if (name.empty()) return name;
    const std::size_t slash = name.find_last_of('/');
    // A dot before the file name belongs to a folder and is no extension: "a.b/take" becomes
    // "a.b/take.kpf", and "a.b/take.wav" gives the same result.
    const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot < fileStart) return name + ".kpf";
    return name.substr(0, dot) + ".kpf";
}

Outcome InitialDisplay(CLarkspurDoc& doc) {
    if (!doc.fileText.empty()) {
        const std::string text = std::move(doc.fileText);
        // A moved-from string has no guaranteed content, so it is cleared explicitly; the branch
        // above tests this field, and the text is thus read only once.
        doc.fileText.clear();
        Outcome read = ReadParameterText(doc, text);
        if (!read.IsDone()) return read;
    } else if (doc.audioLoaded) {
        BuildDefaultTable(doc);
        doc.pathName = WithParameterFileExtension(doc.pathName);
        doc.title = WithParameterFileExtension(doc.title);
        doc.modified = true;
    } else {
        BuildDefaultTable(doc);
    }
    FinishTable(doc);
    // Nothing has been synthesized from the table just built: the first Play Current must
    // synthesize it (a recording's document carries the recording's sample count until then).
    doc.currentChannel.tableChanged = true;
    return Outcome::Done();
}

}  // namespace larkspur
