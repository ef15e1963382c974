#pragma once
// Building the table and the document's first display.
//
// Threads: builds the table of the one document given, which no other thread may use meanwhile;
// different documents may be built at once. Throws: as stated for each call.

#include <string>

#include "common/outcome.h"
#include "editing/undo_snapshot.h"

namespace larkspur {

class CLarkspurDoc;

// Makes kParameterCount rows and columnCount columns from the parameter records: every cell holds
// its parameter's default forced into the limits, the record's limits and default, no anchor, the
// record's row colour as plain colour and a white background. A default forced into its limits
// is noted in doc.clamps. Shows progress kind 1.
void BuildDefaultTable(CLarkspurDoc& doc);

// Finishes a built or read table: row heights from the shown flags, RecolourRows, and an undo
// snapshot unless it is skipped.
void FinishTable(CLarkspurDoc& doc, UndoSnapshot snapshot = UndoSnapshot::Recorded);

// The table view's first display of a document:
// - with parameter-file text (a .kpf was opened): the text is read into the table; when the
//   reader fails nothing more is done and its refusal is returned; values that lie outside
//   their limits are kept as read and noted in doc.clamps;
// - made from a WAVE file: the default table, then the path name and the title take the
//   extension ".kpf" in place of the file name's, and the document is marked modified;
// - otherwise (a new document): the default table.
// Then the table is finished, which records the first undo snapshot (unless it is skipped),
// tableChanged is set, and Done is returned. Throws nothing beyond std::bad_alloc.
Outcome InitialDisplay(CLarkspurDoc& doc, UndoSnapshot snapshot = UndoSnapshot::Recorded);

// The name with the extension of its file-name part (from its last ".") replaced by ".kpf";
// ".kpf" is added when the file name has no extension; an empty name stays empty.
std::string WithParameterFileExtension(const std::string& name);

}  // namespace larkspur
