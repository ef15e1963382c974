/*
 * Runs parameter texts through the acceptance check, the read and the write, and compares cells,
 * channel fields or whole texts at the end. MakeSmallTable and kSelectedExample are two views of
 * the same three-column table, so one gives the input and the other the expected result. The
 * failure and old-version tests edit one place of the example, found by a text search, and read it
 * into a fresh document. Cell values are written without their fractions, so a text made by the
 * writer must come back unchanged when it is read and written again.
 */
#include "document/parameter_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document/larkspur_doc.h"
#include "document/whole_file.h"

namespace larkspur {
namespace {

// A 30 ms table at 10 ms with only f0 and av shown and one anchor on f0 in column 2.
void MakeSmallTable(CLarkspurDoc& doc) {
    CChannels& ch = doc.currentChannel;
    ch.fileLengthMs = 30;
    ch.intervalMs = 10;
    ch.columnCount = 3;
    for (auto& p : ch.parameters) p.shown = false;
    ch.parameters[kF0].shown = true;
    ch.parameters[kAv].shown = true;
    ch.rowCount = 2;
    // The table is rebuilt after the shown flags are set and before the cells are filled, because
    // column 2 is the last of the 3 columns asked for here. Column 0 is left alone and keeps the
    // factory 1000 and 60 seen in the example's first data line.
    doc.table.Rebuild(3, ch.parameters, true);
    doc.table.SetCellValue(1, kF0, 1100);
    doc.table.SetCellValue(2, kF0, 1200.7);
    doc.table.SetCellValue(2, kAv, 0);
    doc.table.SetAnchor(2, kF0, true, doc.anchorColour);
}

// Keeps the expected texts readable: '|' stands for a tab and a lone LF for the CR LF line end.
// The input must hold no CR of its own, or its lines would end in CR CR LF.
std::string Tabbed(std::string text) {
    for (char& c : text) {
        if (c == '|') c = '\t';
    }
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// The first line holds the length of 30 ms, the rate and the interval of 10 ms; the second starts
// with the method flag and the anchor count and ends with the version, 50. The five lines of 0 and
// 1 are 48 shown flags (4 x 10 + 8). After them come the anchor, the names of the shown parameters
// and one data line per column.
const char* kSelectedExample =
    "30|11025|10|\n"
    "1|1|0|0|0|0|0|0|0|50|\n"
    "255|255|255|255|255|38|206|206|0|183|183|0|196|251|51|183|232|70|162|218|29|136|250|253|32|"
    "245|251|4|222|227|\n"
    "1|1|0|0|0|0|0|0|0|0|\n"
    "0|0|0|0|0|0|0|0|0|0|\n"
    "0|0|0|0|0|0|0|0|0|0|\n"
    "0|0|0|0|0|0|0|0|0|0|\n"
    "0|0|0|0|0|0|0|0|\n"
    "f0,2|\n"
    "f0|av|\n"
    "1000|60|\n"
    "1100|60|\n"
    "1200|0|\n";

TEST(ParameterFileWriter, SelectedFormMatchesTheDocumentedExampleByteForByte) {
    CLarkspurDoc doc;
    MakeSmallTable(doc);
    EXPECT_EQ(WriteParameterText(doc, false), Tabbed(kSelectedExample));
}

// Ten entries fill a line of the anchor section, so an empty line follows them. A reader that
// dropped it would lose count of the lines and look for the names and the data in the wrong place.
TEST(ParameterFileWriter, TenAnchorsEndWithAnEmptyLineAndReadBack) {
    CLarkspurDoc doc;
    for (int c = 0; c < 10; ++c) doc.table.SetAnchor(c, kF1, true, doc.anchorColour);
    const std::string text = WriteParameterText(doc, true);
    EXPECT_NE(text.find("f1,9\t\r\n\r\nf0\t"), std::string::npos);

    CLarkspurDoc back;
    ASSERT_TRUE(ReadParameterText(back, text));
    EXPECT_EQ(back.table.CountAnchors(), 10);
    EXPECT_TRUE(back.table.GetAnchor(9, kF1));
    EXPECT_EQ(back.table.GetCellValue(0, kF0), 1000);  // data lines start after the names line
}

TEST(ParameterFileReader, AllParametersRoundTripRestoresTheTable) {
    CLarkspurDoc doc;
    doc.currentChannel.cascadeParallel = false;
    doc.currentChannel.parameters[kB8].shown = true;
    doc.settings.groupColours[3] = MakeColour(1, 2, 3);
    doc.table.SetCellValue(4, kF2, 1234.9);
    doc.table.SetCellValue(7, kGain, -3.5);
    doc.table.SetAnchor(4, kF2, true, doc.anchorColour);
    // Set to the opposite of the form written: the second argument of WriteParameterText picks the
    // form, and the reader finds out from the text that all parameters are there.
    doc.saveAllParameters = false;
    const std::string text = WriteParameterText(doc, true);

    CLarkspurDoc back;
    ASSERT_TRUE(ReadParameterText(back, text));
    const CChannels& ch = back.currentChannel;
    EXPECT_EQ(ch.fileLengthMs, 200);
    EXPECT_EQ(ch.intervalMs, 10);
    EXPECT_EQ(ch.columnCount, 20);
    EXPECT_FALSE(ch.cascadeParallel);
    EXPECT_TRUE(ch.parallelOnly);
    EXPECT_TRUE(ch.parameters[kB8].shown);
    EXPECT_EQ(ch.rowCount, 32);
    EXPECT_EQ(back.settings.groupColours[3], MakeColour(1, 2, 3));
    // 1234.9 and -3.5 were cut toward zero by the write; rounding down would have given -4 for the
    // gain.
    EXPECT_EQ(back.table.GetCellValue(4, kF2), 1234);
    EXPECT_EQ(back.table.GetCellValue(7, kGain), -3);
    EXPECT_TRUE(back.table.GetAnchor(4, kF2));
    EXPECT_TRUE(back.saveAllParameters);
    EXPECT_TRUE(ch.tableChanged);
    EXPECT_EQ(WriteParameterText(back, true), text);
}

// A script that writes its lines with LF alone makes the same table as CR LF; a table with ten
// anchors (whose section ends in an empty line) shows that empty lines are kept. What is
// written back always ends its lines in CR LF.
TEST(ParameterFileReader, LinesEndingInLfAloneReadAsCrLf) {
    CLarkspurDoc doc;
    for (int c = 0; c < 10; ++c) doc.table.SetAnchor(c, kF1, true, doc.anchorColour);
    doc.table.SetCellValue(3, kF2, 1777);
    const std::string crlf = WriteParameterText(doc, true);
    std::string lf;
    for (char c : crlf) {
        if (c != '\r') lf += c;
    }
    ASSERT_EQ(lf.find('\r'), std::string::npos);

    CLarkspurDoc back;
    EXPECT_EQ(AcceptParameterFile(back, lf), ParameterFileCheck::Accepted);
    ASSERT_TRUE(ReadParameterText(back, lf));
    EXPECT_EQ(back.table.CountAnchors(), 10);
    EXPECT_EQ(back.table.GetCellValue(3, kF2), 1777);
    EXPECT_EQ(WriteParameterText(back, true), crlf);
}

TEST(ParameterFileReader, AnyNonZeroMethodValueReadsAsCascadeParallel) {
    CLarkspurDoc doc;
    const std::string text = WriteParameterText(doc, true);
    // The method flag is the first character after the first line end. "-1" makes the text one
    // character longer, which shifts nothing because the fields are separated by tabs.
    const std::size_t line2 = text.find('\n') + 1;
    ASSERT_EQ(text[line2], '1');
    for (const char* method : {"2", "-1"}) {
        std::string edited = text;
        edited.replace(line2, 1, method);
        CLarkspurDoc back;
        ASSERT_TRUE(ReadParameterText(back, edited)) << method;
        EXPECT_TRUE(back.currentChannel.cascadeParallel) << method;
        EXPECT_FALSE(back.currentChannel.parallelOnly) << method;
        // Written back as the 1 of a cascade-parallel table.
        EXPECT_EQ(WriteParameterText(back, true), text) << method;
    }
}

TEST(ParameterFileReader, SelectedFormLeavesHiddenParametersAtTheirDefaults) {
    CLarkspurDoc doc;
    MakeSmallTable(doc);
    doc.table.SetCellValue(0, kF3, 2000);  // hidden: not written
    CLarkspurDoc back;
    ASSERT_TRUE(ReadParameterText(back, WriteParameterText(doc, false)));
    EXPECT_FALSE(back.saveAllParameters);
    // 2500 is the value the new document held before the read, as the 2000 of the hidden row was
    // not in the text.
    EXPECT_EQ(back.table.GetCellValue(0, kF3), 2500);
    EXPECT_EQ(back.table.GetCellValue(2, kF0), 1200);
    EXPECT_EQ(back.table.GetCellValue(2, kAv), 0);
    EXPECT_TRUE(back.table.GetAnchor(2, kF0));
}

TEST(ParameterFileReader, ForeignValuesReadLikeTheCLibrary) {
    std::string text = Tabbed(kSelectedExample);
    text.replace(text.find("30\t11025"), 2, "35.5");
    text.replace(text.find("1100\t60"), 4, "59.9");
    CLarkspurDoc doc;
    ASSERT_TRUE(ReadParameterText(doc, text));
    EXPECT_DOUBLE_EQ(doc.currentChannel.fileLengthMs, 35.5);
    // 35.5 / 10 gives 3 whole columns, as many as the example has data lines, while the length
    // itself keeps its fraction.
    EXPECT_EQ(doc.currentChannel.columnCount, 3);
    EXPECT_EQ(doc.table.GetCellValue(1, kF0), 59);
}

TEST(ParameterFileReader, OlderVersionsNumberAnchorsOverTheShownRows) {
    // Version 30: anchor 5 with two shown rows is column 2, row 1; "atv" names apv.
    std::string text = Tabbed(kSelectedExample);
    // The tabs in the search text keep it from matching inside a longer number such as 250; + 1
    // steps over the first one, so only the two digits are replaced.
    text.replace(text.find("\t50\t") + 1, 2, "30");
    // The old form has a bare number in place of a name and a column. With 2 shown rows, 5 / 2 = 2
    // is the column and the remainder 1 is the row.
    text.replace(text.find("f0,2"), 4, "5");
    CLarkspurDoc doc;
    ASSERT_TRUE(ReadParameterText(doc, text));
    EXPECT_TRUE(doc.table.GetAnchor(2, 1));
    EXPECT_EQ(doc.table.CountAnchors(), 1);
}

TEST(ParameterFileReader, Version30AcceptsAtvAsAKnownName) {
    CLarkspurDoc doc;
    std::string text = WriteParameterText(doc, true);
    text.replace(text.find("\t50\t") + 1, 2, "30");
    text.replace(text.find("\tapv\t") + 1, 3, "atv");
    CLarkspurDoc back;
    ASSERT_TRUE(ReadParameterText(back, text));
    EXPECT_TRUE(back.saveAllParameters);
    text.replace(text.find("\t30\t") + 1, 2, "50");
    CLarkspurDoc other;
    // An unknown name does not make the read fail. It only leaves one of the 48 parameters
    // unrecognised, so the file no longer counts as one that holds them all.
    ASSERT_TRUE(ReadParameterText(other, text));
    EXPECT_FALSE(other.saveAllParameters);  // only 47 known names in a version-50 file
}

TEST(ParameterFileReader, AnyNonZeroShownFlagIsReadAsShownSoValuesStayInTheirRows) {
    // f1 flagged 2 is shown; writing the table back must keep every value in its parameter.
    CLarkspurDoc doc;
    MakeSmallTable(doc);
    std::string text = WriteParameterText(doc, false);
    text.replace(text.find("1\t1\t0\t0\t0\t0\t0\t0\t0\t0\t\r\n"), 2, "2\t");  // f0's flag
    CLarkspurDoc back;
    ASSERT_TRUE(ReadParameterText(back, text));
    EXPECT_TRUE(back.currentChannel.parameters[kF0].shown);
    // A second write and read shows whether both sides agree on what is shown. If the writer took
    // the flag 2 as hidden, f0 would be left out and 1100 would not come back.
    CLarkspurDoc again;
    ASSERT_TRUE(ReadParameterText(again, WriteParameterText(back, false)));
    EXPECT_EQ(again.table.GetCellValue(1, kF0), 1100);
    EXPECT_EQ(again.table.GetCellValue(1, kAv), 60);
}

TEST(ParameterFileReader, AnchorEntriesWithoutAColumnAreSkipped) {
    std::string text = Tabbed(kSelectedExample);
    // The entry still counts toward the one anchor announced on the second line, so the read
    // succeeds without setting an anchor.
    text.replace(text.find("f0,2"), 4, "f0");
    CLarkspurDoc doc;
    ASSERT_TRUE(ReadParameterText(doc, text));
    EXPECT_EQ(doc.table.CountAnchors(), 0);
}

struct ReadFailure {
    const char* what;
    std::string (*mutate)(std::string);
    const char* message;  // nullptr: fails without a message
};

// Each entry breaks the example in one place. Removing one zero from the first flag line leaves 47
// flags for 48 parameters, cutting 60 from a data line leaves one value for two names, and
// 10000010 ms at 10 ms would need 1000001 columns.
const ReadFailure kFailures[] = {
    {"more anchors announced than present",
     [](std::string t) { return t.replace(t.find("1\t1\t0"), 5, "1\t2\t0"); },
     kWrongAnchorCountMessage},
    {"version above 100", [](std::string t) { return t.replace(t.find("\t50\t") + 1, 2, "101"); },
     nullptr},
    {"too few shown flags",
     [](std::string t) { return t.replace(t.find("0\t0\t0\t0\t0\t0\t0\t0\t\r\n"), 2, ""); },
     nullptr},
    {"data line shorter than the names",
     [](std::string t) { return t.replace(t.find("1100\t60\t"), 8, "1100\t"); }, nullptr},
    {"zero interval", [](std::string t) { return t.replace(t.find("\t10\t"), 4, "\t0\t"); },
     "The file's time interval must be at least 1 ms."},
    {"negative length", [](std::string t) { return t.replace(0, 2, "-30"); },
     "The file's table length is out of range."},
    {"a table too long to hold", [](std::string t) { return t.replace(0, 2, "10000010"); },
     "The file's table length is out of range."},
};

TEST(ParameterFileReader, FailuresAndTheirMessages) {
    for (const ReadFailure& failure : kFailures) {
        SCOPED_TRACE(failure.what);
        CLarkspurDoc doc;
        SilentInteraction ui;
        doc.SetUserInteraction(&ui);
        EXPECT_FALSE(ReadParameterText(doc, failure.mutate(Tabbed(kSelectedExample))));
        if (failure.message) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0], failure.message);
        } else {
            EXPECT_TRUE(ui.messages.empty());
        }
    }
}

TEST(ParameterFileCheck, AcceptsOnlyTextsThatLookLikeParameterFiles) {
    CLarkspurDoc doc;
    const std::string good = Tabbed(kSelectedExample);
    EXPECT_EQ(AcceptParameterFile(doc, good), ParameterFileCheck::Accepted);
    EXPECT_EQ(doc.fileText, good);
    EXPECT_EQ(AcceptParameterFile(doc, std::string(100, 'x')), ParameterFileCheck::TooShort);
    std::string nineLines;
    // Each line has 23 characters, so nine make 207. That passes the length check which stops 100
    // characters, and leaves the number of lines to decide.
    for (int i = 0; i < 9; ++i) nineLines += "1\t1\t0\t0\t0\t0\t0\t0\t0\t50\t\r\n";
    EXPECT_EQ(AcceptParameterFile(doc, nineLines + std::string(40, ' ')),
              ParameterFileCheck::Accepted)
        << "ten lines when the rest is a line";
    EXPECT_EQ(AcceptParameterFile(doc, nineLines), ParameterFileCheck::NotParameter);
}

TEST(ParameterFileSave, WritesTheFileAndClearsModified) {
    const auto path = std::filesystem::temp_directory_path() / "larkspur_save_test.kpf";
    CLarkspurDoc doc;
    MakeSmallTable(doc);
    doc.modified = true;
    SaveParameterFile(doc, path.string(), false);
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(ReadWholeFile(path.string()), Tabbed(kSelectedExample));
    // A failed EXPECT does not end the test, so the file is removed even when its text differs.
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace larkspur
