/*
 * Checks the way between a table cell and its text: formatting a value for display, reading typed
 * text as a number, and applying typed text to a document. ApplyTypedEdit takes the text and a
 * number format, forces the result into the row's limits and stores it, then anchors and
 * interpolates as the channel's options ask. Formatting and reading are tested as plain functions
 * through value-parameterized cases, the edits on a shown document from the fixture.
 */
#include "editing/cell_text.h"

#include <gtest/gtest.h>

#include <string>

#include "editing/typed_edit.h"
#include "editing_fixture.h"

namespace larkspur {
namespace {

using testing::ShownDocument;

// The group sign is a string, not a character, since it may take several bytes in UTF-8, as the
// no-break space among the cases does.
struct FormatCase {
    double value;
    const char* group;
    const char* text;
};

class FormatCellTextTest : public ::testing::TestWithParam<FormatCase> {};

// Halves move away from zero on both sides, 1234.5 to 1,235 and -2.5 to -3, while -0.4 gives 0
// without a minus sign. No decimals are shown, so the group sign appears only between thousands.
TEST_P(FormatCellTextTest, RoundsHalvesAwayFromZeroAndGroupsThrees) {
    const FormatCase& test = GetParam();
    EXPECT_EQ(FormatCellText(test.value, test.group), test.text) << test.value;
}

// The literal with the no-break space is split because a hex escape takes in every hex digit after
// it: written in one piece, the digits 234 would join the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatCellTextTest,
    ::testing::Values(FormatCase{1234.5, ",", "1,235"}, FormatCase{1234.49, ",", "1,234"},
                      FormatCase{-2.5, ",", "-3"}, FormatCase{-0.4, ",", "0"},
                      FormatCase{999, ",", "999"}, FormatCase{1000, ",", "1,000"},
                      FormatCase{-1234567, ",", "-1,234,567"},
                      FormatCase{1234567, "\xc2\xa0",
                                 "1\xc2\xa0"
                                 "234\xc2\xa0"
                                 "567"},
                      FormatCase{133.333, ".", "133"}, FormatCase{166.666, ".", "167"}));

struct ReadCase {
    const char* text;
    NumberFormat format;
    double value;
};

class ReadCellTextTest : public ::testing::TestWithParam<ReadCase> {};

// Reading skips leading spaces, group signs and the currency sign, and stops at the first
// character that cannot continue the number, so 3.25.7 gives 3.25. Text without a number, a lone
// minus included, gives 0 and not an error.
TEST_P(ReadCellTextTest, ReadsTheLeadingNumber) {
    const ReadCase& test = GetParam();
    EXPECT_DOUBLE_EQ(ReadCellText(test.text, test.format), test.value) << test.text;
}

// The members are group sign, decimal sign and currency sign, in that order. The two formats swap
// the first two, so 1.5 reads as 15 in the German one, where the point only groups.
const NumberFormat kEnglish{",", ".", "$"};
const NumberFormat kGerman{".", ",", "\xe2\x82\xac"};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCellTextTest,
    ::testing::Values(ReadCase{"1,234.5", kEnglish, 1234.5}, ReadCase{"abc", kEnglish, 0},
                      ReadCase{"", kEnglish, 0}, ReadCase{"  -12", kEnglish, -12},
                      ReadCase{"+7", kEnglish, 7}, ReadCase{"$1,000", kEnglish, 1000},
                      ReadCase{"12abc", kEnglish, 12}, ReadCase{"3.25.7", kEnglish, 3.25},
                      ReadCase{".5", kEnglish, 0.5}, ReadCase{"1.234,5", kGerman, 1234.5},
                      ReadCase{"12,75\xe2\x82\xac", kGerman, 12.75}, ReadCase{"1.5", kGerman, 15},
                      ReadCase{"-", kEnglish, 0}));

struct TypedCase {
    const char* text;
    int row;
    double stored;
};

class TypedEditTest : public ::testing::TestWithParam<TypedCase> {};

// Unreadable text is not refused: abc counts as 0, which the lower limit of kF1 then raises to
// 200. The upper limit turns 5000 into 1300, and 1,234.5 lies between them and keeps its fraction.
TEST_P(TypedEditTest, ForcesIntoTheCellLimits) {
    const TypedCase& test = GetParam();
    ShownDocument doc;
    ASSERT_TRUE(ApplyTypedEdit(*doc, 2, test.row, test.text, NumberFormat{}));
    EXPECT_DOUBLE_EQ(doc->table.GetCellValue(2, test.row), test.stored) << test.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedEditTest,
                         ::testing::Values(TypedCase{"abc", kF1, 200}, TypedCase{"5000", kF1, 1300},
                                           TypedCase{"1,234.5", kF1, 1234.5},
                                           TypedCase{"-5", kAv, 0}));

// Runs all four combinations of the two options with anchors at columns 0 and 8 and a value typed
// halfway, then looks at column 2, which only interpolation can change.
TEST(TypedEdit, FollowsTheAutomaticOptions) {
    for (bool autoAnchor : {false, true}) {
        for (bool autoInterpolate : {false, true}) {
            ShownDocument doc;
            doc->currentChannel.autoAnchor = autoAnchor;
            doc->currentChannel.autoInterpolate = autoInterpolate;
            doc->table.SetCellValue(0, kF1, 400);
            doc->table.SetCellValue(8, kF1, 800);
            doc->table.SetAnchor(0, kF1, true, doc->anchorColour);
            doc->table.SetAnchor(8, kF1, true, doc->anchorColour);
            doc->modified = false;
            ASSERT_TRUE(ApplyTypedEdit(*doc, 4, kF1, "1000", NumberFormat{}));
            const std::string label = std::to_string(autoAnchor) + std::to_string(autoInterpolate);
            EXPECT_EQ(doc->table.GetAnchor(4, kF1), autoAnchor) << label;
            // Interpolation runs over the anchors there are: with the new anchor the line goes
            // through 1000, without it from 400 to 800 over the typed cell. Column 2 holds the
            // default until then.
            const double untouched = FactoryParameters()[kF1].defaultValue;
            // With the new anchor, column 2 is halfway from 400 to 1000, so 700; without it, a
            // quarter of the way from 400 to 800, so 500.
            const double expected = !autoInterpolate ? untouched : (autoAnchor ? 700 : 500);
            EXPECT_DOUBLE_EQ(doc->table.GetCellValue(2, kF1), expected) << label;
            EXPECT_TRUE(doc->modified);
            EXPECT_TRUE(doc->currentChannel.tableChanged);
            // The shown document starts with one snapshot, and the edit adds a single one even
            // when it also anchors and interpolates.
            EXPECT_EQ(doc->undoSnapshots.size(), 2u);
        }
    }
}

// kParameterCount is one past the last row. A refused edit returns false and adds no undo
// snapshot, so the count stays at its initial 1.
TEST(TypedEdit, CellOutsideTheTableIsIgnored) {
    ShownDocument doc;
    EXPECT_FALSE(ApplyTypedEdit(*doc, 20, kF1, "500", NumberFormat{}));
    EXPECT_FALSE(ApplyTypedEdit(*doc, 0, kParameterCount, "500", NumberFormat{}));
    EXPECT_EQ(doc->undoSnapshots.size(), 1u);
}

}  // namespace
}  // namespace larkspur
