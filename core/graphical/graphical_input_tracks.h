#pragma once
// Drawing parameter tracks with the mouse: which track a stroke writes, how a pointer position
// in the pane becomes a table column and value, and what a stroke does to the document.
//
// Threads: the mapping functions are pure; the stroke functions change the one document given,
// which no other thread may use meanwhile. Throws: std::bad_alloc at most, and the undo list's
// std::length_error where a snapshot is taken.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/tracing.h"
#include "document/setting_table.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

class CLarkspurDoc;

// The tracks a stroke can write, in the order of the window's selection flags: the 13 of the
// window's own buttons, then the ten voice-quality parameters (ss ... db1, in parameter order),
// which are drawn and written in the amplitude band on the scale of their limits.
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
    Ss,
    Sq,
    Fl,
    Di,
    Ftp,
    Btp,
    Ftz,
    Btz,
    Df1,
    Db1,
};
inline constexpr int kVoiceQualityTrackCount = kParameterCount - kClassicParameterCount;
inline constexpr int kEntryTrackCount = static_cast<int>(EntryTrack::Ss) + kVoiceQualityTrackCount;
static_assert(static_cast<int>(EntryTrack::Db1) + 1 == kEntryTrackCount);

// The track the pane shows in its amplitude band.
enum class AmplitudeBandTrack : int {
    None,
    Av,
    Apv,
    A1f,
    A2f,
    A3f,
    A4f,
    A5f,
    Ss,
    Sq,
    Fl,
    Di,
    Ftp,
    Btp,
    Ftz,
    Btz,
    Df1,
    Db1,
};
static_assert(static_cast<int>(AmplitudeBandTrack::Db1) - static_cast<int>(AmplitudeBandTrack::Ss) +
                  1 ==
              kVoiceQualityTrackCount);

// The voice-quality tracks: the track of parameter kSs + k is EntryTrack::Ss + k, shown in the
// amplitude band as AmplitudeBandTrack::Ss + k.
bool IsVoiceQualityTrack(EntryTrack track);
bool IsVoiceQualityTrack(AmplitudeBandTrack track);
// The parameter index (kSs ... kDb1) of a voice-quality track, or -1 for any other track.
int VoiceQualityParameter(EntryTrack track);
int VoiceQualityParameter(AmplitudeBandTrack track);
// The track of a voice-quality parameter (kSs ... kDb1).
EntryTrack VoiceQualityEntryTrack(int parameter);

// Selecting a track changes the amplitude band's track: AV shows av, APV apv, Fk and AkF the
// amplitude of formant k, a voice-quality track itself; F0 keeps whatever is shown.
AmplitudeBandTrack AmplitudeTrackAfterSelecting(EntryTrack selected, AmplitudeBandTrack shown);

// The three-character label of the amplitude band: "av ", "apv", "a1f" ... "a5f", the symbol of
// a voice-quality parameter ("di ", "ftp") or blanks.
const char* AmplitudeTrackLabel(AmplitudeBandTrack track);

// The table row a track is written to (F0 and AV: rows 0 and 1; the others by symbol), or -1.
int EntryTrackRow(EntryTrack track);

// The span of values a voice-quality track covers in the amplitude band: its row's limits.
struct TrackRange {
    int low = 0;
    int high = 0;
    bool operator==(const TrackRange&) const = default;
};
using VoiceQualityRanges = std::array<TrackRange, kVoiceQualityTrackCount>;
// The limits of the voice-quality rows of these records, in track order.
VoiceQualityRanges VoiceQualityRangesOf(const ParameterSet& records);

// The scales of the value mapping.
struct EntryScales {
    int columnCount = 0;
    int formantTopHz = FactoryValueOf(&Settings::spectrogramFrequencyRange);
    int pitchDisplayHighHz = FactoryValueOf(&Settings::pitchDisplayHighHz);
    VoiceQualityRanges voiceQualityRanges = VoiceQualityRangesOf(FactoryParameters());
};

// The amplitude band's scale for the track it shows: 0 ... 90 dB in steps of 20 for the
// amplitudes (and for none), a voice-quality parameter's limits in at most five steps of 1, 2
// or 5 times a power of ten, in its unit ("Hz", "%", or none for the source model).
struct AmplitudeBandScale {
    int low = 0;
    int high = 90;
    int step = 20;
    const char* unit = "dB";
    bool operator==(const AmplitudeBandScale& other) const {
        return low == other.low && high == other.high && step == other.step &&
               std::string_view(unit) == other.unit;
    }
};
AmplitudeBandScale AmplitudeBandScaleOf(AmplitudeBandTrack track, const EntryScales& scales);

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
// track's band or the client area, or the track's row is missing. A voice-quality track takes
// low + (band bottom - y) * (high - low) / band height of its range, to the nearest whole
// value (so that each value of a short range such as ss's 0 ... 2 has its share of the band).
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
