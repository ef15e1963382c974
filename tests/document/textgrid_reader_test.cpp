// TextGrids as Praat writes them (tests/data/textgrid, made by make_textgrids.praat) read back
// label for label in every format and encoding; malformed ones are refused with the reason.
#include "document/textgrid_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "document/unicode_text.h"
#include "temp_folder.h"
#include "text_file.h"

namespace larkspur {
namespace {

// LARKSPUR_TEST_DATA is a macro giving the test data folder; making it a std::string first lets +
// append the rest of the path.
std::string DataFile(const std::string& name) {
    return std::string(LARKSPUR_TEST_DATA) + "/textgrid/" + name;
}

// A point is held as a label whose start and end are the same time, so one struct serves both
// kinds of tier.
struct ExpectedLabel {
    double startS;
    double endS;
    const char* text;
};

// Every tier must span 0 to 0.9 s, so a tier with other limits can't be checked here. The size
// assertion is fatal because the loop indexes tier.labels by the expected count; it leaves only
// this helper, and the calling test goes on to its next tier.
void ExpectTier(const TextGridTier& tier, const char* name, TierKind kind,
                const std::vector<ExpectedLabel>& labels) {
    EXPECT_EQ(tier.name, name);
    EXPECT_EQ(tier.kind, kind);
    EXPECT_DOUBLE_EQ(tier.startS, 0.0);
    EXPECT_DOUBLE_EQ(tier.endS, 0.9);
    ASSERT_EQ(tier.labels.size(), labels.size()) << name;
    for (std::size_t k = 0; k < labels.size(); ++k) {
        EXPECT_DOUBLE_EQ(tier.labels[k].startS, labels[k].startS) << name << " " << k;
        EXPECT_DOUBLE_EQ(tier.labels[k].endS, labels[k].endS) << name << " " << k;
        EXPECT_EQ(tier.labels[k].text, labels[k].text) << name << " " << k;
    }
}

// The intervals join without gaps from 0 to 0.9 s, so the stretch with no text is still a label,
// an empty one. The second label has quotation marks inside quoted text. U+0283 in the third has
// no place in Latin-1.
const std::vector<ExpectedLabel> kWords = {
    {0, 0.3, ""}, {0.3, 0.7, "caf\u00e9 \"na\u00efve\""}, {0.7, 0.9, "\u0283i"}};
// The accented characters here and in kBells are below U+0100, so Latin-1 can hold these two tiers
// as well.
const std::vector<ExpectedLabel> kPhones = {{0, 0.5, "a"}, {0.5, 0.9, "\u00e9"}};
const std::vector<ExpectedLabel> kBells = {{0.25, 0.25, "click"}, {0.6, 0.6, "\u00df"}};

class PraatTextGrids : public ::testing::TestWithParam<const char*> {};

TEST_P(PraatTextGrids, ReadLabelForLabel) {
    const TextGrid grid = ReadTextGridFile(DataFile(GetParam()));
    EXPECT_DOUBLE_EQ(grid.startS, 0.0);
    EXPECT_DOUBLE_EQ(grid.endS, 0.9);
    // Fatal, since the lines below index three tiers.
    ASSERT_EQ(grid.tiers.size(), 3u);
    ExpectTier(grid.tiers[0], "words", TierKind::Interval, kWords);
    ExpectTier(grid.tiers[1], "phones", TierKind::Interval, kPhones);
    ExpectTier(grid.tiers[2], "bells", TierKind::Point, kBells);
}

INSTANTIATE_TEST_SUITE_P(LongAndShortInUtf8AndUtf16, PraatTextGrids,
                         ::testing::Values("long_utf8.TextGrid", "short_utf8.TextGrid",
                                           "long_utf16.TextGrid", "short_utf16.TextGrid",
                                           "long_utf16le.TextGrid"));

TEST(TextGridReader, ReadsPraatsLatin1File) {
    // Praat's "try ISO Latin-1, then UTF-16" wrote this one (the words tier removed).
    const std::string bytes = testing::ReadText(DataFile("long_latin1.TextGrid"));
    // Guards the point of the test: if the bytes were valid UTF-8, the labels could come out right
    // without Latin-1 ever being tried.
    ASSERT_FALSE(IsValidUtf8(bytes));
    const TextGrid grid = ParseTextGrid(bytes);
    ASSERT_EQ(grid.tiers.size(), 2u);
    ExpectTier(grid.tiers[0], "phones", TierKind::Interval, kPhones);
    ExpectTier(grid.tiers[1], "bells", TierKind::Point, kBells);
}

TEST(TextGridReader, UnderstandsAUtf8MarkCommentsAndNoTiers) {
    // The byte order mark is a literal of its own because a hex escape takes every hex digit after
    // it: joined to the next literal, \xBF would swallow the F of "File". The text after ! must be
    // skipped, 2e0 must read as 2, and <absent> must give a grid without tiers.
    const TextGrid grid = ParseTextGrid(
        "\xEF\xBB\xBF"
        "File type = \"ooTextFile\"  ! made by hand\n"
        "Object class = \"TextGrid\"\n\nxmin = 0.5\nxmax = 2e0\ntiers? <absent>\n");
    EXPECT_DOUBLE_EQ(grid.startS, 0.5);
    EXPECT_DOUBLE_EQ(grid.endS, 2.0);
    EXPECT_TRUE(grid.Empty());
}

TEST(TextGridReader, FindsTheTextGridNextToARecording) {
    EXPECT_EQ(TextGridBeside(DataFile("speech.wav")), DataFile("speech.TextGrid"));
    // The folder has a make_textgrids.praat, but a script of the same name is no match.
    EXPECT_EQ(TextGridBeside(DataFile("make_textgrids.wav")), std::nullopt);
    testing::TempFolder dir;
    const std::string lower = dir.File("rec.textgrid");
    // The content is no TextGrid, so the search must go by name alone. The unnamed stream closes
    // at the end of this statement, before the search runs.
    std::ofstream(lower) << "x";
    EXPECT_EQ(TextGridBeside(dir.File("rec.flac")), lower);
    EXPECT_TRUE(HasTextGridExtension("/a/b.TEXTGRID"));
    // Only the extension counts, not the name before it.
    EXPECT_FALSE(HasTextGridExtension("/a/TextGrid.wav"));
}

// A short-format body after the header, for the malformed cases below.
std::string Short(const std::string& body) {
    return "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n\n" + body;
}

// The bytes are a std::string, not a const char*, because the UTF-16 cases contain zero bytes.
struct BadFile {
    const char* what;
    std::string bytes;
    const char* message;  // a part of the error's text
};

TEST(TextGridReader, RefusesMalformedFilesSayingWhy) {
    const std::string tier = "\"IntervalTier\"\n\"w\"\n0\n1\n";
    // The UTF-16 cases pass their length, as a plain literal would stop at its first zero byte.
    // Five bytes leave half a code unit at the end; in the six-byte one, D800 is followed by the
    // letter A instead of a low surrogate. In the last case C3 needs a continuation byte and gets
    // a parenthesis, and the UTF-8 mark rules out reading it as Latin-1.
    const std::vector<BadFile> cases = {
        {"empty", "", "the file ends where the file type should be"},
        {"other class", "File type = \"ooTextFile\"\nObject class = \"Pitch 1\"\n",
         "a Praat Pitch 1, not a TextGrid"},
        {"binary", "ooBinaryFile\x08TextGrid", "binary format"},
        {"chronological", "\"Praat chronological TextGrid text file\"\n0 1\n", "chronological"},
        {"no file type", "xmin = 0\n", "expected the file type"},
        {"bad number", Short("0\n1x\n"), "line 5: \"1x\" is not a number"},
        {"missing flag", Short("0\n1\n1\n"), "expected whether there are tiers"},
        {"count too large", Short("0\n1\n<exists>\n2\n" + tier + "0\n"),
         "the number of tiers is 2, but the file ends"},
        {"fractional count", Short("0\n1\n<exists>\n1.5\n"), "the number of tiers is 1.5"},
        {"negative count", Short("0\n1\n<exists>\n1\n\"IntervalTier\"\n\"w\"\n0\n1\n-1\n"),
         "the number of intervals of tier 1 is -1"},
        {"unknown tier", Short("0\n1\n<exists>\n1\n\"PitchTier\"\n\"p\"\n0\n1\n0\n"),
         "tier 1 is of the class \"PitchTier\""},
        {"backwards interval", Short("0\n1\n<exists>\n1\n" + tier + "1\n0.5\n0\n\"a\"\n"),
         "interval 1 of tier 1 ends before it starts"},
        {"overlapping intervals",
         Short("0\n1\n<exists>\n1\n" + tier + "2\n0\n0.6\n\"a\"\n0.5\n1\n\"b\"\n"),
         "line 16: interval 2 of tier 1 starts before the interval before it ends"},
        {"points out of order",
         Short("0\n1\n<exists>\n1\n\"TextTier\"\n\"b\"\n0\n1\n2\n0.6\n\"a\"\n0.5\n\"b\"\n"),
         "point 2 of tier 1 comes before the point before it"},
        {"text for a number", Short("0\n1\n<exists>\n1\n" + tier + "1\n\"0\"\n1\n\"a\"\n"),
         "expected the start of interval 1 of tier 1 (a number), found \"0\""},
        {"unclosed quote", Short("0\n1\n<exists>\n1\n\"IntervalTier\n"),
         "line 8: a text in quotes has no closing quote"},
        {"stray character", Short("0\n1\n#\n"), "line 6: unexpected character '#'"},
        {"odd UTF-16", std::string("\xFE\xFF\x00\x46\x00", 5), "middle of a character"},
        {"lone surrogate", std::string("\xFF\xFE\x00\xD8\x41\x00", 6), "unpaired surrogate"},
        {"marked but not UTF-8", "\xEF\xBB\xBF\xC3(", "not valid UTF-8"},
    };
    for (const BadFile& c : cases) {
        try {
            ParseTextGrid(c.bytes);
            // Reached only if nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << c.what << ": read without an error";
        } catch (const TextGridError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

TEST(TextGridReader, NamesTheFileInItsErrors) {
    testing::TempFolder dir;
    const std::string path = dir.File("bad.TextGrid");
    // The body stops after the start time, so the end time is the first thing the reader misses.
    std::ofstream(path) << Short("0\n");
    try {
        ReadTextGridFile(path);
        ADD_FAILURE() << "read without an error";
    } catch (const TextGridError& e) {
        // The whole text is compared, not a part as above, so the path must come first and appear
        // once.
        EXPECT_EQ(std::string(e.what()), path + ": the file ends where the end time should be");
    }
}

}  // namespace
}  // namespace larkspur
