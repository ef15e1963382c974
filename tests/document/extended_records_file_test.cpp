// The side file beside a configuration that holds the extended rows' records: written with the
// configuration only while a record differs from the factory one, read back into a new
// document, and refused with its name and line when it is damaged.
#include "document/extended_records_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document/document_configuration.h"
#include "document/larkspur_doc.h"
#include "document/user_interaction.h"
#include "document/whole_file.h"
#include "tests/document/temp_folder.h"
#include "tests/document/text_file.h"

namespace larkspur {
namespace {

using testing::ReadBytes;
using testing::ReadText;
using testing::TempFolder;

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Every field of every extended record changed, the description with the characters that are
// escaped.
void ChangeEveryExtendedRecord(ParameterSet& parameters) {
    for (int r = kClassicParameterCount; r < kParameterCount; ++r) {
        ParameterInfo& p = parameters[r];
        p.defaultValue += 1;
        p.minimum -= 1 + r;
        p.maximum += 2 * r;
        p.shown = r % 2 == 0;
        p.rowColour = MakeColour(r, 2 * r, 3 * r);
        p.description = " " + p.symbol + " = mine\twith a tab, a \\ and\r\na line end ";
    }
}

// A configuration written from a document, and the document a new one reads from it.
TEST(ExtendedRecordsFile, ChangedRecordsGoToTheSideFileAndComeBackIntoANewDocument) {
    TempFolder folder;
    const std::string path = folder.File("user.cfg");
    CLarkspurDoc factory;
    WriteConfigurationFile(factory, path);
    const auto factoryBytes = ReadBytes(path);
    EXPECT_FALSE(std::filesystem::exists(ExtendedRecordsPath(path)));

    CLarkspurDoc doc;
    ChangeEveryExtendedRecord(doc.currentChannel.parameters);
    doc.currentChannel.parameters[kF1].maximum = 1250;  // a classic record: in the file itself
    WriteConfigurationFile(doc, path);
    ASSERT_TRUE(std::filesystem::exists(ExtendedRecordsPath(path)));
    EXPECT_EQ(ExtendedRecordsPath(path), path + ".voice");
    EXPECT_EQ(ReadText(ExtendedRecordsPath(path)).rfind(kExtendedRecordsHeader, 0), 0u);

    CLarkspurDoc back(path);
    back.configurationPath.clear();  // read only
    EXPECT_EQ(back.currentChannel.parameters, doc.currentChannel.parameters);

    // Back to factory records: the configuration is the factory one byte for byte and the side
    // file is gone, so a configuration that never used the extended rows is unchanged.
    WriteConfigurationFile(factory, path);
    EXPECT_EQ(ReadBytes(path), factoryBytes);
    EXPECT_FALSE(std::filesystem::exists(ExtendedRecordsPath(path)));
}

TEST(ExtendedRecordsFile, WithoutASideFileTheExtendedRowsHaveTheirFactoryRecords) {
    TempFolder folder;
    ParameterSet parameters = FactoryParameters();
    ChangeEveryExtendedRecord(parameters);
    parameters[kF2].minimum = 600;
    EXPECT_EQ(ReadExtendedRecords(folder.File("none.cfg"), parameters), std::nullopt);
    for (int r = 0; r < kParameterCount; ++r) {
        if (IsExtendedParameter(r)) {
            EXPECT_EQ(parameters[r], FactoryParameters()[r]) << r;
        }
    }
    EXPECT_EQ(parameters[kF2].minimum, 600);  // the classic rows are not the side file's
}

// A side file written by hand: only the rows it lists change, in any order, and CR LF line
// ends read as LF.
TEST(ExtendedRecordsFile, AHandWrittenSideFileChangesTheRowsItLists) {
    ParameterSet parameters = FactoryParameters();
    const std::string text = std::string(kExtendedRecordsHeader) +
                             "\r\ndb1\t10\t0\t500\t1\t255\t db1 wider\r\n\r\n"
                             "ss\t2\t0\t2\t0\t16777215\t source\r\n";
    ASSERT_EQ(ParseExtendedRecords(text, parameters), std::nullopt);
    EXPECT_EQ(parameters[kDb1].maximum, 500);
    EXPECT_EQ(parameters[kDb1].defaultValue, 10);
    EXPECT_TRUE(parameters[kDb1].shown);
    EXPECT_EQ(parameters[kDb1].rowColour, MakeColour(255, 0, 0));
    EXPECT_EQ(parameters[kDb1].description, " db1 wider");
    EXPECT_EQ(parameters[kSs].defaultValue, 2);
    EXPECT_EQ(parameters[kSq], FactoryParameters()[kSq]);
}

struct Damage {
    const char* what;
    std::string text;
    const char* reason;
};

// Each damaged side file is refused with the file's name, the line and the reason; the extended
// rows keep their factory records and the configuration itself still loads.
TEST(ExtendedRecordsFile, ADamagedSideFileIsRefusedNamingItWhileTheConfigurationLoads) {
    const std::string header = std::string(kExtendedRecordsHeader) + "\n";
    const Damage damages[] = {
        {"no header", "ss\t1\t0\t2\t0\t0\tx\n",
         "line 1: not a file of extended parameter records (it must start with \"Larkspur "
         "extended parameter records 1\")"},
        {"empty file", "",
         "line 1: not a file of extended parameter records (it must start with \"Larkspur "
         "extended parameter records 1\")"},
        {"too few fields", header + "ss\t1\t0\t2\n",
         "line 2: a record has 7 fields separated by TAB, this line 4"},
        {"unknown symbol", header + "sx\t1\t0\t2\t0\t0\tx\n",
         "line 2: \"sx\" is not an extended parameter"},
        {"a classic symbol", header + "f1\t500\t200\t1300\t1\t0\tx\n",
         "line 2: \"f1\" is not an extended parameter"},
        {"a second record", header + "ss\t1\t0\t2\t0\t0\tx\nss\t1\t0\t2\t0\t0\tx\n",
         "line 3: ss has a second record"},
        {"a default that is no number", header + "sq\t2x\t100\t1000\t0\t0\tx\n",
         "line 2: the default of sq is not a whole number from -2147483648 to 2147483647"},
        {"a limit beyond 32 bits", header + "sq\t200\t100\t3000000000\t0\t0\tx\n",
         "line 2: the maximum of sq is not a whole number from -2147483648 to 2147483647"},
        {"a shown flag of 2", header + "fl\t0\t0\t100\t2\t0\tx\n",
         "line 2: the shown flag of fl is not a whole number from 0 to 1"},
        {"a colour over 24 bits", header + "fl\t0\t0\t100\t1\t16777216\tx\n",
         "line 2: the row colour of fl is not a whole number from 0 to 16777215"},
        {"a stray backslash", header + "di\t0\t0\t100\t1\t0\tend\\\n",
         "line 2: the description of di has a stray backslash"},
    };
    TempFolder folder;
    const std::string path = folder.File("user.cfg");
    CLarkspurDoc source;
    source.currentChannel.parameters[kF1].maximum = 1250;
    WriteConfigurationFile(source, path);
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        WriteText(ExtendedRecordsPath(path), d.text);
        ParameterSet parameters = FactoryParameters();
        parameters[kSs].maximum = 9;
        const auto problem = ReadExtendedRecords(path, parameters);
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(*problem, ExtendedRecordsPath(path) + ": " + d.reason +
                                "; the extended parameters keep their factory records");
        EXPECT_EQ(parameters, FactoryParameters());

        CLarkspurDoc doc(path);
        doc.configurationPath.clear();  // read only
        EXPECT_EQ(doc.currentChannel.parameters[kF1].maximum, 1250);
        EXPECT_EQ(doc.currentChannel.parameters[kSs], FactoryParameters()[kSs]);
    }
}

// The side file is written through the staged files: a folder that can't take it leaves the
// configuration as it was.
TEST(ExtendedRecordsFile, AnUnwritableSideFileLeavesTheConfigurationAsItWas) {
    TempFolder folder;
    const std::string path = folder.File("user.cfg");
    CLarkspurDoc factory;
    WriteConfigurationFile(factory, path);
    const auto before = ReadBytes(path);
    std::filesystem::create_directory(ExtendedRecordsPath(path));  // a folder in its place

    CLarkspurDoc doc;
    doc.currentChannel.parameters[kSq].maximum = 900;
    doc.currentChannel.parameters[kF1].maximum = 1250;
    EXPECT_THROW(WriteConfigurationFile(doc, path), FileOpenError);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST(ExtendedRecordsFile, PatchingTheLimitsKeepsTheSideFilesShownFlagsAndColours) {
    TempFolder folder;
    const std::string path = folder.File("user.cfg");
    CLarkspurDoc doc;
    doc.currentChannel.parameters[kFl].shown = true;
    doc.currentChannel.parameters[kFl].rowColour = MakeColour(1, 2, 3);
    WriteConfigurationFile(doc, path);

    ParameterSet limits = FactoryParameters();
    limits[kFl].maximum = 80;
    limits[kDf1].defaultValue = 20;
    PatchExtendedLimits(path, limits);
    ParameterSet read = FactoryParameters();
    ASSERT_EQ(ReadExtendedRecords(path, read), std::nullopt);
    EXPECT_EQ(read[kFl].maximum, 80);
    EXPECT_EQ(read[kDf1].defaultValue, 20);
    EXPECT_TRUE(read[kFl].shown);
    EXPECT_EQ(read[kFl].rowColour, MakeColour(1, 2, 3));

    // Limits back at the factory ones with nothing else changed: the side file goes.
    CLarkspurDoc plain;
    WriteConfigurationFile(plain, path);
    PatchExtendedLimits(path, FactoryParameters());
    EXPECT_FALSE(std::filesystem::exists(ExtendedRecordsPath(path)));
}

}  // namespace
}  // namespace larkspur
