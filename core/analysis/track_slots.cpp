/*
 * Maps each track slot to a table row and copies that row's values into the slot as integers.
 * Reset has to size the slots first, since loading writes only into entries that exist. Slots
 * whose SlotRow is -1 are passed over and keep what they held.
 */
#include "analysis/track_slots.h"

#include <algorithm>
#include <climits>
#include <string>

#include "document/cell_table.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

void TrackSlots::Reset(int columnCount) {
    // A negative count is taken as 0, which still leaves two entries.
    const auto size = static_cast<std::size_t>(std::max(0, columnCount) + 2);
    for (auto& slot : values) slot.assign(size, 0);
    for (auto& slot : marks) slot.assign(size, 0);
}

int SlotRow(int slot) {
    if (slot == kSlotF0) return 0;
    if (slot == kSlotAv) return 1;
    if (slot >= kSlotF1 && slot < kSlotF1 + 5) {
        return CellTable::FindParameterRow("f" + std::to_string(slot - kSlotF1 + 1));
    }
    if (slot == kSlotApv) return CellTable::FindParameterRow("apv");
    if (slot >= kSlotA1f && slot < kSlotA1f + 5) {
        return CellTable::FindParameterRow("a" + std::to_string(slot - kSlotA1f + 1) + "f");
    }
    return -1;
}

void LoadSlotsFromTable(const CellTable& table, TrackSlots& slots) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int row = SlotRow(slot);
        if (row < 0) continue;
        std::vector<int>& values = slots.values[static_cast<std::size_t>(slot)];
        const int columns = std::min(table.ColumnCount(), static_cast<int>(values.size()));
        for (int c = 0; c < columns; ++c) {
            // Fractions are cut off, not rounded: an F0 cell of 1234 is 123.4 Hz and is stored as
            // 123.
            const int value = SaturatingTrunc(table.GetCellValue(c, row));
            values[static_cast<std::size_t>(c)] =
                slot == kSlotF0 ? SaturatingTrunc(F0HzFromUnits(value)) : value;
        }
    }
}

}  // namespace larkspur
