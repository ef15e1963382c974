// The value mapping of the graphical entry pane, the dots it draws from the table, and the undo
// steps of strokes and of "Enter All Data".

#include "graphical/graphical_input_tracks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/cell_table.h"
#include "editing/table_length.h"
#include "editing/undo.h"
#include "graphical/traced_entry.h"
#include "graphical/track_dots.h"
#include "tests/editing/editing_fixture.h"

namespace larkspur {
namespace {

int Row(const char* symbol) {
    return CellTable::FindParameterRow(symbol);
}

// The three bands and two gaps of 2 rows fill the pane: 96 + 2 + 243 + 2 + 153 = 496. The formant
// band thus ends at 98 + 243 = 341 and the F0 band at 496.
TEST(TrackEntryGeometry, A496PixelPaneHasTheBandsOfA500PixelView) {
    const TraceGeometry g = LayOutTracePane(500, 496);
    EXPECT_EQ(g.amplitudeBand.Height(), 96);
    EXPECT_EQ(g.formantBand.top, 98);
    EXPECT_EQ(g.formantBand.Height(), 243);
    EXPECT_EQ(g.rows, 243);
    EXPECT_EQ(g.f0Band.top, 343);
    EXPECT_EQ(g.f0Band.Height(), 153);
}

// One pointer position and the point it must give. The height is relative to the track's own band,
// so a case does not depend on where the layout puts that band.
struct MappingCase {
    const char* name;
    EntryTrack track;
    int paneHeight;
    int x;
    int yFromBandBottom;  // < 0: this many pixels above the band's bottom edge (outside)
    bool fromTop;         // y = the band's top row instead
    int column;
    const char* symbol;
    double value;
};

// With 100 columns on 500 pixels a column is 5 pixels wide, so x 7 gives column 1 and x 499 gives
// column 99. Values grow upwards from the band's bottom edge: one pixel of 243 is 5000 / 243 =
// 20.6, cut to 20 Hz, and 48 pixels of 96 on a 90 dB scale are 45 dB. F0 is stored in tenths of a
// Hz.
TEST(TrackEntryMapping, PointerPositionsGiveColumnAndValue) {
    const MappingCase cases[] = {
        {"x 7 writes column 1", EntryTrack::F1, 496, 7, -1, false, 1, "f1", 20},
        {"x 499 writes column 99", EntryTrack::F1, 496, 499, -1, false, 99, "f1", 20},
        {"one pixel above the formant band's bottom: 20 Hz", EntryTrack::F3, 496, 250, -1, false,
         50, "f3", 20},
        {"the formant band's top row: 5000 Hz", EntryTrack::F2, 496, 0, 0, true, 0, "f2", 5000},
        {"F0 at 120 Hz is stored as 1200", EntryTrack::F0, 500, 100, -60, false, 20, "f0", 1200},
        {"amplitude band top: 90 dB", EntryTrack::A2f, 496, 10, 0, true, 2, "a2f", 90},
        {"AV writes row 1", EntryTrack::Av, 496, 10, -48, false, 2, "av", 45},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TraceGeometry g = LayOutTracePane(500, c.paneHeight);
        // F0 is picked out first; the comparison with F5 then relies on the order of EntryTrack,
        // with the formants before the amplitudes.
        const PaneRect& band = c.track == EntryTrack::F0
                                   ? g.f0Band
                                   : (c.track <= EntryTrack::F5 ? g.formantBand : g.amplitudeBand);
        const int y = c.fromTop ? band.top : band.bottom + c.yFromBandBottom;
        // The scales are the column count, the top of the formant band in Hz and the top of the F0
        // band in Hz.
        const auto point = MapPointer(g, EntryScales{100, 5000, 300}, c.track, c.x, y);
        ASSERT_TRUE(point.has_value());
        EXPECT_EQ(point->column, c.column);
        EXPECT_EQ(point->row, Row(c.symbol));
        EXPECT_DOUBLE_EQ(point->value, c.value);
    }
}

TEST(TrackEntryMapping, BandEdgesAreInclusiveAtTopAndLeftOnly) {
    const TraceGeometry g = LayOutTracePane(500, 496);
    const EntryScales scales{100, 5000, 300};
    // The formant band's bottom edge and the gap below it belong to no band.
    EXPECT_FALSE(MapPointer(g, scales, EntryTrack::F1, 10, g.formantBand.bottom));
    // Row 97 lies in the gap above the band, which takes no pointer either.
    EXPECT_FALSE(MapPointer(g, scales, EntryTrack::F1, 10, g.formantBand.top - 1));
    EXPECT_TRUE(MapPointer(g, scales, EntryTrack::F1, 0, g.formantBand.top));
    EXPECT_FALSE(MapPointer(g, scales, EntryTrack::F1, 500, 200));
    EXPECT_FALSE(MapPointer(g, scales, EntryTrack::F1, -1, 200));
    // A pointer in the formant band writes nothing for the F0 track.
    EXPECT_FALSE(MapPointer(g, scales, EntryTrack::F0, 10, 200));
    EXPECT_TRUE(MapPointer(g, scales, EntryTrack::F0, 10, g.f0Band.bottom - 1));
    EXPECT_FALSE(MapPointer(g, scales, EntryTrack::F0, 10, g.f0Band.bottom));
}

// A move over a long table (12,000 columns on 500 pixels: 24 columns a pixel) fills every
// column between the two pointer positions along the line joining them.
TEST(TrackEntryStroke, AMoveFillsEveryColumnBetweenItsPositionsAlongTheLine) {
    const TraceGeometry g = LayOutTracePane(500, 496);
    const EntryScales scales{12000, 5000, 300};
    const int bottom = g.formantBand.bottom - 1;
    const int top = g.formantBand.top;
    const struct {
        const char* name;
        EntryTrack track;
        int fromX, fromY, toX, toY;
    } cases[] = {
        {"level, left to right", EntryTrack::F1, 10, bottom, 60, bottom},
        {"level, right to left", EntryTrack::F2, 60, bottom, 10, bottom},
        {"rising across the band", EntryTrack::F3, 100, bottom, 110, top},
        {"falling, right to left", EntryTrack::F4, 300, top + 20, 200, bottom - 30},
        {"F0 band", EntryTrack::F0, 0, g.f0Band.bottom - 1, 499, g.f0Band.top},
        {"amplitude band", EntryTrack::A2f, 499, g.amplitudeBand.top, 0,
         g.amplitudeBand.bottom - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto from = MapPointer(g, scales, c.track, c.fromX, c.fromY);
        const auto to = MapPointer(g, scales, c.track, c.toX, c.toY);
        ASSERT_TRUE(from && to);
        const std::vector<TrackPoint> points =
            StrokeSegment(g, scales, c.track, c.fromX, c.fromY, c.toX, c.toY);
        const int step = to->column > from->column ? 1 : -1;
        // Both end columns are counted. From x 10 to x 60 the columns run from 240 to 1440, which
        // makes 1201 points.
        ASSERT_EQ(static_cast<int>(points.size()), (to->column - from->column) * step + 1);
        for (std::size_t k = 0; k < points.size(); ++k) {
            const int column = from->column + static_cast<int>(k) * step;
            EXPECT_EQ(points[k].column, column);
            EXPECT_EQ(points[k].row, to->row);
            // The value of the line at this column, as a pointer at that height maps it.
            const double t =
                static_cast<double>(column - from->column) / (to->column - from->column);
            // The height is rounded to a whole pixel before it is mapped, so neighbouring columns
            // can share a value. Only the value is compared, and x has no part in it, so toX
            // serves for each column. The end columns differ in every case, which keeps the
            // division for t away from zero.
            const int y = static_cast<int>(std::lround(c.fromY + t * (c.toY - c.fromY)));
            EXPECT_DOUBLE_EQ(points[k].value, MapPointer(g, scales, c.track, c.toX, y)->value);
        }
        EXPECT_DOUBLE_EQ(points.front().value, from->value);
        EXPECT_DOUBLE_EQ(points.back().value, to->value);
    }
}

// What counts is whether each end lies in the band. If only the new position does, its column is
// written without a line, since there is no starting value to draw from. If the new position is
// outside, nothing is written, even when the old one was inside.
TEST(TrackEntryStroke, AMoveFromOrToOutsideTheBandWritesOnlyWhatIsInside) {
    const TraceGeometry g = LayOutTracePane(500, 496);
    const EntryScales scales{12000, 5000, 300};
    const int inside = g.formantBand.bottom - 1;
    // From the F0 band into the formant band: the new position's column alone.
    const std::vector<TrackPoint> entering =
        StrokeSegment(g, scales, EntryTrack::F1, 10, g.f0Band.bottom - 1, 60, inside);
    ASSERT_EQ(entering.size(), 1u);
    EXPECT_EQ(entering[0].column, 60 * 24);
    EXPECT_DOUBLE_EQ(entering[0].value, 20);
    // Out of the band: nothing.
    EXPECT_TRUE(StrokeSegment(g, scales, EntryTrack::F1, 10, inside, 60, g.f0Band.top).empty());
    EXPECT_TRUE(StrokeSegment(g, scales, EntryTrack::F1, 10, inside, 500, inside).empty());
    // Within one column: that column once.
    EXPECT_EQ(StrokeSegment(g, scales, EntryTrack::F1, 10, inside, 10, inside - 5).size(), 1u);
}

// Selecting a track can change what the amplitude band shows. F2 brings its amplitude a2f, and an
// amplitude track brings itself. F0 has no amplitude track of its own here and leaves the band as
// it was.
TEST(TrackEntrySelection, AmplitudeBandFollowsTheSelectedTrack) {
    using A = AmplitudeBandTrack;
    EXPECT_EQ(AmplitudeTrackAfterSelecting(EntryTrack::F0, A::None), A::None);
    EXPECT_EQ(AmplitudeTrackAfterSelecting(EntryTrack::A3f, A::None), A::A3f);
    // A3F then F0 keeps a3f.
    EXPECT_EQ(AmplitudeTrackAfterSelecting(EntryTrack::F0, A::A3f), A::A3f);
    EXPECT_EQ(AmplitudeTrackAfterSelecting(EntryTrack::F2, A::Av), A::A2f);
    EXPECT_EQ(AmplitudeTrackAfterSelecting(EntryTrack::Apv, A::A2f), A::Apv);
    EXPECT_EQ(AmplitudeTrackAfterSelecting(EntryTrack::Av, A::A2f), A::Av);
    EXPECT_STREQ(AmplitudeTrackLabel(A::None), "   ");
    EXPECT_STREQ(AmplitudeTrackLabel(A::Av), "av ");
    EXPECT_STREQ(AmplitudeTrackLabel(A::A5f), "a5f");
}

// The voice-quality tracks are written in the amplitude band on the scale of their row's
// limits, to the nearest whole value, into their own rows.
TEST(VoiceQualityEntry, PointerHeightsMapOntoTheRowsLimits) {
    const TraceGeometry g = LayOutTracePane(500, 496);  // amplitude band 96 pixels high
    const PaneRect& band = g.amplitudeBand;
    // Giving three values leaves the voice-quality ranges at their defaults. The ranges are
    // indexed from the first of those rows, hence kDi - kSs below.
    EntryScales narrowed{100, 5000, 300};
    narrowed.voiceQualityRanges[kDi - kSs] = {10, 50};  // as the limits dialog may leave them
    // The value is low + pixels / 96 * (high - low), rounded, unlike the formant case above where
    // 20.6 became 20. For ss with limits 0 to 2, 20 pixels give 0.42 and so 0, while 73 give 1.52
    // and so 2. For di narrowed to 10 to 50, 48 pixels give 10 + 0.5 * 40 = 30.
    const struct {
        const char* name;
        EntryTrack track;
        EntryScales scales;
        int y;
        const char* symbol;
        double value;
    } cases[] = {
        {"di at the band's top: its maximum",
         EntryTrack::Di,
         {100, 5000, 300},
         band.top,
         "di",
         100},
        {"di halfway up", EntryTrack::Di, {100, 5000, 300}, band.bottom - 48, "di", 50},
        {"di one pixel above the bottom: 1 (100 / 96, rounded)",
         EntryTrack::Di,
         {100, 5000, 300},
         band.bottom - 1,
         "di",
         1},
        {"ss low in the band: 0", EntryTrack::Ss, {100, 5000, 300}, band.bottom - 20, "ss", 0},
        {"ss halfway: 1", EntryTrack::Ss, {100, 5000, 300}, band.bottom - 48, "ss", 1},
        {"ss in the top quarter: 2", EntryTrack::Ss, {100, 5000, 300}, band.bottom - 73, "ss", 2},
        {"ftp from its lower limit", EntryTrack::Ftp, {100, 5000, 300}, band.top, "ftp", 4999},
        {"fl", EntryTrack::Fl, {100, 5000, 300}, band.bottom - 24, "fl", 25},
        {"db1", EntryTrack::Db1, {100, 5000, 300}, band.bottom - 24, "db1", 100},
        {"di within narrowed limits: the top", EntryTrack::Di, narrowed, band.top, "di", 50},
        {"di within narrowed limits: halfway", EntryTrack::Di, narrowed, band.bottom - 48, "di",
         30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto point = MapPointer(g, c.scales, c.track, 10, c.y);
        ASSERT_TRUE(point.has_value());
        EXPECT_EQ(point->row, Row(c.symbol));
        EXPECT_EQ(point->column, 2);
        EXPECT_DOUBLE_EQ(point->value, c.value);
    }
    // Only the amplitude band takes them.
    EXPECT_FALSE(MapPointer(g, EntryScales{100, 5000, 300}, EntryTrack::Di, 10, 200));
}

TEST(VoiceQualityEntry, TheAmplitudeBandShowsTheChosenTrackOnItsOwnScale) {
    using A = AmplitudeBandTrack;
    EXPECT_EQ(AmplitudeTrackAfterSelecting(EntryTrack::Di, A::A2f), A::Di);
    EXPECT_EQ(AmplitudeTrackAfterSelecting(EntryTrack::Db1, A::None), A::Db1);
    EXPECT_EQ(AmplitudeTrackAfterSelecting(EntryTrack::F0, A::Ftz), A::Ftz);
    EXPECT_EQ(AmplitudeTrackAfterSelecting(EntryTrack::Av, A::Ftz), A::Av);
    EXPECT_STREQ(AmplitudeTrackLabel(A::Di), "di ");
    EXPECT_STREQ(AmplitudeTrackLabel(A::Ftp), "ftp");
    // Treats kSs to kDb1 as one unbroken range of rows. Each must convert to a track and back to
    // itself, and selecting that track must make the band show the same parameter. A row added
    // inside the range without its place in these conversions fails here.
    for (int p = kSs; p <= kDb1; ++p) {
        SCOPED_TRACE(p);
        const EntryTrack track = VoiceQualityEntryTrack(p);
        EXPECT_EQ(VoiceQualityParameter(track), p);
        EXPECT_EQ(EntryTrackRow(track), p);
        EXPECT_EQ(VoiceQualityParameter(AmplitudeTrackAfterSelecting(track, A::None)), p);
    }
    // -1 marks a track without a voice-quality row, for entry tracks and amplitude band tracks
    // alike.
    EXPECT_EQ(VoiceQualityParameter(EntryTrack::A5f), -1);
    EXPECT_EQ(VoiceQualityParameter(A::A5f), -1);

    const EntryScales scales{100, 5000, 300};
    // Low, high, grid step and unit. An empty band has the same 0 to 90 dB scale as a3f. The
    // voice-quality tracks take their limits from the ranges, with a step to suit: 1 for a span of
    // 2, 20 for 100, 100 for 400.
    const struct {
        A track;
        AmplitudeBandScale scale;
    } cases[] = {
        {A::None, {0, 90, 20, "dB"}},  {A::A3f, {0, 90, 20, "dB"}},
        {A::Ss, {0, 2, 1, ""}},        {A::Sq, {100, 1000, 200, "%"}},
        {A::Di, {0, 100, 20, "%"}},    {A::Ftp, {300, 4999, 1000, "Hz"}},
        {A::Db1, {0, 400, 100, "Hz"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.track));
        const AmplitudeBandScale got = AmplitudeBandScaleOf(c.track, scales);
        EXPECT_EQ(got.low, c.scale.low);
        EXPECT_EQ(got.high, c.scale.high);
        EXPECT_EQ(got.step, c.scale.step);
        EXPECT_STREQ(got.unit, c.scale.unit);
    }
    // Inverted limits give a scale without grid steps rather than an endless one.
    EntryScales inverted = scales;
    inverted.voiceQualityRanges[kDi - kSs] = {60, 20};
    EXPECT_EQ(AmplitudeBandScaleOf(A::Di, inverted).step, 0);
}

// Gives the dot tests a table of 100 columns on a 500 pixel pane, so column c is drawn at x = 5 *
// c. A test has to change its cells first and call Lay afterwards, because the dots are laid out
// from the slots and not from the live table.
class TrackDotsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ChangeTableLength(*doc, TableLengthMode::SetLength, 1000));
        ASSERT_EQ(doc->table.ColumnCount(), 100);
        slots.Reset(100);
    }
    // Loads the slots from the table, then lays the dots out anew. A second call replaces the dots
    // of the first, which the tests that count dots depend on.
    void Lay(AmplitudeBandTrack amplitude = AmplitudeBandTrack::None) {
        LoadSlotsFromTable(doc->table, slots);
        LayOutTrackDots(slots, geometry, EntryScales{100, 5000, 300}, amplitude, dots);
    }
    testing::ShownDocument doc;
    TraceGeometry geometry = LayOutTracePane(500, 496);
    TrackSlots slots;
    TrackDotSet dots;
};

// A dot is drawn when the amplitude that goes with its track, a1f for F1 and av for F0, is above
// 10 as a whole number: 10.9 is cut to 10 and fails, 11 passes. Column 8 is left untouched and
// shows that the dot missing from column 7 is due to its av.
TEST_F(TrackDotsTest, FormantAndF0DotsNeedMoreThan10Db) {
    doc->table.SetCellValue(3, Row("a1f"), 10);
    doc->table.SetCellValue(4, Row("a1f"), 10.9);  // truncated: still 10
    doc->table.SetCellValue(5, Row("a1f"), 11);
    doc->table.SetCellValue(7, Row("av"), 10);
    Lay();
    // Colour 0 can also hold amplitude dots, so for that colour only dots in the F0 band count.
    const auto hasColumn = [&](int colour, int column) {
        const int x = column * 500 / 100;
        for (const DotCorner& d : dots[static_cast<std::size_t>(colour)]) {
            if (d.x == x && (colour != 0 || d.y >= geometry.f0Band.top)) return true;
        }
        return false;
    };
    EXPECT_FALSE(hasColumn(1, 3));
    EXPECT_FALSE(hasColumn(1, 4));
    EXPECT_TRUE(hasColumn(1, 5));
    EXPECT_FALSE(hasColumn(0, 7));
    EXPECT_TRUE(hasColumn(0, 8));
}

TEST_F(TrackDotsTest, DotsSitAtTheValuesHeight) {
    doc->table.SetCellValue(10, Row("f2"), 2500);
    doc->table.SetCellValue(10, Row("a2f"), 60);
    doc->table.SetCellValue(10, Row("f0"), 1509);  // 150 Hz
    doc->table.SetCellValue(10, Row("av"), 60);
    doc->table.SetCellValue(10, Row("apv"), 45);
    Lay(AmplitudeBandTrack::Apv);
    // Whole-number division cuts each height: 2500 * 243 / 5000 is 121, 150 * 153 / 300 is 76 and
    // 45 * 96 / 90 is 48. The stored 1509 tenths count as 150 Hz, their fraction cut before the
    // height is worked out.
    const DotCorner formant{50, geometry.formantBand.bottom - 2500 * 243 / 5000};
    const DotCorner f0{50, geometry.f0Band.bottom - 150 * 153 / 300};
    const DotCorner amplitude{50, geometry.amplitudeBand.bottom - 45 * 96 / 90};
    EXPECT_NE(std::find(dots[2].begin(), dots[2].end(), formant), dots[2].end());
    EXPECT_NE(std::find(dots[0].begin(), dots[0].end(), f0), dots[0].end());
    EXPECT_NE(std::find(dots[0].begin(), dots[0].end(), amplitude), dots[0].end());
    // No amplitude track shown: only the 100 F0 dots use colour 0.
    Lay(AmplitudeBandTrack::None);
    EXPECT_EQ(dots[0].size(), 100u);
    Lay(AmplitudeBandTrack::A4f);
    EXPECT_EQ(dots[4].size(), 200u);
}

// A voice-quality track's dots sit at its values on the scale of its limits, in colour 0,
// values beyond the limits at the band's edge; the slots draw nothing for it.
TEST_F(TrackDotsTest, AVoiceQualityTrackIsDrawnFromItsRowOnItsOwnScale) {
    doc->table.SetCellValue(10, Row("di"), 50);
    doc->table.SetCellValue(11, Row("di"), 150);  // above its maximum of 100
    doc->table.SetCellValue(12, Row("di"), -20);
    Lay(AmplitudeBandTrack::Di);
    EXPECT_EQ(dots[0].size(), 100u);  // the F0 dots alone
    const EntryScales scales{100, 5000, 300};
    AddVoiceQualityDots(doc->table, geometry, scales, AmplitudeBandTrack::Di, dots);
    // The call adds one dot a column to those already there instead of clearing them, so it has to
    // come after Lay.
    ASSERT_EQ(dots[0].size(), 200u);
    const PaneRect& band = geometry.amplitudeBand;
    const auto has = [&](DotCorner d) {
        return std::find(dots[0].begin(), dots[0].end(), d) != dots[0].end();
    };
    EXPECT_TRUE(has({50, band.bottom - 48}));
    // 150 is held at the maximum of 100 and -20 at 0. The lower dot lands on the bottom edge
    // itself, a row from which MapPointer takes no value.
    EXPECT_TRUE(has({55, band.top}));
    EXPECT_TRUE(has({60, band.bottom}));
    // An amplitude track adds none.
    TrackDotSet none;
    AddVoiceQualityDots(doc->table, geometry, scales, AmplitudeBandTrack::A1f, none);
    for (const auto& d : none) EXPECT_TRUE(d.empty());
}

TEST(TrackEntryUndo, OneUndoStepTakesBackAWholeStrokeAndRedoGivesItBack) {
    testing::ShownDocument doc;
    const int f1 = Row("f1");
    const double before = doc->table.GetCellValue(3, f1);
    BeginStroke(*doc);
    for (int c = 2; c < 8; ++c) WriteTrackPoint(*doc, {c, f1, 900.0 + c});
    FinishStroke(*doc);
    EXPECT_TRUE(doc->modified);
    EXPECT_TRUE(doc->currentChannel.tableChanged);

    ASSERT_TRUE(Undo(*doc));
    // The value read from column 3 stands for all six columns because the row starts out uniform.
    for (int c = 2; c < 8; ++c) EXPECT_EQ(doc->table.GetCellValue(c, f1), before);
    ASSERT_TRUE(Redo(*doc));
    for (int c = 2; c < 8; ++c) EXPECT_EQ(doc->table.GetCellValue(c, f1), 900.0 + c);
}

// A stroke starting from the table the latest undo step holds adds only its own step: a click
// that writes nothing adds none, and strokes one after another add one each.
TEST(TrackEntryUndo, AStrokeFromTheLatestStepAddsOneStepAndAClickNone) {
    testing::ShownDocument doc;
    const int f1 = Row("f1");
    const std::size_t start = doc->undoSnapshots.size();
    ASSERT_GT(start, 0u);
    BeginStroke(*doc);  // pressed and released without moving
    EXPECT_EQ(doc->undoSnapshots.size(), start);
    for (int stroke = 1; stroke <= 2; ++stroke) {
        BeginStroke(*doc);
        WriteTrackPoint(*doc, {stroke, f1, 800.0 + stroke});
        FinishStroke(*doc);
        // The second stroke starts from the table that the first one recorded, so its start is not
        // stored again and each stroke adds a single entry.
        EXPECT_EQ(doc->undoSnapshots.size(), start + stroke) << "after stroke " << stroke;
    }
    ASSERT_TRUE(Undo(*doc));
    EXPECT_EQ(doc->table.GetCellValue(1, f1), 801.0);
    EXPECT_NE(doc->table.GetCellValue(2, f1), 802.0);
}

TEST(TrackEntryUndo, AStrokeAfterAnUnsnapshottedChangeKeepsThatChange) {
    testing::ShownDocument doc;
    const int f2 = Row("f2");
    doc->table.SetCellValue(0, f2, 1234);  // a change without an undo step of its own
    // The table now differs from the latest snapshot, so it has to be recorded before the stroke's
    // first point. Otherwise the undo would reload the snapshot before it and lose 1234 together
    // with the stroke.
    BeginStroke(*doc);
    WriteTrackPoint(*doc, {1, f2, 2222});
    FinishStroke(*doc);
    ASSERT_TRUE(Undo(*doc));
    EXPECT_EQ(doc->table.GetCellValue(0, f2), 1234);
    EXPECT_NE(doc->table.GetCellValue(1, f2), 2222);
}

TEST(TrackEntryUndo, AStrokeAfterUndoIsUndoneToTheTableItStartedFrom) {
    testing::ShownDocument doc;
    const int f3 = Row("f3");
    doc->table.SetCellValue(0, f3, 3000);
    RecordSnapshot(*doc);
    ASSERT_TRUE(Undo(*doc));  // back to the first table; the edit stays in the list
    const double start = doc->table.GetCellValue(0, f3);
    // The list holds the first table and the edit, with the position at 0. New snapshots go behind
    // both, so a stroke stored directly after the edit would be undone to the edit. The table the
    // stroke starts from has to be recorded again in between.
    BeginStroke(*doc);
    WriteTrackPoint(*doc, {0, f3, 3333});
    FinishStroke(*doc);
    ASSERT_TRUE(Undo(*doc));
    EXPECT_EQ(doc->table.GetCellValue(0, f3), start);
}

TEST(TrackEntryUndo, WritesAreNotClampedNorAnchored) {
    testing::ShownDocument doc;
    const int f1 = Row("f1");
    // The point is stored as given; keeping a value within the scale is the work of the pointer
    // mapping, not of the write.
    ASSERT_TRUE(WriteTrackPoint(*doc, {4, f1, 99999}));
    EXPECT_EQ(doc->table.GetCellValue(4, f1), 99999);
    EXPECT_FALSE(doc->table.GetAnchor(4, f1));
    EXPECT_FALSE(WriteTrackPoint(*doc, {doc->table.ColumnCount(), f1, 1}));
}

TEST(TracedEntryUndo, EnterAllDataIsOneUndoStepAndNothingWhenFormantsAreOff) {
    testing::ShownDocument doc;
    const int n = doc->table.ColumnCount();
    TracingAnalysis analysis;
    // A pane as wide as the table has columns gives a pixel, an analysis column and a table column
    // the same index.
    analysis.geometry = LayOutTracePane(n, 200);
    analysis.formantTopHz = 5000;
    analysis.spectrogram.columns = n;
    // The analysis is filled in by hand and is the same in each column, so the expected cells can
    // be read off: F1 is 700, and the pitch of 125 Hz is stored as 1250.
    analysis.spectrogram.formants.assign(static_cast<std::size_t>(n),
                                         FormantColumn{700, 1200, 2500, 3300, 3900});
    analysis.spectrogram.formantsReady = true;
    analysis.pitch.f0.assign(static_cast<std::size_t>(n), 125.0);
    analysis.pitch.ready = true;
    TrackSlots slots;
    slots.Reset(n);
    const double f1Before = doc->table.GetCellValue(5, Row("f1"));

    // With formant tracking off the call must leave both the table and the list alone; a snapshot
    // taken before that check would leave an undo step that changes nothing.
    analysis.showFormants = false;
    const std::size_t steps = doc->undoSnapshots.size();
    EXPECT_EQ(EnterTracedTracks(*doc, analysis, slots), EnterAllDataOutcome::FormantTrackingOff);
    EXPECT_EQ(doc->undoSnapshots.size(), steps);
    EXPECT_EQ(doc->table.GetCellValue(5, Row("f1")), f1Before);

    analysis.showFormants = true;
    ASSERT_EQ(EnterTracedTracks(*doc, analysis, slots), EnterAllDataOutcome::Written);
    EXPECT_EQ(doc->table.GetCellValue(5, Row("f1")), 700);
    EXPECT_EQ(doc->table.GetCellValue(5, Row("f0")), 1250);
    ASSERT_TRUE(Undo(*doc));
    EXPECT_EQ(doc->table.GetCellValue(5, Row("f1")), f1Before);
    ASSERT_TRUE(Redo(*doc));
    EXPECT_EQ(doc->table.GetCellValue(5, Row("f1")), 700);
}

}  // namespace
}  // namespace larkspur
