// The voice-quality rows in parameter files: a table whose extended rows hold nothing a
// version-50 file can't carry is written exactly as version 50; otherwise as version 51, whose
// names line locates every parameter by its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/user_interaction.h"
#include "document/whole_file.h"

namespace larkspur {
namespace {

std::string Tabbed(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += '\t';
        else if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

int VersionOf(const std::string& text) {
    const std::size_t line2 = text.find('\n') + 1;
    const std::size_t end = text.find('\r', line2);
    const std::string line = text.substr(line2, end - line2);
    std::size_t at = 0;
    for (int i = 0; i < 9; ++i) at = line.find('\t', at) + 1;
    return std::stoi(line.substr(at));
}

std::vector<std::filesystem::path> ParameterFilesInTheTree() {
    std::vector<std::filesystem::path> files;
    for (const char* root : {LARKSPUR_EXAMPLES, LARKSPUR_TEST_DATA}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.path().extension() == ".kpf") files.push_back(entry.path());
        }
    }
    return files;
}

// Every parameter file of the tree reads and writes back byte for byte in its own version: the
// extended rows add nothing to a version-50 table that does not use them, and the version-51
// file of the fuzz corpus keeps its extended rows.
TEST(ExtendedParameterFile, EveryFileOfTheTreeRoundTripsByteForByteInItsVersion) {
    const std::vector<std::filesystem::path> files = ParameterFilesInTheTree();
    ASSERT_GE(files.size(), 7u);
    int version51 = 0;
    for (const std::filesystem::path& path : files) {
        SCOPED_TRACE(path.string());
        const std::string bytes = ReadWholeFile(path.string());
        CLarkspurDoc doc;
        ASSERT_EQ(AcceptParameterFile(doc, bytes), ParameterFileCheck::Accepted);
        ASSERT_TRUE(ReadParameterText(doc, doc.fileText));
        const std::string written = WriteParameterText(doc, doc.saveAllParameters);
        EXPECT_EQ(VersionOf(written), VersionOf(bytes));
        EXPECT_EQ(written, bytes);
        if (VersionOf(bytes) == kParameterFileVersion) {
            // The undo snapshot (always the all-parameters form) is version 50 too.
            EXPECT_EQ(VersionOf(WriteParameterText(doc, true)), kParameterFileVersion);
        } else {
            ++version51;
        }
    }
    EXPECT_EQ(version51, 1);
}

enum class Change { Value, Shown, Anchor };

struct ChangeCase {
    int row;
    Change change;
};

std::vector<ChangeCase> EveryExtendedRowChanged() {
    std::vector<ChangeCase> cases;
    for (int row = kClassicParameterCount; row < kParameterCount; ++row) {
        for (Change change : {Change::Value, Change::Shown, Change::Anchor})
            cases.push_back({row, change});
    }
    return cases;
}

void Apply(CLarkspurDoc& doc, const ChangeCase& c) {
    const ParameterInfo& record = doc.currentChannel.parameters[c.row];
    switch (c.change) {
        case Change::Value:
            // One column off the default, inside the limits.
            doc.table.SetCellValue(5, c.row,
                                   record.defaultValue == record.maximum ? record.maximum - 1
                                                                         : record.defaultValue + 1);
            break;
        case Change::Shown:
            doc.currentChannel.parameters[c.row].shown = true;
            break;
        case Change::Anchor:
            doc.table.SetAnchor(7, c.row, true, doc.anchorColour);
            break;
    }
}

// Each extended row changed in each way makes a version-51 text that reads back to the same
// table (every value, flag and anchor) and writes back to the same text.
TEST(ExtendedParameterFile, AChangedExtendedRowIsWrittenAsVersion51AndReadsBackEqual) {
    for (const ChangeCase& c : EveryExtendedRowChanged()) {
        SCOPED_TRACE(FactoryParameters()[c.row].symbol + " change " +
                     std::to_string(static_cast<int>(c.change)));
        CLarkspurDoc doc;
        doc.table.SetCellValue(3, kF1, 710);
        doc.table.SetAnchor(2, kF2, true, doc.anchorColour);
        Apply(doc, c);
        const std::string text = WriteParameterText(doc, true);
        ASSERT_EQ(VersionOf(text), kExtendedParameterFileVersion);

        CLarkspurDoc back;
        ASSERT_TRUE(ReadParameterText(back, text));
        EXPECT_TRUE(back.saveAllParameters);
        for (int r = 0; r < kParameterCount; ++r) {
            EXPECT_EQ(back.currentChannel.parameters[r].shown,
                      doc.currentChannel.parameters[r].shown)
                << r;
            for (int col = 0; col < doc.table.ColumnCount(); ++col) {
                ASSERT_EQ(back.table.GetCellValue(col, r), doc.table.GetCellValue(col, r))
                    << r << " " << col;
                ASSERT_EQ(back.table.GetAnchor(col, r), doc.table.GetAnchor(col, r))
                    << r << " " << col;
            }
        }
        EXPECT_EQ(WriteParameterText(back, true), text);
    }
}

// The documented layout of version 51: the extended flags follow the last eight classic flags
// as "symbol,flag" entries, and the names line (and every data line) lists them after gain.
TEST(ExtendedParameterFile, Version51PutsTheExtendedFlagsAndNamesAfterTheClassicOnes) {
    CLarkspurDoc doc;
    doc.currentChannel.parameters[kDi].shown = true;
    doc.table.SetCellValue(0, kSq, 300);
    const std::string text = WriteParameterText(doc, true);
    EXPECT_NE(text.find(Tabbed("\n1|1|0|0|1|0|0|0|ss,0|sq,0|fl,0|di,1|ftp,0|btp,0|ftz,0|btz,0|"
                               "df1,0|db1,0|\n")),
              std::string::npos);
    EXPECT_NE(text.find(Tabbed("|skew|gain|ss|sq|fl|di|ftp|btp|ftz|btz|df1|db1|\n")),
              std::string::npos);
    EXPECT_NE(text.find(Tabbed("|0|60|0|300|0|0|2150|180|2150|180|0|0|\n")), std::string::npos);
}

// The selected form writes a shown extended row by name, and only the shown ones; with no
// extended row shown it stays version 50, whatever hidden extended rows hold.
TEST(ExtendedParameterFile, SelectedFormIncludesShownExtendedRowsByName) {
    CLarkspurDoc doc;
    for (auto& p : doc.currentChannel.parameters) p.shown = false;
    doc.currentChannel.parameters[kF0].shown = true;
    doc.table.SetCellValue(1, kFl, 40);  // hidden: not written
    EXPECT_EQ(VersionOf(WriteParameterText(doc, false)), kParameterFileVersion);

    doc.currentChannel.parameters[kDb1].shown = true;
    doc.table.SetCellValue(2, kDb1, 250);
    const std::string text = WriteParameterText(doc, false);
    ASSERT_EQ(VersionOf(text), kExtendedParameterFileVersion);
    EXPECT_NE(text.find(Tabbed("\nf0|db1|\n")), std::string::npos);

    CLarkspurDoc back;
    ASSERT_TRUE(ReadParameterText(back, text));
    EXPECT_FALSE(back.saveAllParameters);
    EXPECT_TRUE(back.currentChannel.parameters[kDb1].shown);
    EXPECT_EQ(back.table.GetCellValue(2, kDb1), 250);
    EXPECT_EQ(back.table.GetCellValue(1, kFl), 0);  // the hidden row's value was not written
}

// A version-51 file written by hand: the extended flags and names in another order, and a
// subset of them. Every value lands in the row its name names.
const char* kHandWritten51 =
    "20|11025|10|\n"
    "1|1|0|0|0|0|0|0|0|51|\n"
    "255|255|255|255|255|38|206|206|0|183|183|0|196|251|51|183|232|70|162|218|29|136|250|253|32|"
    "245|251|4|222|227|\n"
    "1|1|0|0|0|0|0|0|0|0|\n"
    "0|0|0|0|0|0|0|0|0|0|\n"
    "0|0|0|0|0|0|0|0|0|0|\n"
    "0|0|0|0|0|0|0|0|0|0|\n"
    "0|0|0|0|0|0|0|0|db1,1|ss,1|\n"
    "ss,1|\n"
    "db1|av|ss|f0|\n"
    "120|55|2|1100|\n"
    "80|50|1|1200|\n";

TEST(ExtendedParameterFile, AHandWrittenVersion51FileIsReadByName) {
    CLarkspurDoc doc;
    ASSERT_TRUE(ReadParameterText(doc, Tabbed(kHandWritten51)));
    const CChannels& ch = doc.currentChannel;
    EXPECT_TRUE(ch.parameters[kSs].shown);
    EXPECT_TRUE(ch.parameters[kDb1].shown);
    EXPECT_FALSE(ch.parameters[kFl].shown);  // no entry: hidden
    EXPECT_EQ(ch.rowCount, 4);
    EXPECT_FALSE(doc.saveAllParameters);
    struct Expected {
        int column, row;
        double value;
    };
    for (const Expected& e : {Expected{0, kDb1, 120}, Expected{0, kAv, 55}, Expected{0, kSs, 2},
                              Expected{0, kF0, 1100}, Expected{1, kDb1, 80}, Expected{1, kAv, 50},
                              Expected{1, kSs, 1}, Expected{1, kF0, 1200}, Expected{1, kSq, 200}}) {
        EXPECT_EQ(doc.table.GetCellValue(e.column, e.row), e.value) << e.row << " " << e.column;
    }
    EXPECT_TRUE(doc.table.GetAnchor(1, kSs));
}

// A version-50 file knows only the classic rows: an extended name on its names line is no
// known name and an extended anchor entry no row heading, exactly as before the rows existed.
TEST(ExtendedParameterFile, Version50FilesIgnoreExtendedNamesAndAnchors) {
    std::string text = Tabbed(kHandWritten51);
    text.replace(text.find("\t51\t") + 1, 2, "50");
    CLarkspurDoc doc;
    ASSERT_TRUE(ReadParameterText(doc, text));
    EXPECT_FALSE(doc.currentChannel.parameters[kSs].shown);
    EXPECT_EQ(doc.table.CountAnchors(), 0);
    // Values go to the shown rows f0 and av in order, as in any selected-parameters file.
    EXPECT_EQ(doc.table.GetCellValue(0, kF0), 120);
    EXPECT_EQ(doc.table.GetCellValue(0, kAv), 55);
    EXPECT_EQ(doc.table.GetCellValue(0, kSs), 0);
}

struct BadInput {
    const char* what;
    const char* from;
    const char* to;
    const char* message;
};

const BadInput kBadInputs[] = {
    {"unknown name", "db1\tav\t", "db9\tav\t",
     "The names line holds \"db9\", which is not a parameter's symbol."},
    {"a name twice", "db1\tav\tss\tf0\t", "db1\tav\tss\tdb1\t",
     "The names line names \"db1\" twice."},
    {"missing value", "80\t50\t1\t1200\t", "80\t50\t1\t",
     "Column 2 has fewer values than the names line has names."},
    {"unknown flag entry", "db1,1\tss,1\t\r\n", "db1,1\txx,1\t\r\n",
     "The shown flag \"xx,1\" is not an extended parameter's symbol, a comma and 0 or 1."},
    {"classic symbol among the extended flags", "db1,1\tss,1\t\r\n", "db1,1\tf1,1\t\r\n",
     "The shown flag \"f1,1\" is not an extended parameter's symbol, a comma and 0 or 1."},
    {"flag without a number", "db1,1\tss,1\t\r\n", "db1,yes\tss,1\t\r\n",
     "The shown flag \"db1,yes\" is not an extended parameter's symbol, a comma and 0 or 1."},
};

TEST(ExtendedParameterFile, BadVersion51InputsAreRefusedWithTheirReason) {
    for (const BadInput& bad : kBadInputs) {
        SCOPED_TRACE(bad.what);
        std::string text = Tabbed(kHandWritten51);
        const std::size_t at = text.find(bad.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(bad.from).size(), bad.to);
        CLarkspurDoc doc;
        SilentInteraction ui;
        doc.SetUserInteraction(&ui);
        const Outcome outcome = ReadParameterText(doc, text);
        EXPECT_FALSE(outcome);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], bad.message);
    }
}

// A value beyond its row's limits is kept as read (the table build notes it, as for the
// classic rows), never dropped or moved to another row.
TEST(ExtendedParameterFile, AValueOverItsRangeIsKeptAsRead) {
    std::string text = Tabbed(kHandWritten51);
    text.replace(text.find("120\t55\t2\t"), 9, "900\t55\t7\t");
    CLarkspurDoc doc;
    ASSERT_TRUE(ReadParameterText(doc, text));
    EXPECT_EQ(doc.table.GetCellValue(0, kSs), 7);
    EXPECT_EQ(doc.table.GetCellValue(0, kDb1), 900);
    EXPECT_EQ(doc.table.GetCellValue(0, kAv), 55);
}

}  // namespace
}  // namespace larkspur
