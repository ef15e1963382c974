#pragma once
// Drawing parameter tracks with the mouse: which track a stroke writes, how a pointer position
// in the pane becomes a table column and value, and what a stroke does to the document.
//
// Threads: the mapping functions are pure; the stroke functions change the one document given,
// which no other thread may use meanwhile. Throws: std::bad_alloc at most, and the undo list's
// std::length_error where a snapshot is taken.

#include <array>
#include <optional>
#include <vector>

#include "analysis/tracing.h"
#include "document/setting_table.h"

namespace larkspur {

class CLarkspurDoc;

// The 13 tracks a stroke can write, in the order of the window's selection flags.
enum class EntryTrack : int {
    F0 = 0,
    F1,
    F2,
    F3,
    F4,
    F5,
    Av,
    Apv,
    A1f,
    A2f,
    A3f,
    A4f,
    A5f,
};
inline constexpr int kEntryTrackCount = 13;

// The track the pane shows in its amplitude band.
enum class AmplitudeBandTrack : int { None, Av, Apv, A1f, A2f, A3f, A4f, A5f };

// Selecting a track changes the amplitude band's track: AV shows av, APV apv, Fk and AkF the
// amplitude of formant k; F0 keeps whatever is shown.
AmplitudeBandTrack AmplitudeTrackAfterSelecting(EntryTrack selected, AmplitudeBandTrack shown);

// The three-character label of the amplitude band: "av ", "apv", "a1f" ... "a5f" or blanks.
const char* AmplitudeTrackLabel(AmplitudeBandTrack track);

// The table row a track is written to (F0 and AV: rows 0 and 1; the others by symbol), or -1.
int EntryTrackRow(EntryTrack track);

// The scales of the value mapping.
struct EntryScales {
    int columnCount = 0;
    int formantTopHz = FactoryValueOf(&Settings::spectrogramFrequencyRange);
    int pitchDisplayHighHz = FactoryValueOf(&Settings::pitchDisplayHighHz);
};

// Inclusive top and left edges, exclusive bottom and right edges.
bool InBand(const PaneRect& band, int x, int y);

// The table column under pixel x of a pane `width` pixels wide: trunc(x * columns / width).
int ColumnAtX(int x, int columnCount, int width);

// A value a stroke writes: the table column, the row and the value as the table holds it
// (F0 in tenths of a hertz).
struct TrackPoint {
    int column = 0;
    int row = 0;
    double value = 0;
};

// What the pointer at (x, y) writes for the track, or nothing when the pointer is outside the
// track's band or the client area, or the track's row is missing.
std::optional<TrackPoint> MapPointer(const TraceGeometry& geometry, const EntryScales& scales,
                                     EntryTrack track, int x, int y);

// What a stroke writes as the pointer moves from one position to the next: every column from
// the one under the first position to the one under the second, each with the value of the
// line joining the two positions at that column, so that a quick move over a long table leaves
// no column between them out. Only the second position's point when the first lies outside
// the track's band; nothing when the second does.
std::vector<TrackPoint> StrokeSegment(const TraceGeometry& geometry, const EntryScales& scales,
                                      EntryTrack track, int fromX, int fromY, int toX, int toY);

// Writes one stroke point into the table as it is: no anchor, no clamping. False when the
// column or row lies outside the table.
bool WriteTrackPoint(CLarkspurDoc& doc, const TrackPoint& point);

// The start of a stroke: the table as it stands becomes an undo step, unless the latest step
// already holds it.
void BeginStroke(CLarkspurDoc& doc);

// The end of a stroke that wrote something: the next "Play Current" synthesizes, the document
// is modified and the stroke becomes an undo step of its own (so Redo gives it back).
void FinishStroke(CLarkspurDoc& doc);

}  // namespace larkspur
