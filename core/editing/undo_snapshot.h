#pragma once
// Whether finishing a table records its undo snapshot.

namespace larkspur {

// The desktop program and the editing front ends undo back to a table's first snapshot; a batch
// job that only reads, synthesizes or analyses a table never undoes, and its snapshot (the whole
// table as text) would be work thrown away.
enum class UndoSnapshot { Recorded, Skipped };

}  // namespace larkspur
