/*
 * Converts track values into pixel positions, collected in lists that are indexed by colour.
 * LayOutTrackDots empties the lists and fills them from the slots: formants, F0, then the selected
 * amplitude. AddVoiceQualityDots reads the table instead and appends without clearing, so it has
 * to run after the layout, or its dots are lost. List 0 is shared by F0, av, apv and the
 * voice-quality tracks.
 */
#include "graphical/track_dots.h"

#include <algorithm>

#include "common/saturating_trunc.h"
#include "document/cell_table.h"

namespace larkspur {

namespace {

int SlotValue(const TrackSlots& slots, int slot, int column) {
    return slots.values[static_cast<std::size_t>(slot)][static_cast<std::size_t>(column)];
}

// band left + trunc(c * band width / columns)
int ColumnX(const PaneRect& band, int column, int columnCount) {
    // ColumnAtX is used in reverse, with the column as its x and the column count as its width:
    // column 30 of 120 in a band 200 pixels wide lies 50 pixels from the left edge.
    return band.left + ColumnAtX(column, band.Width(), columnCount);
}

int HeightOf(const PaneRect& band, int bandHeight, double value, double top) {
    // The top must not be zero, which the callers test or fix. A value of 45 with top 90 in 100
    // pixels lies 50 pixels above the bottom.
    return band.bottom - SaturatingTrunc(value * bandHeight / top);
}

int AmplitudeSlot(AmplitudeBandTrack track) {
    // Without this test a voice-quality track would reach the default case and get a number beyond
    // the slot of A5f.
    if (IsVoiceQualityTrack(track)) return -1;
    switch (track) {
        case AmplitudeBandTrack::None:
            return -1;
        case AmplitudeBandTrack::Av:
            return kSlotAv;
        case AmplitudeBandTrack::Apv:
            return kSlotApv;
        default:
            return kSlotA1f + static_cast<int>(track) - static_cast<int>(AmplitudeBandTrack::A1f);
    }
}

int AmplitudeColour(AmplitudeBandTrack track) {
    if (track == AmplitudeBandTrack::Av || track == AmplitudeBandTrack::Apv) return 0;
    // Formant k's amplitude gets colour k, the list its frequency dots use. None would give a
    // negative index, so callers must reject it first, as the slot test does.
    return static_cast<int>(track) - static_cast<int>(AmplitudeBandTrack::A1f) + 1;
}

}  // namespace

void AddVoiceQualityDots(const CellTable& table, const TraceGeometry& geometry,
                         const EntryScales& scales, AmplitudeBandTrack amplitudeTrack,
                         TrackDotSet& out) {
    const int parameter = VoiceQualityParameter(amplitudeTrack);
    if (parameter < 0) return;
    const int row = CellTable::FindParameterRow(
        FactoryParameters()[static_cast<std::size_t>(parameter)].symbol);
    if (row < 0) return;
    const TrackRange range = scales.voiceQualityRanges[static_cast<std::size_t>(parameter - kSs)];
    const PaneRect& band = geometry.amplitudeBand;
    const int columns = std::min(scales.columnCount, table.ColumnCount());
    auto& dots = out[0];
    for (int c = 0; c < columns; ++c) {
        int y = band.bottom;
        // An empty or inverted range leaves the dots on the band's bottom edge; it would otherwise
        // divide by zero or give std::clamp bounds in the wrong order.
        if (range.high > range.low) {
            const double value =
                std::clamp<double>(table.GetCellValue(c, row), range.low, range.high);
            y = HeightOf(band, band.Height(), value - range.low, range.high - range.low);
        }
        dots.push_back({ColumnX(band, c, scales.columnCount), y});
    }
}

void LayOutTrackDots(const TrackSlots& slots, const TraceGeometry& geometry,
                     const EntryScales& scales, AmplitudeBandTrack amplitudeTrack,
                     TrackDotSet& out) {
    // Cleared before the first return, so that an empty table leaves no dots from an earlier
    // layout.
    for (auto& dots : out) dots.clear();
    // The F0 slot's length stands for all slots, so the others must hold at least as many columns.
    const int columns =
        std::min(scales.columnCount, static_cast<int>(slots.values[kSlotF0].size()));
    if (columns <= 0) return;

    const PaneRect& formants = geometry.formantBand;
    if (scales.formantTopHz > 0) {
        for (int k = 1; k <= 5; ++k) {
            if (SlotRow(kSlotF1 + k - 1) < 0) continue;
            auto& dots = out[static_cast<std::size_t>(k)];
            for (int c = 0; c < columns; ++c) {
                // A formant is left out where its own amplitude is not above the threshold, which
                // makes gaps in the track; F0 below is gated by av in the same way.
                if (SlotValue(slots, kSlotA1f + k - 1, c) <= kAudibleAmplitudeDb) continue;
                dots.push_back(
                    {ColumnX(formants, c, scales.columnCount),
                     HeightOf(formants, geometry.rows, SlotValue(slots, kSlotF1 + k - 1, c),
                              scales.formantTopHz)});
            }
        }
    }

    const PaneRect& f0 = geometry.f0Band;
    if (scales.pitchDisplayHighHz > 0) {
        for (int c = 0; c < columns; ++c) {
            if (SlotValue(slots, kSlotAv, c) <= kAudibleAmplitudeDb) continue;
            out[0].push_back({ColumnX(f0, c, scales.columnCount),
                              HeightOf(f0, f0.Height(), SlotValue(slots, kSlotF0, c),
                                       scales.pitchDisplayHighHz)});
        }
    }

    const int slot = AmplitudeSlot(amplitudeTrack);
    // Voice-quality tracks end here with slot -1, as AddVoiceQualityDots draws them from the
    // table.
    if (slot < 0 || SlotRow(slot) < 0) return;
    const PaneRect& amplitude = geometry.amplitudeBand;
    auto& dots = out[static_cast<std::size_t>(AmplitudeColour(amplitudeTrack))];
    for (int c = 0; c < columns; ++c) {
        // No threshold applies here: a silent column still gets a dot, at the bottom for 0. The
        // top of 90 matches the one used when drawing amplitudes.
        dots.push_back({ColumnX(amplitude, c, scales.columnCount),
                        HeightOf(amplitude, amplitude.Height(), SlotValue(slots, slot, c), 90.0)});
    }
}

}  // namespace larkspur
