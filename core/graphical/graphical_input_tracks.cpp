/*
 * Turns mouse positions in the pane into table values and brackets a stroke with undo steps. A
 * position is checked against its track's band, then mapped to a row by track, a column by x and a
 * value by y; StrokeSegment repeats this for the columns between two positions. Callers pass the
 * resulting points to WriteTrackPoint, between BeginStroke and FinishStroke. The voice-quality
 * tracks are converted to parameters and back by their offset from the first one, so both track
 * enums must keep the parameter order.
 */
#include "graphical/graphical_input_tracks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/saturating_trunc.h"
#include "document/cell_table.h"
#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "editing/undo.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

namespace {

constexpr int kFirstVoiceTrack = static_cast<int>(EntryTrack::Ss);
constexpr int kFirstVoiceBandTrack = static_cast<int>(AmplitudeBandTrack::Ss);

}  // namespace

bool IsVoiceQualityTrack(EntryTrack track) {
    return VoiceQualityParameter(track) >= 0;
}

bool IsVoiceQualityTrack(AmplitudeBandTrack track) {
    return VoiceQualityParameter(track) >= 0;
}

int VoiceQualityParameter(EntryTrack track) {
    const int k = static_cast<int>(track) - kFirstVoiceTrack;
    // Fl is two places after Ss, so k is 2 and the result kSs + 2; A5f, just before Ss, gives k =
    // -1 and so the result -1.
    return k >= 0 && k < kVoiceQualityTrackCount ? kSs + k : -1;
}

int VoiceQualityParameter(AmplitudeBandTrack track) {
    const int k = static_cast<int>(track) - kFirstVoiceBandTrack;
    return k >= 0 && k < kVoiceQualityTrackCount ? kSs + k : -1;
}

EntryTrack VoiceQualityEntryTrack(int parameter) {
    // Unchecked: a parameter below kSs or past the last voice-quality one gives a wrong track or a
    // value outside the enum.
    return static_cast<EntryTrack>(kFirstVoiceTrack + parameter - kSs);
}

VoiceQualityRanges VoiceQualityRangesOf(const ParameterSet& records) {
    VoiceQualityRanges ranges;
    for (int k = 0; k < kVoiceQualityTrackCount; ++k) {
        const ParameterInfo& p = records[static_cast<std::size_t>(kSs + k)];
        ranges[static_cast<std::size_t>(k)] = {p.minimum, p.maximum};
    }
    return ranges;
}

namespace {

// The unit of a voice-quality parameter's values, as its description gives them.
const char* VoiceQualityUnit(int parameter) {
    switch (parameter) {
        case kSs:
            return "";
        case kSq:
        case kFl:
        case kDi:
            return "%";
        default:
            return "Hz";
    }
}

// The first of 1, 2, 5, 10, 20, 50 ... that divides the span into at most five steps.
int RoundStep(int span) {
    // A span of 100 fails for 1, 2, 5 and 10 (10 * 5 is 50) and stops at 20, as 20 * 5 reaches
    // 100. The products are long long because five times a large step can exceed int before the
    // test succeeds.
    for (long long power = 1;; power *= 10) {
        for (const long long factor : {1, 2, 5}) {
            if (factor * power * 5 >= span) return static_cast<int>(factor * power);
        }
    }
}

TrackRange RangeOf(const EntryScales& scales, int parameter) {
    return scales.voiceQualityRanges[static_cast<std::size_t>(parameter - kSs)];
}

}  // namespace

AmplitudeBandScale AmplitudeBandScaleOf(AmplitudeBandTrack track, const EntryScales& scales) {
    const int parameter = VoiceQualityParameter(track);
    // The default members of AmplitudeBandScale are the decibel scale, so an empty initializer is
    // the answer for the other tracks.
    if (parameter < 0) return {};
    const TrackRange range = RangeOf(scales, parameter);
    const int span = range.high - range.low;
    // An empty or inverted range gets step 0, so code that draws marks by adding the step must
    // test for it first.
    return {.low = range.low,
            .high = range.high,
            .step = span > 0 ? RoundStep(span) : 0,
            .unit = VoiceQualityUnit(parameter)};
}

AmplitudeBandTrack AmplitudeTrackAfterSelecting(EntryTrack selected, AmplitudeBandTrack shown) {
    if (const int parameter = VoiceQualityParameter(selected); parameter >= 0) {
        return static_cast<AmplitudeBandTrack>(kFirstVoiceBandTrack + parameter - kSs);
    }
    switch (selected) {
        case EntryTrack::F0:
            return shown;
        case EntryTrack::Av:
            return AmplitudeBandTrack::Av;
        case EntryTrack::Apv:
            return AmplitudeBandTrack::Apv;
        case EntryTrack::F1:
        case EntryTrack::A1f:
            return AmplitudeBandTrack::A1f;
        case EntryTrack::F2:
        case EntryTrack::A2f:
            return AmplitudeBandTrack::A2f;
        case EntryTrack::F3:
        case EntryTrack::A3f:
            return AmplitudeBandTrack::A3f;
        case EntryTrack::F4:
        case EntryTrack::A4f:
            return AmplitudeBandTrack::A4f;
        case EntryTrack::F5:
        case EntryTrack::A5f:
            return AmplitudeBandTrack::A5f;
        default:
            return shown;
    }
}

const char* AmplitudeTrackLabel(AmplitudeBandTrack track) {
    static constexpr std::array<const char*, 8> labels = {"   ", "av ", "apv", "a1f",
                                                          "a2f", "a3f", "a4f", "a5f"};
    // The voice-quality symbols, padded to three characters as the others are.
    static const std::array<std::string, kVoiceQualityTrackCount> voiceLabels = [] {
        std::array<std::string, kVoiceQualityTrackCount> out;
        for (int k = 0; k < kVoiceQualityTrackCount; ++k) {
            std::string label = FactoryParameters()[static_cast<std::size_t>(kSs + k)].symbol;
            // "di" becomes "di "; taking the larger size keeps a symbol longer than three
            // characters from being cut.
            label.resize(std::max<std::size_t>(label.size(), 3), ' ');
            out[static_cast<std::size_t>(k)] = label;
        }
        return out;
    }();
    // This test must come before the table lookup: labels ends at A5f, and a voice-quality track
    // would index past it.
    if (const int parameter = VoiceQualityParameter(track); parameter >= 0) {
        // The pointer stays valid after the return because the strings are static and built once.
        return voiceLabels[static_cast<std::size_t>(parameter - kSs)].c_str();
    }
    return labels[static_cast<std::size_t>(track)];
}

int EntryTrackRow(EntryTrack track) {
    const int index = static_cast<int>(track);
    if (track == EntryTrack::F0) return 0;
    if (track == EntryTrack::Av) return 1;
    if (track == EntryTrack::Apv) return CellTable::FindParameterRow("apv");
    if (const int parameter = VoiceQualityParameter(track); parameter >= 0) {
        return CellTable::FindParameterRow(
            FactoryParameters()[static_cast<std::size_t>(parameter)].symbol);
    }
    if (index >= static_cast<int>(EntryTrack::F1) && index <= static_cast<int>(EntryTrack::F5)) {
        // F1 to F5 have the enum values 1 to 5, so the index is already the formant number.
        return CellTable::FindParameterRow("f" + std::to_string(index));
    }
    // The tracks left here are A1f to A5f. A3f has the value 10 and A1f 8, so the formant is 3 and
    // the row looked up is "a3f".
    const int formant = index - static_cast<int>(EntryTrack::A1f) + 1;
    return CellTable::FindParameterRow("a" + std::to_string(formant) + "f");
}

bool InBand(const PaneRect& band, int x, int y) {
    return x >= band.left && x < band.right && y >= band.top && y < band.bottom;
}

int ColumnAtX(int x, int columnCount, int width) {
    if (width <= 0) return 0;
    // The product is formed in long long so that a wide pane and a long table cannot overflow int.
    // Pixel 50 of 200 over 120 columns gives column 30.
    return static_cast<int>(static_cast<long long>(x) * columnCount / width);
}

namespace {

const PaneRect& BandOf(const TraceGeometry& geometry, EntryTrack track) {
    if (track == EntryTrack::F0) return geometry.f0Band;
    // Relies on F1 to F5 directly following F0 in the enum; the tracks after F5 share the
    // amplitude band.
    if (static_cast<int>(track) <= static_cast<int>(EntryTrack::F5)) return geometry.formantBand;
    return geometry.amplitudeBand;
}

// trunc((bottom - y) * top / height), computed in doubles as the pane does.
int ValueAbove(const PaneRect& band, int height, int y, double top) {
    if (height <= 0) return 0;
    // In a band 100 pixels high with top 90, a pointer 50 pixels above the bottom gives 45, and
    // one pixel above gives 0, since 0.9 is cut.
    return SaturatingTrunc(static_cast<double>(band.bottom - y) * top / height);
}

// low + (bottom - y) * (high - low) / height to the nearest whole value; low where the range
// is empty or inverted.
double VoiceQualityValueAbove(const PaneRect& band, int y, TrackRange range) {
    const int height = band.Height();
    if (height <= 0 || range.high <= range.low) return range.low;
    // Widened before subtracting, so that limits far apart cannot overflow int.
    const double span = static_cast<double>(range.high) - range.low;
    // For the range 0 to 2 in 100 pixels, heights up to 24 give 0, 25 to 74 give 1 and 75 upwards
    // give 2. Truncation would leave 2 to the topmost pixel row alone.
    return range.low + std::round(static_cast<double>(band.bottom - y) * span / height);
}

// The value the pointer at height y writes for the track (y within the track's band).
double ValueAt(const TraceGeometry& geometry, const EntryScales& scales, EntryTrack track, int y) {
    const PaneRect& band = BandOf(geometry, track);
    if (track == EntryTrack::F0) {
        // The value is cut to whole hertz before it is converted to the table's unit.
        return F0UnitsFromHz(ValueAbove(band, band.Height(), y, scales.pitchDisplayHighHz));
    }
    // Comparing addresses works because BandOf returns a reference to a member of this same
    // geometry. Formants are scaled by geometry.rows, not by the band's height, and the dots are
    // laid out with the same height.
    if (&band == &geometry.formantBand)
        return ValueAbove(band, geometry.rows, y, scales.formantTopHz);
    if (const int parameter = VoiceQualityParameter(track); parameter >= 0) {
        return VoiceQualityValueAbove(band, y, RangeOf(scales, parameter));
    }
    return ValueAbove(band, band.Height(), y, 90.0);
}

}  // namespace

std::optional<TrackPoint> MapPointer(const TraceGeometry& geometry, const EntryScales& scales,
                                     EntryTrack track, int x, int y) {
    const PaneRect& band = BandOf(geometry, track);
    // The width is tested as well as the band because ColumnAtX divides by it: x below the width
    // keeps the column below columnCount.
    if (!InBand(band, x, y) || x < 0 || x >= geometry.width) return std::nullopt;
    const int row = EntryTrackRow(track);
    if (row < 0) return std::nullopt;
    TrackPoint point;
    point.row = row;
    point.column = ColumnAtX(x, scales.columnCount, geometry.width);
    point.value = ValueAt(geometry, scales, track, y);
    return point;
}

std::vector<TrackPoint> StrokeSegment(const TraceGeometry& geometry, const EntryScales& scales,
                                      EntryTrack track, int fromX, int fromY, int toX, int toY) {
    const auto end = MapPointer(geometry, scales, track, toX, toY);
    if (!end) return {};
    const auto start = MapPointer(geometry, scales, track, fromX, fromY);
    // Within one column the newest position wins. The return also keeps the division by the span
    // below from meeting zero.
    if (!start || start->column == end->column) return {*end};
    // The band is a rectangle: every point of the line between two points in it lies in it.
    const int span = end->column - start->column;
    const int step = span > 0 ? 1 : -1;
    std::vector<TrackPoint> points;
    // Multiplying by the step makes the span positive for leftward strokes too; one is added
    // because both end columns are included.
    points.reserve(static_cast<std::size_t>(span * step) + 1);
    for (int k = 0; k <= span * step; ++k) {
        // From column 10 to 14 with y going from 100 to 140, k = 1 gives t = 0.25, so column 11
        // takes the value at y = 110.
        const double t = static_cast<double>(k) / (span * step);
        const int y = static_cast<int>(std::lround(fromY + t * (toY - fromY)));
        points.push_back({.column = start->column + k * step,
                          .row = end->row,
                          .value = ValueAt(geometry, scales, track, y)});
    }
    return points;
}

bool WriteTrackPoint(CLarkspurDoc& doc, const TrackPoint& point) {
    if (!doc.table.Contains(point.column, point.row)) return false;
    doc.table.SetCellValue(point.column, point.row, point.value);
    return true;
}

void BeginStroke(CLarkspurDoc& doc) {
    // Undo steps back from the last entry: the table before the stroke must be that entry.
    const std::size_t count = doc.undoSnapshots.size();
    // After an undo the position is before the last entry, and the table must be recorded again
    // even though an earlier entry holds it. With entries 0 to 2 and position 1, the table becomes
    // entry 3 and the stroke entry 4, so one undo returns to 3.
    const bool atLast = count > 0 && doc.undoPosition == static_cast<int>(count) - 1;
    // Comparing the text also catches changes that were made to the table without a snapshot.
    if (atLast && doc.undoSnapshots.Text(count - 1) == WriteParameterText(doc, true)) return;
    RecordSnapshot(doc);
}

void FinishStroke(CLarkspurDoc& doc) {
    doc.currentChannel.tableChanged = true;
    doc.modified = true;
    RecordSnapshot(doc);
}

}  // namespace larkspur
