#pragma once
// Where the graphical entry pane draws the table's tracks: one 4 x 4 square per column and
// track, grouped by the track colour (entry 0 ... 5 of graphColours).
//
// Threads: pure functions of the table and geometry given, which must not change meanwhile; any
// number at once. Throws: std::bad_alloc at most.

#include <array>
#include <vector>

#include "analysis/track_slots.h"
#include "graphical/graphical_input_tracks.h"

namespace larkspur {

class CellTable;

inline constexpr int kTrackDotSize = 4;
inline constexpr int kTrackColourCount = 6;
// Formant and F0 dots are drawn only where their amplitude (a1f ... a5f, av) exceeds this.
inline constexpr int kAudibleAmplitudeDb = 10;

struct DotCorner {
    int x = 0;
    int y = 0;
    bool operator==(const DotCorner&) const = default;
};

// The top-left corners of the squares, per colour index.
using TrackDotSet = std::array<std::vector<DotCorner>, kTrackColourCount>;

// The formant tracks (where their amplitude exceeds 10 dB), the F0 track (where av exceeds
// 10 dB) and the amplitude band's track when it is an amplitude, from slots loaded from the
// table.
void LayOutTrackDots(const TrackSlots& slots, const TraceGeometry& geometry,
                     const EntryScales& scales, AmplitudeBandTrack amplitudeTrack,
                     TrackDotSet& out);

// Adds the dots of a voice-quality track shown in the amplitude band, read from its table row:
// every column, on the scale of the track's range (values beyond it drawn at the band's edge),
// in colour 0. Nothing for any other track or a missing row.
void AddVoiceQualityDots(const CellTable& table, const TraceGeometry& geometry,
                         const EntryScales& scales, AmplitudeBandTrack amplitudeTrack,
                         TrackDotSet& out);

}  // namespace larkspur
