// The voice-quality rows in Klatt parameter files (.klp) and Praat KlattGrids: what each row
// becomes in the other format and back, with real files, a KlattGrid Praat itself wrote, and the
// files of tables that leave the rows alone pinned to what was written before the rows existed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "document/klattgrid_file.h"
#include "document/klp_file.h"
#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/whole_file.h"
#include "tests/document/temp_folder.h"

namespace larkspur {
namespace {

const std::string kFormats = std::string(LARKSPUR_TEST_DATA) + "/formats";
const std::string kExamples = LARKSPUR_EXAMPLES;

constexpr int kVoiceQualityRows[] = {kSs,  kSq,  kFl,  kDi,  kFtp, kBtp,
                                     kFtz, kBtz, kDf1, kDb1, kOq,  kTl};

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A table of `columns` 10 ms columns with the factory rows.
void NewTable(CLarkspurDoc& doc, int columns) {
    CChannels& channel = doc.currentChannel;
    channel.intervalMs = 10;
    channel.fileLengthMs = 10.0 * columns;
    channel.columnCount = columns;
    doc.table.Rebuild(columns, channel.parameters, false);
}

// Every voice-quality row moving, the source model going through all three, and f0 moving too
// so that a classic pulse's open phase in samples stands for a moving fraction of the period;
// av, ah and atu move as well (a model pulse's breathiness is written against the voicing).
void MoveVoiceQualityRows(CLarkspurDoc& doc) {
    CellTable& table = doc.table;
    for (int c = 0; c < table.ColumnCount(); ++c) {
        table.SetCellValue(c, kF0, 900 + 40 * c);
        table.SetCellValue(c, kSs, c % 3);
        table.SetCellValue(c, kOq, 20 + 3 * c);
        table.SetCellValue(c, kTl, c % 20);
        table.SetCellValue(c, kSq, 150 + 25 * c);
        table.SetCellValue(c, kFl, 5 * c);
        table.SetCellValue(c, kDi, 40 - 3 * c);
        table.SetCellValue(c, kFtp, 1500 + 50 * c);
        table.SetCellValue(c, kBtp, 100 + 10 * c);
        table.SetCellValue(c, kFtz, 2500 - 30 * c);
        table.SetCellValue(c, kBtz, 300 - 10 * c);
        table.SetCellValue(c, kDf1, 7 * c);
        table.SetCellValue(c, kDb1, 20 * c);
        table.SetCellValue(c, kAv, 45 + c);
        table.SetCellValue(c, kAh, 20 + 2 * c);
        table.SetCellValue(c, kAtu, 30 + c % 7);
    }
}

void ExpectSameRows(const CLarkspurDoc& doc, const TableImport& back) {
    ASSERT_EQ(static_cast<int>(back.columns.size()), doc.table.ColumnCount());
    for (int c = 0; c < doc.table.ColumnCount(); ++c) {
        EXPECT_EQ(back.columns[c][kF0], doc.table.GetCellValue(c, kF0)) << "column " << c;
        for (int row : {kAv, kAh, kAtu}) {
            EXPECT_EQ(back.columns[c][row], doc.table.GetCellValue(c, row))
                << doc.table.RowHeading(row) << " column " << c;
        }
        for (int row : kVoiceQualityRows) {
            EXPECT_EQ(back.columns[c][row], doc.table.GetCellValue(c, row))
                << doc.table.RowHeading(row) << " column " << c;
            EXPECT_TRUE(back.given[row]) << doc.table.RowHeading(row);
        }
    }
}

// The text written to a real file and read back as the open of a file reads it.
std::string ThroughFile(const testing::TempFolder& folder, const std::string& name,
                        const std::string& text) {
    WriteBufferToFile(folder.File(name), text);
    return ReadWholeFile(folder.File(name));
}

TEST(VoiceQualityFormats, EveryVoiceQualityRowComesBackFromAKlpFile) {
    testing::TempFolder folder;
    CLarkspurDoc doc;
    NewTable(doc, 12);
    MoveVoiceQualityRows(doc);
    const KlattParameterText out = WriteKlattParameterText(doc);
    EXPECT_TRUE(out.notes.empty()) << Joined(out.notes);
    EXPECT_NE(out.text.find("\tss\t"), std::string::npos) << out.text;  // varied

    const TableImport back = ReadKlattParameterText(ThroughFile(folder, "vq.klp", out.text),
                                                    doc.currentChannel.parameters);
    ExpectSameRows(doc, back);
    // The classic pulse is written as the file's source switch 1, an impulse train.
    ASSERT_EQ(back.notes.size(), 1u) << Joined(back.notes);
    EXPECT_EQ(back.notes[0],
              "ss = 1 (an impulse source) has no counterpart in this program; it is synthesized "
              "with the classic pulse (ss 0)");
}

TEST(VoiceQualityFormats, EveryVoiceQualityRowComesBackFromAKlattGrid) {
    testing::TempFolder folder;
    CLarkspurDoc doc;
    NewTable(doc, 12);
    MoveVoiceQualityRows(doc);
    const KlattGridText out = WriteKlattGridText(doc);
    const std::string notes = Joined(out.notes);
    EXPECT_NE(notes.find("ss 2 (the Liljencrants-Fant model) has no counterpart in Praat"),
              std::string::npos)
        << notes;
    EXPECT_NE(notes.find("sq has no counterpart in Praat"), std::string::npos) << notes;

    const TableImport back = ReadKlattGridText(ThroughFile(folder, "vq.KlattGrid", out.text),
                                               doc.currentChannel.parameters, 10);
    ExpectSameRows(doc, back);
    EXPECT_TRUE(back.notes.empty()) << Joined(back.notes);
}

// The open phase of each source model in Praat's fraction of the period: percent for KLGLOTT88
// and LF, samples at 11025 Hz for the classic pulse.
TEST(VoiceQualityFormats, TheOpenPhaseIsAFractionOfThePeriodInEveryModel) {
    struct Case {
        int ss;
        int f0Tenths;
        int oq;
        const char* fraction;
    };
    const Case cases[] = {
        {0, 1000, 55, "value = 0.498866 "},  // 55 samples of a 110.25-sample period
        {0, 2000, 20, "value = 0.362812 "},
        {1, 1000, 55, "value = 0.55 "},
        {2, 2000, 40, "value = 0.4 "},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.ss);
        CLarkspurDoc doc;
        NewTable(doc, 3);
        for (int c = 0; c < 3; ++c) {
            doc.table.SetCellValue(c, kSs, entry.ss);
            doc.table.SetCellValue(c, kF0, entry.f0Tenths);
            doc.table.SetCellValue(c, kOq, entry.oq);
        }
        const std::string text = WriteKlattGridText(doc).text;
        const std::size_t tier = text.find("openPhase? <exists>");
        ASSERT_NE(tier, std::string::npos);
        const std::size_t next = text.find("collisionPhase?", tier);
        const std::string openPhase = text.substr(tier, next - tier);
        EXPECT_NE(openPhase.find("points: size = 1 "), std::string::npos) << openPhase;
        EXPECT_NE(openPhase.find(entry.fraction), std::string::npos) << openPhase;
    }
}

TEST(VoiceQualityFormats, PraatsOwnKlattGridImportsToTheVoiceQualityRows) {
    // Made by make_voice_quality_grid.praat: flutter 0.25, double pulsing 0.1 at 0.1 s to 0.3 at
    // 0.2 s, open phase 0.5, tilt 12 dB, tracheal formant 1800/150 and antiformant 2300/250,
    // delta formant 40/90, pitch 120 falling to 100 Hz over 0.3 s.
    CLarkspurDoc doc;
    const TableImport grid = ReadKlattGridText(ReadWholeFile(kFormats + "/voice_quality.KlattGrid"),
                                               doc.currentChannel.parameters, 10);
    // Its power tiers are empty: Praat synthesizes the flow of powers 3 and 4.
    EXPECT_EQ(Joined(grid.notes),
              "Praat's flow of powers 3 and 4 is read as KLGLOTT88's (powers 2 and 3)\n");
    ASSERT_EQ(grid.columns.size(), 30u);
    const std::pair<int, double> constant[] = {
        {kSs, 1},
        {kFl, 25},
        {kOq, 50},
        {kTl, 21},  // the engine's tilt filter of tl 21 is 12 dB down at 3000 Hz
        {kFtp, 1800},
        {kBtp, 150},
        {kFtz, 2300},
        {kBtz, 250},
        {kDf1, 40},
        {kDb1, 90},
        {kSq, doc.currentChannel.parameters[kSq].defaultValue}};
    for (const auto& [row, value] : constant) {
        for (std::size_t c = 0; c < grid.columns.size(); ++c) {
            ASSERT_EQ(grid.columns[c][row], value) << FactoryParameters()[row].symbol << " " << c;
        }
    }
    // Double pulsing interpolated between its points and held beyond them.
    const std::pair<int, double> diplophonia[] = {{0, 10}, {10, 10}, {15, 20}, {20, 30}, {29, 30}};
    for (const auto& [c, value] : diplophonia) EXPECT_EQ(grid.columns[c][kDi], value) << c;
    EXPECT_EQ(grid.columns[15][kF0], 1100);
    for (int row : {kSs, kFl, kDi, kOq, kFtp, kBtp, kFtz, kBtz, kDf1, kDb1}) {
        EXPECT_TRUE(grid.given[row]) << FactoryParameters()[row].symbol;
    }
    EXPECT_FALSE(grid.given[kSq]);
}

TEST(VoiceQualityFormats, PraatsDefaultsAndHalfATrachealPairAreSaid) {
    // Praat's /a/ without open phase and breathiness points: Praat synthesizes an open phase of
    // 0.7 and no breathiness.
    std::string text = ReadWholeFile(kFormats + "/voice_quality.KlattGrid");
    const std::size_t tier = text.find("openPhase? <exists>");
    const std::size_t size = text.find("points: size = 1", tier);
    const std::size_t end = text.find("collisionPhase?", tier);
    text.replace(size, end - size, "points: size = 0 \n");
    // The tracheal antiformant's frequency tier emptied: the pole stands alone.
    const std::size_t anti = text.find("tracheal_antiformants? <exists>");
    const std::size_t point = text.find("points: size = 1", anti);
    const std::size_t bandwidths = text.find("bandwidths: size", anti);
    text.replace(point, bandwidths - point, "points: size = 0 \n");

    CLarkspurDoc doc;
    const TableImport grid = ReadKlattGridText(text, doc.currentChannel.parameters, 10);
    EXPECT_EQ(grid.columns[0][kOq], 70);
    EXPECT_EQ(grid.columns[0][kAtu], 0);
    EXPECT_TRUE(grid.given[kAtu]);
    EXPECT_EQ(grid.columns[0][kFtz], doc.currentChannel.parameters[kFtz].defaultValue);
    EXPECT_EQ(Joined(grid.notes),
              "the KlattGrid has a tracheal formant without an antiformant; the zero stays at "
              "ftz/btz\n"
              "Praat's flow of powers 3 and 4 is read as KLGLOTT88's (powers 2 and 3)\n");
}

// The text of a tier of the grid, from its "NAME? <exists>" line to the next tier's.
std::string TierText(const std::string& text, const std::string& name, const std::string& next) {
    const std::size_t tier = text.find(name + "? <exists>");
    if (tier == std::string::npos) return {};
    return text.substr(tier, text.find(next + "? <exists>", tier) - tier);
}

// The tier's text with these points in place of its own.
std::string WithPoints(std::string text, const std::string& name, const std::string& next,
                       const std::vector<std::pair<double, double>>& points) {
    const std::size_t tier = text.find(name + "? <exists>");
    const std::size_t size = text.find("points: size", tier);
    const std::size_t end = text.find(next + "? <exists>", tier);
    std::string replacement = "points: size = " + std::to_string(points.size()) + " \n";
    for (std::size_t i = 0; i < points.size(); ++i) {
        replacement += "points [" + std::to_string(i + 1) +
                       "]:\n    number = " + std::to_string(points[i].first) +
                       " \n    value = " + std::to_string(points[i].second) + " \n";
    }
    return text.replace(size, end - size, replacement);
}

// Praat's flow is t^power1 - t^power2: KLGLOTT88 is powers 2 and 3, which are read without a
// word; other powers (empty tiers are Praat's 3 and 4) are still read as KLGLOTT88, and said.
TEST(VoiceQualityFormats, PraatsFlowPowersReadAsKlglott88) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> power1;
        std::vector<std::pair<double, double>> power2;
        std::string notes;
    };
    const Case cases[] = {
        {"KLGLOTT88's powers", {{0, 2}}, {{0, 3}}, ""},
        {"empty tiers: Praat's powers",
         {},
         {},
         "Praat's flow of powers 3 and 4 is read as KLGLOTT88's (powers 2 and 3)\n"},
        {"the second power alone given",
         {},
         {{0, 3}},
         "Praat's flow of powers 3 and 3 is read as KLGLOTT88's (powers 2 and 3)\n"},
        {"KLGLOTT88's powers up to 0.15 s, then another first power",
         {{0, 2}, {0.15, 2}, {0.15, 2.5}},
         {{0, 3}},
         "Praat's flow of powers 2.5 and 3 is read as KLGLOTT88's (powers 2 and 3)\n"},
    };
    const std::string praats = ReadWholeFile(kFormats + "/voice_quality.KlattGrid");
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        const std::string text = WithPoints(WithPoints(praats, "power1", "power2", entry.power1),
                                            "power2", "spectralTilt", entry.power2);
        CLarkspurDoc doc;
        const TableImport grid = ReadKlattGridText(text, doc.currentChannel.parameters, 10);
        EXPECT_EQ(Joined(grid.notes), entry.notes);
        for (const ColumnValues& column : grid.columns) ASSERT_EQ(column[kSs], 1);
    }
}

// KLGLOTT88 columns are written as Praat's flow of powers 2 and 3, the other source models with
// the powers Praat gives empty tiers; a table without KLGLOTT88 leaves the tiers empty.
TEST(VoiceQualityFormats, KlglottColumnsAreWrittenWithTheirFlowPowers) {
    struct Case {
        const char* what;
        std::vector<int> ss;  // of the columns
        std::vector<std::string> power1;
        std::vector<std::string> power2;
    };
    const Case cases[] = {
        {"KLGLOTT88 throughout", {1, 1, 1}, {"2"}, {"3"}},
        {"the classic pulse throughout", {0, 0, 0}, {}, {}},
        {"the LF model throughout", {2, 2, 2}, {}, {}},
        {"from the classic pulse through KLGLOTT88 to LF",
         {0, 1, 2},
         {"3", "2", "3"},
         {"4", "3", "4"}},
    };
    testing::TempFolder folder;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        CLarkspurDoc doc;
        const int columns = static_cast<int>(entry.ss.size());
        NewTable(doc, columns);
        for (int c = 0; c < columns; ++c) doc.table.SetCellValue(c, kSs, entry.ss[c]);
        const KlattGridText out = WriteKlattGridText(doc);
        for (const auto& [name, next, values] :
             {std::tuple{"power1", "power2", entry.power1},
              std::tuple{"power2", "spectralTilt", entry.power2}}) {
            const std::string tier = TierText(out.text, name, next);
            EXPECT_NE(tier.find("points: size = " + std::to_string(values.size()) + " "),
                      std::string::npos)
                << tier;
            std::size_t at = 0;
            for (const std::string& value : values) {
                at = tier.find("value = ", at);
                ASSERT_NE(at, std::string::npos) << tier;
                at += 8;
                EXPECT_EQ(tier.substr(at, tier.find(' ', at) - at), value) << tier;
            }
        }
        // Read back: the same source models, and no word on the powers.
        const TableImport back = ReadKlattGridText(ThroughFile(folder, "ss.KlattGrid", out.text),
                                                   doc.currentChannel.parameters, 10);
        ASSERT_EQ(back.columns.size(), entry.ss.size());
        for (int c = 0; c < columns; ++c) EXPECT_EQ(back.columns[c][kSs], entry.ss[c]) << c;
        EXPECT_EQ(Joined(back.notes).find("Praat's flow"), std::string::npos) << Joined(back.notes);
    }
}

struct KlpCase {
    const char* what;
    const char* text;
    std::vector<std::pair<int, std::vector<double>>> rows;  // (row, values of the first columns)
    std::vector<std::string> notes;
};

TEST(VoiceQualityFormats, KlpSymbolsOfTheVoiceQualityRows) {
    const KlpCase cases[] = {
        {"the LF model, its oq a percent whatever f0",
         "sr\t11025\nnf\t5\ndu\t30\nui\t10\nss\t3\nsq\t250\nfl\t20\ndi\t15\nFTP\t1800\n"
         "btp\t150\nftz\t2400\nBTZ\t200\n\n__varied_params__\nmsec\tf0\toq\tdF\tdb\n"
         "0\t100\t40\t0\t0\n10\t200\t50\t30\t80\n20\t100\t60\t0\t0\n",
         {{kSs, {2, 2, 2}},
          {kSq, {250}},
          {kFl, {20}},
          {kDi, {15}},
          {kFtp, {1800}},
          {kBtp, {150}},
          {kFtz, {2400}},
          {kBtz, {200}},
          {kOq, {40, 50, 60}},
          {kDf1, {0, 30, 0}},
          {kDb1, {0, 80, 0}}},
         {}},
        {"the natural source is KLGLOTT88",
         "sr\t11025\nnf\t5\ndu\t20\nui\t10\nss\t2\nf0\t120\noq\t40\n",
         {{kSs, {1, 1}}, {kOq, {40, 40}}},
         {}},
        {"an impulse source is the classic pulse, its oq in samples",
         "sr\t11025\nnf\t5\ndu\t20\nui\t10\nss\t1\nf0\t120\noq\t40\n",
         {{kSs, {0, 0}}, {kOq, {37, 37}}},
         {"ss = 1 (an impulse source) has no counterpart"}},
        {"no source switch: the table's source model",
         "sr\t11025\nnf\t5\ndu\t20\nui\t10\nf0\t120\noq\t40\n",
         {{kSs, {0, 0}}, {kOq, {37, 37}}},
         {}},
    };
    for (const KlpCase& entry : cases) {
        SCOPED_TRACE(entry.what);
        CLarkspurDoc doc;
        const TableImport klp = ReadKlattParameterText(entry.text, doc.currentChannel.parameters);
        for (const auto& [row, values] : entry.rows) {
            for (std::size_t c = 0; c < values.size(); ++c) {
                EXPECT_EQ(klp.columns[c][row], values[c])
                    << FactoryParameters()[row].symbol << " column " << c;
            }
        }
        ASSERT_EQ(klp.notes.size(), entry.notes.size()) << Joined(klp.notes);
        for (std::size_t i = 0; i < entry.notes.size(); ++i) {
            EXPECT_EQ(klp.notes[i].rfind(entry.notes[i], 0), 0u) << klp.notes[i];
        }
    }
}

// A table that leaves the voice-quality rows at their factory values writes, byte for byte, the
// files written before those rows existed (made then from the examples and kept as test data).
TEST(VoiceQualityFormats, ATableWithoutVoiceQualityWritesTheFilesOfBefore) {
    CLarkspurDoc vowel;
    ASSERT_TRUE(ReadParameterText(vowel, ReadWholeFile(kExamples + "/vowel_a.kpf")));
    EXPECT_EQ(WriteKlattParameterText(vowel).text,
              ReadWholeFile(kFormats + "/vowel_a_before_voice_quality.klp"));
    CLarkspurDoc ba;
    ASSERT_TRUE(ReadParameterText(ba, ReadWholeFile(kExamples + "/syllable_ba.kpf")));
    EXPECT_EQ(WriteKlattGridText(ba).text,
              ReadWholeFile(kFormats + "/syllable_ba_before_voice_quality.KlattGrid"));
}

}  // namespace
}  // namespace larkspur
