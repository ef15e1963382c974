#pragma once
// The tracing pane's 15 track slots: integer copies of the table rows it draws and writes.
//
// Threads: the slots belong to one pane: one thread at a time. Throws: std::bad_alloc at most.

#include <array>
#include <vector>

#include "common/saturating_trunc.h"

namespace larkspur {

class CellTable;

enum TrackSlot : int {
    kSlotF0 = 0,  // Hz (the table holds tenths of a hertz)
    kSlotF1 = 1,  // F1 ... F5 in slots 1 ... 5
    kSlotAv = 6,
    kSlotApv = 7,
    kSlotA1f = 8,  // A1F ... A5F in slots 8 ... 12
    kSlotCount = 15,
};

struct TrackSlots {
    // Each slot has columnCount + 2 entries.
    std::array<std::vector<int>, kSlotCount> values;
    // The second array of each slot; that of slot 0 marks F0 columns filled from the right.
    std::array<std::vector<int>, kSlotCount> marks;

    void Reset(int columnCount);
};

// The table row a slot is read from and written to, or -1 (spare slots, missing rows). F0 is
// row 0 and AV row 1, whatever their headings say; the others are found by symbol.
int SlotRow(int slot);

// Refreshes the slots from the table as every repaint of the pane does: slot 0 from row 0 in
// whole hertz, the others from their rows (values truncated).
void LoadSlotsFromTable(const CellTable& table, TrackSlots& slots);

}  // namespace larkspur
