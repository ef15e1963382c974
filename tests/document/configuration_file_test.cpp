/*
 * Pins the binary layout of the configuration file and the way documents read and write it. The
 * tests let a document create a factory file, change bytes at fixed offsets or fields of a
 * document, and look at the result through DecodeConfiguration, EncodeConfiguration or a newly
 * built CLarkspurDoc. The file has 27760 bytes: 208 of head, the parameter records up to 27472,
 * the frame placements up to 27536, then the FFT, spectrogram and pitch options. A document given
 * a path reads the file when it is built and writes it when it is destroyed, so tests close a
 * document's scope before they read what it saved. The Patch functions instead replace one block
 * in an existing file.
 */
#include "document/configuration_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "document/document_configuration.h"
#include "document/larkspur_doc.h"
#include "temp_folder.h"

namespace larkspur {
namespace {

using testing::F64At;
using testing::I32At;
using testing::PutF64At;
using testing::PutI32At;
using testing::ReadBytes;
using testing::TempFolder;
using testing::TextAt;
using testing::WriteBytes;

// 32 bytes of symbol, 512 of description and six 4-byte integers: 32 + 512 + 24 = 568.
constexpr std::size_t kRecord = 568;
// Gives the offset of a parameter's record; kF1 is row 12, so its record starts at 208 + 12 * 568
// = 7024. The index must be a classic parameter, because the extended rows have no record in the
// file and an index past the last one would point into the placements.
std::size_t RecordAt(int index) {
    return 208 + static_cast<std::size_t>(index) * kRecord;
}

// Returns the bytes of a new factory file and also leaves that file in the folder, which several
// tests rely on. The folder must not hold a LarkspurConf.cfg yet, or the document would load that
// one instead.
std::vector<std::uint8_t> FactoryFileBytes(const TempFolder& folder) {
    const std::string path = folder.File("LarkspurConf.cfg");
    { CLarkspurDoc doc(path); }
    // The document's scope has ended above, so its closing write is included in these bytes.
    return ReadBytes(path);
}

struct IntField {
    const char* name;
    std::size_t offset;
    std::int32_t expected;
};

struct DoubleField {
    const char* name;
    std::size_t offset;
    double expected;
};

TEST(ConfigurationFile, FactoryFileHasEveryFieldAtItsOffset) {
    TempFolder folder;
    const auto bytes = FactoryFileBytes(folder);
    // Has to stop the test on failure, since the reads below go up to the file's last byte.
    ASSERT_EQ(bytes.size(), 27760u);
    EXPECT_EQ(TextAt(bytes, 0, 16), "1809");
    // The version text has a field of 16 bytes: four digits, then zeros.
    for (std::size_t i = 4; i < 16; ++i) EXPECT_EQ(bytes[i], 0) << "version byte " << i;

    // Both colour arrays have 20 entries of four bytes, so entry 19 lies 76 bytes after entry 0:
    // 40 to 116 and 120 to 196. The colours are spelled out as three parts with the weights 1, 256
    // and 65536; 4, 222 and 227 give 14933508.
    const IntField ints[] = {
        {"rowCount", 16, 31},
        {"fileLengthMs", 20, 200},
        {"intervalMs", 24, 10},
        {"columnCount", 28, 20},
        {"autoInterpolate", 32, 0},
        {"autoAnchor", 36, 0},
        {"graphColours[0]", 40, 255 * 65536},
        {"graphColours[19]", 116, 255 * 65536},
        {"groupColours[0]", 120, 255 + 256 * 255 + 65536 * 255},
        {"groupColours[1]", 124, 255 + 256 * 255 + 65536 * 38},
        {"groupColours[9]", 156, 4 + 256 * 222 + 65536 * 227},
        {"groupColours[10]", 160, 3 + 256 * 191 + 65536 * 197},
        {"groupColours[19]", 196, 255 + 256 * 255 + 65536 * 255},
        {"cascadeParallel", 200, 1},
        {"parallelOnly", 204, 0},
        {"mainFrame.x", 27472, 0},
        {"spectrogramFrame.height", 27532, 0},
        {"fftWindowIndex", 27536, 3},
        {"fftWindowPoints", 27540, 256},
        {"fftAppliedWindowMs", 27544, 23},
        {"fftStepMs", 27548, 10},
        {"fftFrequencyRange", 27552, 5000},
        {"fftAbsoluteScale", 27556, 1},
        {"fftAbsoluteDb", 27560, 80},
        {"fftSizeInInches", 27564, 1},
        {"fftColour", 27584, 1},
        {"fftFrequencyGrid", 27588, 1},
        {"fftFrequencyGridHz", 27592, 1000},
        {"fftPowerGrid", 27596, 1},
        {"fftPowerGridDb", 27600, 20},
        {"lpcOrder", 27604, 14},
        {"fftDrawLpc", 27608, 1},
        {"fftReserved", 27612, 10},
        {"spectrogramWindowPoints", 27616, 64},
        {"spectrogramWindowIndex", 27620, 1},
        {"spectrogramFrequencyRange", 27624, 5000},
        {"spectrogramDynamicRangeDb", 27628, 35},
        {"spectrogramShowFormants", 27640, 1},
        {"formantTrackingLpcOrder", 27644, 14},
        {"spectrogramSizeInInches", 27648, 1},
        {"exactPitchPeriods", 27652, 0},
        {"spectrogramFrequencyGrid", 27672, 1},
        {"spectrogramFrequencyGridHz", 27676, 1000},
        {"spectrogramTimeGrid", 27680, 1},
        {"spectrogramTimeGridMs", 27684, 0},
        {"pitchDisplayHighHz", 27720, 300},
        {"pitchDisplayLowHz", 27724, 0},
        {"pitchFrequencyGrid", 27728, 0},
        {"pitchFrequencyGridHz", 27732, 50},
        {"pitchReserved1", 27736, 0},
        {"copyPitchMethod", 27740, 0},
    };
    for (const IntField& f : ints) EXPECT_EQ(I32At(bytes, f.offset), f.expected) << f.name;

    const DoubleField doubles[] = {
        {"fftPrintWidth", 27568, 6.0},
        {"fftPrintHeight", 27576, 4.0},
        {"spectrogramPreEmphasis", 27632, 0.98},
        {"spectrogramPrintWidth", 27656, 6.0},
        {"spectrogramPrintHeight", 27664, 4.0},
        {"pitchWindowMs", 27688, 35.0},
        {"pitchStepMs", 27696, 10.0},
        {"pitchRangeHighHz", 27704, 500.0},
        {"pitchRangeLowHz", 27712, 50.0},
        {"pitchThresholdPercent", 27744, 2.0},
        {"pitchDeviationHz", 27752, 100.0},
    };
    // Doubles are stored as their eight bytes without rounding, so an exact comparison is right
    // here.
    for (const DoubleField& f : doubles) EXPECT_EQ(F64At(bytes, f.offset), f.expected) << f.name;
}

TEST(ConfigurationFile, ParameterRecordsFollowTheRecordLayout) {
    TempFolder folder;
    const auto bytes = FactoryFileBytes(folder);
    const ParameterSet& factory = FactoryParameters();
    // Stops at the classic parameters, since these are the rows that have a record.
    for (int i = 0; i < kClassicParameterCount; ++i) {
        const std::size_t at = RecordAt(i);
        SCOPED_TRACE(factory[i].symbol);
        EXPECT_EQ(TextAt(bytes, at, 32), factory[i].symbol);
        EXPECT_EQ(TextAt(bytes, at + 32, 512), factory[i].description);
        EXPECT_EQ(I32At(bytes, at + 544), factory[i].defaultValue);
        // This integer sits between the default and the minimum and is 0 in the factory file.
        EXPECT_EQ(I32At(bytes, at + 548), 0);
        EXPECT_EQ(I32At(bytes, at + 552), factory[i].minimum);
        EXPECT_EQ(I32At(bytes, at + 556), factory[i].maximum);
        EXPECT_EQ(I32At(bytes, at + 560), factory[i].shown ? 1 : 0);
        EXPECT_EQ(static_cast<std::uint32_t>(I32At(bytes, at + 564)), factory[i].rowColour);
        // Everything after the texts' NULs is zero-filled.
        for (std::size_t k = factory[i].symbol.size(); k < 32; ++k) ASSERT_EQ(bytes[at + k], 0);
        for (std::size_t k = factory[i].description.size(); k < 512; ++k) {
            ASSERT_EQ(bytes[at + 32 + k], 0);
        }
    }
    EXPECT_EQ(TextAt(bytes, RecordAt(kGain), 32), "gain");
    // The last classic record has to end exactly where the placements begin: 208 + 48 * 568 =
    // 27472.
    EXPECT_EQ(RecordAt(kGain) + kRecord, 27472u);
}

// A document whose every stored field differs from the factory value.
void MakeUnusualDocument(CLarkspurDoc& doc) {
    // The values are chosen so that a mix-up shows: rows get numbers derived from their index, and
    // flags are turned against their factory state. Tests quote the results directly, such as
    // "s12" and -1012 for kF1 or -1019 for kB2, so a change here has to be followed there.
    CChannels& ch = doc.currentChannel;
    ch.rowCount = 5;
    // Has a fraction on purpose, because the file stores the length as an integer and has to drop
    // it.
    ch.fileLengthMs = 305.75;
    ch.intervalMs = 5;
    // Fits the geometry above: 305 ms in steps of 5 ms are 61 whole columns.
    ch.columnCount = 61;
    ch.autoInterpolate = true;
    ch.autoAnchor = true;
    ch.cascadeParallel = false;
    ch.parallelOnly = true;
    for (int i = 0; i < kParameterCount; ++i) {
        ParameterInfo& p = ch.parameters[i];
        p.symbol = "s" + std::to_string(i);
        p.description = std::string(600, static_cast<char>('a' + i % 26));  // cut at 511
        p.defaultValue = -i;
        p.minimum = -1000 - i;
        p.maximum = 1000 + i;
        // Odd rows are shown and even ones hidden; the row height checks depend on this.
        p.shown = i % 2 != 0;
        p.rowColour = MakeColour(i, 2 * i, 3 * i);
    }
    Settings& s = doc.settings;
    for (int i = 0; i < kColourSlots; ++i) {
        s.graphColours[i] = MakeColour(i, 0, 1);
        s.groupColours[i] = MakeColour(0, i, 2);
    }
    s.fftWindowIndex = 5;
    s.fftWindowPoints = 1024;
    s.fftAppliedWindowMs = 40;
    s.fftStepMs = 7;
    s.fftFrequencyRange = 4000;
    s.lpcOrder = 18;
    s.fftAbsoluteScale = false;
    s.fftAbsoluteDb = 60;
    s.fftSizeInInches = false;
    s.fftPrintWidth = 12.5;
    s.fftPrintHeight = 9.25;
    s.fftColour = false;
    s.fftFrequencyGrid = false;
    s.fftFrequencyGridHz = 500;
    s.fftPowerGrid = false;
    s.fftPowerGridDb = 10;
    s.fftDrawLpc = false;
    s.fftReserved = -3;
    s.spectrogramWindowIndex = 4;
    s.spectrogramWindowPoints = 512;
    s.spectrogramFrequencyRange = 3000;
    s.spectrogramDynamicRangeDb = 50;
    s.spectrogramPreEmphasis = 0.5;
    s.formantTrackingLpcOrder = 10;
    s.spectrogramShowFormants = false;
    s.spectrogramFrequencyGrid = false;
    s.spectrogramFrequencyGridHz = 250;
    s.spectrogramTimeGrid = false;
    s.spectrogramTimeGridMs = 100;
    s.spectrogramSizeInInches = false;
    s.spectrogramPrintWidth = 15.0;
    s.spectrogramPrintHeight = 10.0;
    s.pitchWindowMs = 40.5;
    s.pitchStepMs = 5.5;
    s.pitchThresholdPercent = 2.5;
    s.pitchDeviationHz = 80;
    s.pitchRangeHighHz = 400;
    s.pitchRangeLowHz = 70;
    s.pitchDisplayHighHz = 350;
    s.pitchDisplayLowHz = 20;
    s.pitchFrequencyGrid = true;
    s.pitchFrequencyGridHz = 25;
    s.pitchMethod = 7;
    s.exactPitchPeriods = 1;
    // Differs from pitchMethod, so that swapping the two neighbouring integers would be noticed.
    s.copyPitchMethod = 8;
}

TEST(ConfigurationFile, RoundTripKeepsEveryStoredField) {
    TempFolder folder;
    const std::string path = folder.File("user.cfg");
    CLarkspurDoc doc;
    MakeUnusualDocument(doc);
    // Sixteen different numbers, one of them negative, so that a swapped field or a lost sign
    // cannot pass.
    FramePlacements placements{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {-13, 14, 15, 16}};
    doc.framePlacements = &placements;
    WriteConfigurationFile(doc, path);

    const ConfigurationFileRead read = ReadConfigurationFile(path);
    ASSERT_EQ(read.status, ConfigurationStatus::Ok);
    // The expectation starts from the document itself and is then cut to what the file can hold:
    // whole milliseconds, and 511 characters of description with a NUL after them.
    ConfigurationRecord expected = ConfigurationOf(doc, placements);
    expected.fileLengthMs = 305;  // stored as an integer
    for (ParameterInfo& p : expected.parameters) p.description.resize(511);
    const ConfigurationRecord decoded = DecodeConfiguration(read.image);
    EXPECT_EQ(decoded.fileLengthMs, expected.fileLengthMs);
    EXPECT_EQ(decoded.rowCount, expected.rowCount);
    EXPECT_EQ(decoded.intervalMs, expected.intervalMs);
    EXPECT_EQ(decoded.columnCount, expected.columnCount);
    EXPECT_EQ(decoded.autoInterpolate, expected.autoInterpolate);
    EXPECT_EQ(decoded.autoAnchor, expected.autoAnchor);
    EXPECT_EQ(decoded.cascadeParallel, expected.cascadeParallel);
    EXPECT_EQ(decoded.parallelOnly, expected.parallelOnly);
    // The file holds the classic records; the extended rows decode as their factory records.
    for (int i = 0; i < kParameterCount; ++i) {
        // The extended rows were given unusual values as well, so getting the factory records here
        // proves that those values were not stored.
        const ParameterInfo& want =
            IsExtendedParameter(i) ? FactoryParameters()[i] : expected.parameters[i];
        EXPECT_EQ(decoded.parameters[i], want) << i;
    }
    EXPECT_EQ(decoded.placements, expected.placements);
    EXPECT_EQ(decoded.settings, expected.settings);
    // Encoding the decoded record gives the same bytes.
    EXPECT_EQ(EncodeConfiguration(decoded), read.image);
}

TEST(ConfigurationFile, MixedTypesConvertAtTheFileBoundary) {
    TempFolder folder;
    const std::string path = folder.File("c.cfg");
    CLarkspurDoc doc;
    doc.currentChannel.fileLengthMs = 205.9;
    doc.settings.spectrogramSizeInInches = false;
    doc.settings.pitchRangeHighHz = 500;
    WriteConfigurationFile(doc, path);
    auto bytes = ReadBytes(path);
    // 205.9 is cut to 205, not rounded to 206.
    EXPECT_EQ(I32At(bytes, 20), 205);
    EXPECT_EQ(I32At(bytes, 27648), 0);
    EXPECT_EQ(F64At(bytes, 27704), 500.0);

    // Doubles holding pitch integers are cut toward zero; damaged ones stay in range.
    PutF64At(bytes, 27704, 250.7);
    // Cutting toward zero gives -60, where rounding down would give -61.
    PutF64At(bytes, 27712, -60.9);
    PutF64At(bytes, 27752, std::nan(""));
    PutI32At(bytes, 27648, 1);
    const ConfigurationRecord record = DecodeConfiguration(bytes);
    EXPECT_EQ(record.settings.pitchRangeHighHz, 250);
    EXPECT_EQ(record.settings.pitchRangeLowHz, -60);
    EXPECT_EQ(record.settings.pitchDeviationHz, 0);
    EXPECT_TRUE(record.settings.spectrogramSizeInInches);
    // Converting a double this large straight to an int is undefined in C++, so the decoder has to
    // limit it to the largest 32-bit value.
    PutF64At(bytes, 27704, 1e300);
    EXPECT_EQ(DecodeConfiguration(bytes).settings.pitchRangeHighHz, 2147483647);
}

TEST(ConfigurationFile, AnyNonZeroOptionFlagReadsAsOnAndIsStoredAsOne) {
    TempFolder folder;
    auto bytes = FactoryFileBytes(folder);
    // fftColour, fftPowerGrid, spectrogramShowFormants, spectrogramSizeInInches,
    // spectrogramTimeGrid, pitchFrequencyGrid.
    const std::size_t flags[] = {27584, 27596, 27640, 27648, 27680, 27728};
    // The value 2 tells "not zero" apart from "equal to 1"; a file holding 1 would pass under
    // either reading.
    for (std::size_t at : flags) PutI32At(bytes, at, 2);
    PutI32At(bytes, 27736, 2);  // pitchMethod is kept as it is
    const ConfigurationRecord record = DecodeConfiguration(bytes);
    const Settings& s = record.settings;
    EXPECT_TRUE(s.fftColour);
    EXPECT_TRUE(s.fftPowerGrid);
    EXPECT_TRUE(s.spectrogramShowFormants);
    EXPECT_TRUE(s.spectrogramSizeInInches);
    EXPECT_TRUE(s.spectrogramTimeGrid);
    EXPECT_TRUE(s.pitchFrequencyGrid);
    // The pitch method lives at 27736. It is a number and not a switch, so it comes through
    // decoding and encoding as 2 while the flags around it become 1.
    EXPECT_EQ(s.pitchMethod, 2);
    const auto again = EncodeConfiguration(record);
    for (std::size_t at : flags) EXPECT_EQ(I32At(again, at), 1) << at;
    EXPECT_EQ(I32At(again, 27736), 2);
    // The opposite case, without which a decoder that turned these options on regardless would
    // pass.
    for (std::size_t at : flags) PutI32At(bytes, at, 0);
    const Settings off = DecodeConfiguration(bytes).settings;
    EXPECT_FALSE(off.fftColour || off.fftPowerGrid || off.spectrogramShowFormants ||
                 off.spectrogramSizeInInches || off.spectrogramTimeGrid || off.pitchFrequencyGrid);
}

TEST(ConfigurationFile, ConstructionTakesTheStoredFieldsButNotColoursOrMethod) {
    TempFolder folder;
    const std::string path = folder.File("LarkspurConf.cfg");
    {
        // This document has no path, so the explicit write is what creates the file.
        CLarkspurDoc writer;
        MakeUnusualDocument(writer);
        WriteConfigurationFile(writer, path);
    }
    CLarkspurDoc doc(path);
    CLarkspurDoc reference;
    MakeUnusualDocument(reference);
    // The stored values go to all three channels, not just the current one.
    for (const CChannels* ch : {&doc.currentChannel, &doc.previousChannel, &doc.recordingChannel}) {
        EXPECT_EQ(ch->rowCount, 5);
        EXPECT_EQ(ch->fileLengthMs, 305);
        EXPECT_EQ(ch->intervalMs, 5);
        EXPECT_EQ(ch->columnCount, 61);
        EXPECT_TRUE(ch->autoInterpolate);
        EXPECT_TRUE(ch->autoAnchor);
        // The file holds 0 for this flag and 1 for the next, the reverse of the factory values
        // seen here, so construction must have passed over both.
        EXPECT_TRUE(ch->cascadeParallel);  // factory
        EXPECT_FALSE(ch->parallelOnly);    // factory
        EXPECT_EQ(ch->parameters[kF1].symbol, "s12");
        EXPECT_EQ(ch->parameters[kF1].minimum, -1012);
    }
    EXPECT_EQ(doc.settings.groupColours, FactoryGroupColours());
    EXPECT_EQ(doc.settings.graphColours, reference.settings.graphColours);
    // Comparing the whole Settings object means that a stored option which construction forgets
    // will fail here. The group colours are the one exception and are set back to the factory's.
    Settings expected = reference.settings;
    expected.groupColours = FactoryGroupColours();
    EXPECT_EQ(doc.settings, expected);
    // The cells are made from the stored records.
    EXPECT_EQ(doc.table.ColumnCount(), 61);
    // Row 12 was given the default -12, and a new table fills its cells with the defaults.
    EXPECT_EQ(doc.table.GetCellValue(0, kF1), -12);
    // Row 1 is odd and so shown, with a height of 20; row 0 is hidden, which the table expresses
    // as a height of 0.
    EXPECT_EQ(doc.table.RowHeight(1), 20);
    EXPECT_EQ(doc.table.RowHeight(0), 0);
}

TEST(ConfigurationFile, FlagsOtherThanZeroAndOneKeepTheirReading) {
    // Only 1 switches an automatic edit on; any non-zero method value is set.
    TempFolder folder;
    auto bytes = FactoryFileBytes(folder);
    const std::size_t autoInterpolate = 32, autoAnchor = 36, cascade = 200, parallel = 204;
    // The four values are neither 0 nor 1. The two automatic edits read them as off and the two
    // method flags read them as on, so the readings cannot be merged into one rule.
    PutI32At(bytes, autoInterpolate, 2);
    PutI32At(bytes, autoAnchor, -1);
    PutI32At(bytes, cascade, 7);
    PutI32At(bytes, parallel, -3);
    const ConfigurationRecord record = DecodeConfiguration(bytes);
    CLarkspurDoc doc;
    // Unlike construction from a file, this also takes the two method flags from the record.
    ApplyAllFields(doc, record);
    for (const CChannels* ch : {&doc.currentChannel, &doc.previousChannel, &doc.recordingChannel}) {
        EXPECT_FALSE(ch->autoInterpolate);
        EXPECT_FALSE(ch->autoAnchor);
        EXPECT_TRUE(ch->cascadeParallel);
        EXPECT_TRUE(ch->parallelOnly);
    }
    // Stored again as 0 and 1.
    const auto stored = EncodeConfiguration(ConfigurationOf(doc, FramePlacements{}));
    EXPECT_EQ(I32At(stored, autoInterpolate), 0);
    EXPECT_EQ(I32At(stored, autoAnchor), 0);
    EXPECT_EQ(I32At(stored, cascade), 1);
    EXPECT_EQ(I32At(stored, parallel), 1);

    PutI32At(bytes, autoInterpolate, 1);
    PutI32At(bytes, autoAnchor, 1);
    PutI32At(bytes, cascade, 0);
    PutI32At(bytes, parallel, 0);
    // Applied to the same document, so each of the four flags has to change from the state the
    // first record left.
    ApplyAllFields(doc, DecodeConfiguration(bytes));
    EXPECT_TRUE(doc.currentChannel.autoInterpolate);
    EXPECT_TRUE(doc.currentChannel.autoAnchor);
    EXPECT_FALSE(doc.currentChannel.cascadeParallel);
    EXPECT_FALSE(doc.currentChannel.parallelOnly);
}

TEST(ConfigurationFile, OnlyAShownFlagOfOneShowsTheRow) {
    TempFolder folder;
    auto bytes = FactoryFileBytes(folder);
    const std::size_t f1 = RecordAt(kF1) + 560;
    const std::size_t av = RecordAt(kAv) + 560;
    // Makes sure that the change below really starts from a shown row.
    ASSERT_EQ(I32At(bytes, f1), 1);
    PutI32At(bytes, f1, 2);
    PutI32At(bytes, av, -1);
    const ConfigurationRecord record = DecodeConfiguration(bytes);
    EXPECT_FALSE(record.parameters[kF1].shown);
    EXPECT_FALSE(record.parameters[kAv].shown);
    EXPECT_TRUE(record.parameters[kF2].shown);
    // Encoding normalises the flag, so the 2 and the -1 are replaced by 0, and kF2, which was not
    // touched, keeps its 1.
    const auto again = EncodeConfiguration(record);
    EXPECT_EQ(I32At(again, f1), 0);
    EXPECT_EQ(I32At(again, av), 0);
    EXPECT_EQ(I32At(again, RecordAt(kF2) + 560), 1);
}

// Each case turns the bytes of a good file into a bad one. The lambdas capture nothing, which is
// what lets them convert to a plain function pointer.
struct BadFileCase {
    const char* name;
    std::vector<std::uint8_t> (*make)(std::vector<std::uint8_t> good);
};

TEST(ConfigurationFile, UnusableFilesAreReplacedByTheFactoryFile) {
    const BadFileCase cases[] = {
        {"other version",
         [](std::vector<std::uint8_t> b) {
             b[3] = '8';  // "1808"
             return b;
         }},
        {"short by one byte",
         [](std::vector<std::uint8_t> b) {
             // The size has to match exactly; even one missing byte makes the file unusable.
             b.pop_back();
             return b;
         }},
        {"empty", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>{}; }},
        {"version with a suffix",
         [](std::vector<std::uint8_t> b) {
             // The four digits still match here, so the check has to cover what follows them in
             // the version field.
             b[4] = 'x';  // "1809x"
             return b;
         }},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("LarkspurConf.cfg");
        // Taken before the next write, which uses the same path; afterwards the document inside
        // this helper would find the unusual file.
        const auto factory = FactoryFileBytes(folder);
        CLarkspurDoc writer;
        // The file is filled with unusual values first, so factory values in the new document show
        // that the damaged file was rejected and not partly read.
        MakeUnusualDocument(writer);
        WriteConfigurationFile(writer, path);
        WriteBytes(path, c.make(ReadBytes(path)));

        CLarkspurDoc doc(path);
        EXPECT_EQ(doc.currentChannel.intervalMs, 10);
        EXPECT_EQ(doc.currentChannel.parameters, FactoryParameters());
        EXPECT_EQ(doc.settings, Settings{});
        // The document is still alive at this point, so the rewrite comes from its construction
        // and not from its closing write.
        EXPECT_EQ(ReadBytes(path), factory) << "the file is rewritten at once";
    }
}

TEST(ConfigurationFile, MissingFileIsCreatedAndDestructionWritesTheSettings) {
    TempFolder folder;
    const std::string path = folder.File("LarkspurConf.cfg");
    {
        CLarkspurDoc doc(path);
        // Checked inside the scope, because a check after it could not tell creation from the
        // write at destruction.
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(std::filesystem::file_size(path), 27760u);
        doc.settings.fftStepMs = 33;
        doc.currentChannel.parameters[kF6].shown = true;
    }
    // Nothing was saved explicitly; the two changes reach the file through the destructor alone.
    const auto bytes = ReadBytes(path);
    EXPECT_EQ(I32At(bytes, 27548), 33);
    EXPECT_EQ(I32At(bytes, RecordAt(kF6) + 560), 1);
    CLarkspurDoc again(path);
    EXPECT_EQ(again.settings.fftStepMs, 33);
    EXPECT_TRUE(again.currentChannel.parameters[kF6].shown);
}

TEST(ConfigurationFile, DocumentsWithoutAPathWriteNothing) {
    TempFolder folder;
    { CLarkspurDoc doc; }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(ConfigurationFile, DamagedGeometryKeepsTheFactoryGeometry) {
    TempFolder folder;
    const std::string path = folder.File("LarkspurConf.cfg");
    auto bytes = FactoryFileBytes(folder);
    // A length cannot be divided into columns of 0 ms, so this value must not reach the table.
    PutI32At(bytes, 24, 0);        // interval 0
    PutI32At(bytes, 27540, 1024);  // another field still taken
    WriteBytes(path, bytes);
    CLarkspurDoc doc(path);
    EXPECT_EQ(doc.currentChannel.intervalMs, 10);
    EXPECT_EQ(doc.currentChannel.columnCount, 20);
    // Bad geometry does not condemn the whole file: the size and version are right, so the other
    // fields still apply.
    EXPECT_EQ(doc.settings.fftWindowPoints, 1024);

    // The interval is made good again so that the negative length is the one thing wrong.
    PutI32At(bytes, 24, 10);
    PutI32At(bytes, 20, -50);  // negative length
    WriteBytes(path, bytes);
    CLarkspurDoc negative(path);
    EXPECT_EQ(negative.currentChannel.fileLengthMs, 200);
    EXPECT_EQ(negative.table.ColumnCount(), 20);
}

// Byte ranges a patch may change; everything else must stay as it was.
void ExpectOnlyChanged(const std::vector<std::uint8_t>& before,
                       const std::vector<std::uint8_t>& after,
                       const std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
    // The loop indexes both buffers by the length of the first, so the sizes must agree before it
    // starts.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        bool inside = false;
        // Both ends of a range are included here, unlike the blocks of the next test, whose end
        // lies one past the last byte.
        for (const auto& [first, last] : ranges) inside = inside || (i >= first && i <= last);
        if (!inside) {
            ASSERT_EQ(before[i], after[i]) << "byte " << i << " changed";
        }
    }
}

TEST(ConfigurationFile, BlockPatchesReplaceOnlyTheirOwnBytes) {
    CLarkspurDoc unusual;
    MakeUnusualDocument(unusual);
    struct PatchCase {
        const char* name;
        // The Patch functions take different parts of a document, so small lambdas bring them to
        // this one signature.
        bool (*patch)(const std::string&, const CLarkspurDoc&);
        std::vector<std::pair<std::size_t, std::size_t>> ranges;
    };
    std::vector<std::pair<std::size_t, std::size_t>> limitRanges;
    for (int i = 0; i < kClassicParameterCount; ++i) {
        // The description and the default value, 512 + 4 bytes from offset 32. For kF1, whose
        // record starts at 7024, that is 7056 to 7571.
        limitRanges.push_back({RecordAt(i) + 32, RecordAt(i) + 547});
        // The minimum and the maximum, 7576 to 7583 for kF1. The symbol, the integer at 548, the
        // shown flag and the row colour lie outside both ranges and must stay as they are.
        limitRanges.push_back({RecordAt(i) + 552, RecordAt(i) + 559});
    }
    const PatchCase cases[] = {
        {"fft",
         [](const std::string& p, const CLarkspurDoc& d) {
             return PatchFftLpcOptions(p, d.settings);
         },
         {{27536, 27611}}},
        {"spectrogram",
         [](const std::string& p, const CLarkspurDoc& d) {
             return PatchSpectrogramOptions(p, d.settings);
         },
         {{27616, 27687}}},
        {"pitch",
         [](const std::string& p, const CLarkspurDoc& d) {
             return PatchPitchOptions(p, d.settings);
         },
         {{27688, 27759}}},
        {"parameter limits",
         [](const std::string& p, const CLarkspurDoc& d) {
             return PatchParameterLimits(p, d.currentChannel.parameters);
         },
         limitRanges},
        {"graph colours",
         [](const std::string& p, const CLarkspurDoc& d) {
             return PatchGraphColours(p, d.settings.graphColours);
         },
         {{40, 119}}},
    };
    for (const PatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("LarkspurConf.cfg");
        const auto before = FactoryFileBytes(folder);
        ASSERT_TRUE(c.patch(path, unusual));
        const auto after = ReadBytes(path);
        ExpectOnlyChanged(before, after, c.ranges);
        // A patch that reported success without writing anything would pass the check above, so a
        // difference is required as well.
        EXPECT_NE(before, after);

        // The patched block reads back as the document's values.
        CLarkspurDoc check;
        const ConfigurationRecord record = DecodeConfiguration(after);
        if (std::string(c.name) == "fft") {
            EXPECT_EQ(record.settings.fftPrintHeight, 9.25);
            EXPECT_EQ(record.settings.lpcOrder, 18);
            EXPECT_EQ(record.settings.fftReserved, 10);  // not part of the block
        } else if (std::string(c.name) == "parameter limits") {
            EXPECT_EQ(record.parameters[kB2].minimum, -1019);
            // The document calls this row "s19"; the factory's name remains, because the symbol is
            // not among the limits.
            EXPECT_EQ(record.parameters[kB2].symbol, "b2");
            EXPECT_TRUE(record.parameters[kB2].shown);
        }

        // A file of another version is left alone.
        auto other = after;
        // Turns the version from "1809" into "2809" and leaves the size right, so the refusal
        // rests on the version alone.
        other[0] = '2';
        WriteBytes(path, other);
        EXPECT_FALSE(c.patch(path, check));
        EXPECT_EQ(ReadBytes(path), other);
        // So is a missing file.
        std::filesystem::remove(path);
        // A patch needs an existing file: it reports false and does not create one.
        EXPECT_FALSE(c.patch(path, check));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// A patch writes its block as the whole file's encoding has it, whatever the block held before,
// and leaves every other byte as it was.
TEST(ConfigurationFile, APatchedBlockHoldsWhatTheWholeEncodingHolds) {
    CLarkspurDoc unusual;
    MakeUnusualDocument(unusual);
    unusual.settings.exactPitchPeriods = 1;
    ConfigurationRecord record;
    // Only the settings are filled in. That is enough because the blocks compared below lie in the
    // options part of the file, which is encoded from them.
    record.settings = unusual.settings;
    const ConfigurationImage encoded = EncodeConfiguration(record);
    struct Block {
        const char* name;
        bool (*patch)(const std::string&, const Settings&);
        std::size_t first;
        std::size_t end;
    };
    // The exact-pitch integer lies inside the spectrogram block, so PatchSpectrogramOptions writes
    // it too, while PatchExactPitch replaces just those four bytes.
    const Block blocks[] = {
        {"fft", PatchFftLpcOptions, 27536, 27612},
        {"spectrogram", PatchSpectrogramOptions, 27616, 27688},
        {"pitch", PatchPitchOptions, 27688, 27760},
        {"exact pitch", PatchExactPitch, 27652, 27656},
    };
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.name);
        TempFolder folder;
        const std::string path = folder.File("LarkspurConf.cfg");
        auto before = FactoryFileBytes(folder);
        // A filler makes untouched bytes recognisable and leaves no old value that could pass for
        // a newly written one. It starts after the records, so the version stays valid and the
        // patch is accepted.
        std::fill(before.begin() + 27472, before.end(), 0xA5);
        WriteBytes(path, before);
        ASSERT_TRUE(b.patch(path, unusual.settings));
        const auto after = ReadBytes(path);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t at = 0; at < after.size(); ++at) {
            const bool inBlock = at >= b.first && at < b.end;
            ASSERT_EQ(after[at], inBlock ? encoded[at] : before[at]) << "byte " << at;
        }
    }
}

TEST(ConfigurationFile, PlacementBlockBelongsToTheFrames) {
    TempFolder folder;
    const std::string path = folder.File("LarkspurConf.cfg");
    // Called for the file it leaves behind; the returned bytes are not needed.
    FactoryFileBytes(folder);
    ASSERT_EQ(ReadFramePlacements(path), FramePlacements{});
    const FramePlacements moved{{0, 0, 800, 300}, {10, 20, 640, 480}, {}, {50, 50, 400, 300}};
    ASSERT_TRUE(WriteFramePlacements(path, moved));
    const auto bytes = ReadBytes(path);
    // A frame takes four integers, x, y, width and height, so the four frames start at 27472,
    // 27488, 27504 and 27520. This reads the first frame's width, the next line the second frame's
    // y, and the one after it the fourth frame's x.
    EXPECT_EQ(I32At(bytes, 27472 + 8), 800);
    EXPECT_EQ(I32At(bytes, 27488 + 4), 20);
    EXPECT_EQ(I32At(bytes, 27520), 50);
    EXPECT_EQ(ReadFramePlacements(path), moved);

    // A document without the application's placements keeps the stored block when it writes.
    { CLarkspurDoc doc(path); }
    EXPECT_EQ(ReadFramePlacements(path), moved);
    // One with them writes them.
    FramePlacements app = moved;
    app.fftFrame = {1, 1, 2, 2};
    {
        CLarkspurDoc doc(path);
        // The document keeps a pointer and uses it in its closing write, so the placements are
        // declared outside this scope and outlive it.
        doc.framePlacements = &app;
    }
    EXPECT_EQ(ReadFramePlacements(path)->fftFrame, (FramePlacement{1, 1, 2, 2}));
}

TEST(Settings, RateDependentOptions) {
    struct RateCase {
        double rate;
        std::int32_t range;
        std::int32_t order;
    };
    // The expected ranges are half the rate cut to whole thousands: 11025 / 2 is 5512, which gives
    // 5000. The expected orders equal two per 1000 Hz of range plus 4, so 5000 gives 14 and 11000
    // gives 26.
    for (const RateCase& c : {RateCase{11025, 5000, 14}, RateCase{22050, 11000, 26},
                              RateCase{8000, 4000, 12}, RateCase{16000, 8000, 20}}) {
        SCOPED_TRACE(c.rate);
        Settings s;
        s.ApplySampleRate(c.rate);
        EXPECT_EQ(s.fftFrequencyRange, c.range);
        EXPECT_EQ(s.spectrogramFrequencyRange, c.range);
        EXPECT_EQ(s.lpcOrder, c.order);
        EXPECT_EQ(s.formantTrackingLpcOrder, c.order);
    }
    // The factory window of 256 points lasts 23.2 ms at this rate, which matches the stored
    // fftAppliedWindowMs of 23.
    EXPECT_EQ(AppliedWindowMsFor(11025), 23);
}

}  // namespace
}  // namespace larkspur
