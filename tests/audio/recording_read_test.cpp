// ReadRecording: which reader takes a file, the exact 16-bit values of wider and float
// samples, the notice for files of several channels, and the errors of sound files that
// cannot be read.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "audio/document_open.h"
#include "audio/recording_reader.h"
#include "audio/sound_file_reader.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/whole_file.h"
#include "sox_files.h"
#include "wave_bytes.h"

namespace larkspur {
namespace {

using test::Append16;
using test::Append32;
using test::AppendTag;
using test::Bytes;
using test::Chunk;
using test::FormatPayload;
using test::RiffFile;

// The copy is cut to sampleCount values, so a wrong count shows up as a vector of the wrong length
// and not only as wrong samples.
std::vector<std::int16_t> Recording(const CLarkspurDoc& doc) {
    const auto count = static_cast<std::size_t>(doc.recordingChannel.sampleCount);
    const std::int16_t* samples = doc.recordingChannel.samples.data();
    return {samples, samples + count};
}

// Packs each value into three little-endian bytes and drops the top byte, so values must lie in
// -0x800000 to 0x7FFFFF. For example, -0x80 is 0xFFFFFF80 as unsigned and is stored as 80 FF FF.
Bytes Samples24(const std::vector<std::int32_t>& samples) {
    Bytes out;
    for (std::int32_t s : samples) {
        // Going through the unsigned type gives the two's complement bits, so the shifts below are
        // well defined for negative samples too.
        const auto u = static_cast<std::uint32_t>(s);
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>((u >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>((u >> 16) & 0xFF));
    }
    return out;
}

Bytes Samples32(const std::vector<std::int32_t>& samples) {
    Bytes out;
    for (std::int32_t s : samples) Append32(out, static_cast<std::uint32_t>(s));
    return out;
}

// Copies the numbers as they lie in memory, so the bytes are in the host's order. They match a
// WAVE file's little-endian samples only on a little-endian host.
template <typename Float>
Bytes FloatSamples(const std::vector<Float>& samples) {
    Bytes out(samples.size() * sizeof(Float));
    std::memcpy(out.data(), samples.data(), out.size());
    return out;
}

// The 24-bit values and what they become: the top 16 bits rounded to the nearest step, the
// largest value clipped rather than wrapped to -32768.
const std::vector<std::int32_t> kTwentyFourBit = {0x7FFFFF, -0x800000, 0x80,     -0x80,
                                                  0x7F,     0x123456,  0x1234C0, 0};
// One 16-bit step is 256 in the 24-bit values, and halves round away from zero: 0x80 is half a
// step and gives 1, -0x80 gives -1, while 0x7F falls short and gives 0. The low byte decides the
// same way for 0x123456 (0x56, rounded down to 0x1234) and 0x1234C0 (0xC0, rounded up to 0x1235).
// 0x7FFFFF would round to 32768, hence the clip to 32767.
const std::vector<std::int16_t> kTwentyFourBitAs16 = {32767, -32768, 1, -1, 0, 0x1234, 0x1235, 0};

// Not a number has no place on the sample scale; the double case below expects it to be read as 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One complete file in memory with the samples and rate it must give. The name becomes the suffix
// of the generated test's name, so it must be unique in the suite and made of letters, digits and
// underscores.
struct ExactCase {
    const char* name;
    Bytes file;
    std::vector<std::int16_t> expected;
    double rate;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExactCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const ExactCase& c, std::ostream* out) {
    *out << c.name;
}

class ExactValuesTest : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactValuesTest, ReadsTheRoundedAndClippedFirstChannel) {
    CLarkspurDoc doc;
    // An assertion rather than an expectation, because comparing samples after a failed read would
    // only add noise.
    ASSERT_TRUE(ReadRecording(doc, GetParam().file));
    EXPECT_EQ(Recording(doc), GetParam().expected);
    EXPECT_EQ(doc.recordingChannel.sampleRate, GetParam().rate);
    EXPECT_TRUE(doc.audioLoaded);
}

// An RF64 file: the 32-bit sizes say "see ds64", which holds the real ones.
Bytes Rf64File(const Bytes& format, const Bytes& data) {
    Bytes ds64;
    const std::uint64_t riffSize = 4 + 36 + 24 + format.size() + 8 + data.size();
    // Each 64-bit value goes out as two 32-bit halves, the low half first. The order is fixed by
    // the format: RIFF size, data size, sample count, the last left at 0.
    for (std::uint64_t value : {riffSize, std::uint64_t{data.size()}, std::uint64_t{0}}) {
        Append32(ds64, static_cast<std::uint32_t>(value));
        Append32(ds64, static_cast<std::uint32_t>(value >> 32));
    }
    // The number of entries in the table of further chunk sizes. None follow, so the payload ends
    // here at 28 bytes.
    Append32(ds64, 0);
    Bytes out;
    AppendTag(out, "RF64");
    Append32(out, 0xFFFFFFFF);
    AppendTag(out, "WAVE");
    // "ds64" has to come first: a reader needs the real sizes before it meets the "data" chunk,
    // whose own size field is given explicitly as 0xFFFFFFFF instead of the payload's length.
    for (const Bytes& chunk :
         {Chunk("ds64", ds64), Chunk("fmt ", format), Chunk("data", data, 0xFFFFFFFF)}) {
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, ExactValuesTest,
    ::testing::Values(
        ExactCase{"TwentyFourBitPcm",
                  RiffFile({Chunk("fmt ", FormatPayload(1, 1, 48000, 24)),
                            Chunk("data", Samples24(kTwentyFourBit))}),
                  kTwentyFourBitAs16, 48000},
        ExactCase{"ThirtyTwoBitPcm",
                  RiffFile({Chunk("fmt ", FormatPayload(1, 1, 44100, 32)),
                            Chunk("data", Samples32({0x7FFFFFFF, INT32_MIN, 0x8000, -0x8000, 0x7FFF,
                                                     0x12345678, 0}))}),
                  {32767, -32768, 1, -1, 0, 0x1234, 0},
                  44100},
        // Stereo: the second channel's samples (all 0x7FFFFF) must not show.
        ExactCase{"StereoTwentyFourBitTakesTheLeftChannel",
                  RiffFile({Chunk("fmt ", FormatPayload(1, 2, 96000, 24)),
                            Chunk("data", Samples24({0x100, 0x7FFFFF, -0x100, 0x7FFFFF}))}),
                  {1, -1},
                  96000},
        ExactCase{"FloatBeyondFullScaleIsClipped",
                  RiffFile({Chunk("fmt ", FormatPayload(3, 1, 22050, 32)),
                            Chunk("data", FloatSamples<float>({0.0f, 0.5f, -0.5f, 1.0f, 1.5f, -1.0f,
                                                               -3.0f, 1e-5f, 2e-5f}))}),
                  {0, 16384, -16384, 32767, 32767, -32768, -32768, 0, 1},
                  22050},
        ExactCase{"DoubleWithNaNAndInfinity",
                  RiffFile({Chunk("fmt ", FormatPayload(3, 1, 8000, 64)),
                            Chunk("data", FloatSamples<double>(
                                              {0.25, kNaN, std::numeric_limits<double>::infinity(),
                                               -0.999}))}),
                  {8192, 0, 32767, -32735},
                  8000},
        ExactCase{"Rf64TwentyFourBit",
                  Rf64File(FormatPayload(1, 1, 48000, 24), Samples24(kTwentyFourBit)),
                  kTwentyFourBitAs16, 48000},
        // The widths the built-in reader takes in a WAVE file: an RF64 file's sizes are in its
        // "ds64" chunk, which only the library reads.
        ExactCase{"Rf64SixteenBit",
                  Rf64File(FormatPayload(1, 1, 8000, 16), test::Samples16({100, -200, 300})),
                  {100, -200, 300},
                  8000},
        ExactCase{"Rf64EightBit",
                  Rf64File(FormatPayload(1, 1, 8000, 8), Bytes{0, 128, 255}),
                  {-32768, 0, 32512},
                  8000}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Which reader takes a file -------------------------------------------------------------

TEST(ReadRecordingTest, ACutWaveFileGivesTheSamplesItHoldsAndSaysItWasCut) {
    // The "data" chunk claims 1000 bytes (500 samples) of a 52-byte file that holds 4 of them.
    CLarkspurDoc doc;
    // Collects the notices instead of showing them. It has to be set before the read, because the
    // notice about the cut is given while the file is being read.
    SilentInteraction ui;
    doc.SetUserInteraction(&ui);
    ASSERT_TRUE(ReadRecording(
        doc, RiffFile({Chunk("fmt ", FormatPayload(1, 1, 11025, 16)),
                       Chunk("data", test::Samples16({100, -200, 300, -400}), 1000)})));
    // The 8 bytes present make 4 samples of 16 bits. Both the values and the count must follow
    // what is there, not the 500 of the header, or the rest of the table would pass for recorded
    // silence.
    EXPECT_EQ(Recording(doc), (std::vector<std::int16_t>{100, -200, 300, -400}));
    EXPECT_EQ(doc.recordingChannel.sampleCount, 4.0);
    EXPECT_EQ(ui.notices, std::vector<std::string>{"The file ends after 4 of the 500 samples its "
                                                   "header announces; the samples it holds are "
                                                   "read."});

    // A whole file gets no such notice.
    CLarkspurDoc whole;
    // A separate collector, so the notice of the cut file above cannot be mistaken for one about
    // this file.
    SilentInteraction quiet;
    whole.SetUserInteraction(&quiet);
    ASSERT_TRUE(ReadRecording(whole, RiffFile({Chunk("fmt ", FormatPayload(1, 1, 11025, 16)),
                                               Chunk("data", test::Samples16({1, 2}))})));
    EXPECT_TRUE(quiet.notices.empty());
}

TEST(ReadRecordingTest, RatesBelowOneSamplePerColumnAreRefusedBeforeAnythingIsAllocated) {
    // 8000 samples at 1 Hz would be a table of 800000 columns from 16 KB; at 99 Hz a 10 ms
    // column holds no sample. 100 Hz is the lowest rate read.
    for (std::uint32_t rate : {1u, 99u}) {
        // The width chooses the reader: 16-bit PCM is taken by the built-in one and 24-bit PCM by
        // the library. Each needs its own check of the rate, since neither sees the other's files.
        for (std::uint16_t bits : {std::uint16_t{16}, std::uint16_t{24}}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(bits) + " bits");
            // 8000 silent samples in either width, so the size of the data is no reason for a
            // refusal and only the rate can be.
            const Bytes file = RiffFile({Chunk("fmt ", FormatPayload(1, 1, rate, bits)),
                                         Chunk("data", Bytes(bits / 8 * 8000, 0))});
            CLarkspurDoc doc;
            // One handler serves both paths: the SoundFileError thrown for library files is caught
            // as a WaveFileError as well.
            try {
                ReadRecording(doc, file);
                // Reached whether the read returns true or false, since only an exception counts
                // as a refusal here.
                ADD_FAILURE() << "read";
            } catch (const WaveFileError& e) {
                const std::string said = e.what();
                // The two readers word the range differently, so the expected text depends on the
                // width that selected the reader.
                const std::string range = bits == 16 ? " (a recording may have 100 Hz to 768000 Hz)"
                                                     : " is outside 100 Hz to 768 kHz";
                EXPECT_NE(said.find(std::to_string(rate) + " Hz" + range), std::string::npos)
                    << said;
            }
            // A refused file must leave no half-filled recording behind: neither the loaded flag
            // nor a sample count may be set.
            EXPECT_FALSE(doc.audioLoaded);
            EXPECT_EQ(doc.recordingChannel.sampleCount, 0.0);
        }
    }
    CLarkspurDoc lowest;
    ASSERT_TRUE(ReadRecording(lowest, RiffFile({Chunk("fmt ", FormatPayload(1, 1, 100, 16)),
                                                Chunk("data", Bytes(16000, 0))})));
    // The 16000 bytes are 8000 samples, and at 100 Hz a column of 10 ms holds exactly one of them,
    // which gives 8000 columns.
    EXPECT_EQ(lowest.currentChannel.columnCount, 8000);
}

TEST(ReadRecordingTest, RatesUpTo768kHzAreReadAndHigherOnesRefused) {
    // 16-bit PCM goes through the built-in WAVE reader, 24-bit through libsndfile: both read and
    // describe a 768 kHz file, and refuse one a hertz faster with the rates they take.
    for (std::uint16_t bits : {std::uint16_t{16}, std::uint16_t{24}}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        // Builds files that differ in nothing but the rate, so the one-hertz step from 768000 to
        // 768001 alone decides between reading and refusal.
        const auto file = [bits](std::uint32_t rate) {
            return RiffFile({Chunk("fmt ", FormatPayload(1, 1, rate, bits)),
                             Chunk("data", Bytes(bits / 8 * 76800, 0))});  // 100 ms at 768 kHz
        };
        const Bytes highest = file(768000);
        CLarkspurDoc read;
        ASSERT_TRUE(ReadRecording(read, highest));
        EXPECT_EQ(read.recordingChannel.sampleRate, 768000.0);
        EXPECT_EQ(read.recordingChannel.sampleCount, 76800.0);
        // Describing looks at the headers without filling a document. It is checked beside reading
        // so that the two cannot drift apart over which rates they take.
        const std::optional<SoundFileFormat> described =
            DescribeSoundFileHeaders(MemorySource(highest));
        ASSERT_TRUE(described.has_value());
        EXPECT_EQ(described->sampleRate, 768000);

        const Bytes faster = file(768001);
        const std::string range = bits == 16
                                      ? "768001 Hz (a recording may have 100 Hz to 768000 Hz)"
                                      : "768001 Hz is outside 100 Hz to 768 kHz";
        CLarkspurDoc refused;
        try {
            ReadRecording(refused, faster);
            ADD_FAILURE() << "read";
        } catch (const WaveFileError& e) {
            EXPECT_NE(std::string(e.what()).find(range), std::string::npos) << e.what();
        }
        EXPECT_FALSE(refused.audioLoaded);
        EXPECT_EQ(refused.recordingChannel.sampleCount, 0.0);
        // Describing must refuse with the same range text as reading. An empty result would be
        // wrong here, as it would say that the bytes are no sound file at all.
        try {
            DescribeSoundFileHeaders(MemorySource(faster));
            ADD_FAILURE() << "described";
        } catch (const WaveFileError& e) {
            EXPECT_NE(std::string(e.what()).find(range), std::string::npos) << e.what();
        }
    }
}

// The chunks would make a valid 8-bit mono WAVE file, so the form tag "AVI " is the only thing
// that can turn it down. The answer is false and not an exception: the file is not a broken
// recording but something else.
TEST(ReadRecordingTest, ARiffFileOfAnotherFormIsNoRecording) {
    CLarkspurDoc doc;
    EXPECT_FALSE(ReadRecording(
        doc, RiffFile({Chunk("fmt ", FormatPayload(1, 1, 8000, 8)), Chunk("data", {0, 128, 255})},
                      "RIFF", "AVI ")));
    EXPECT_FALSE(doc.audioLoaded);
}

TEST(ReadRecordingTest, AFileOfSeveralChannelsGetsOneNoticeWhicheverReaderTakesIt) {
    const Bytes stereo16 = RiffFile({Chunk("fmt ", FormatPayload(1, 2, 11025, 16)),
                                     Chunk("data", test::Samples16({1, 2, 3, 4}))});
    // Three 24-bit samples over three channels make a single frame, enough for the library path to
    // report the channel count.
    const Bytes threeChannel24 = RiffFile(
        {Chunk("fmt ", FormatPayload(1, 3, 11025, 24)), Chunk("data", Samples24({1, 2, 3}))});
    for (const Bytes& file : {stereo16, threeChannel24}) {
        CLarkspurDoc doc;
        SilentInteraction ui;
        doc.SetUserInteraction(&ui);
        ASSERT_TRUE(ReadRecording(doc, file));
        // Exactly one: a notice given by both the reader and its caller would show up as two.
        ASSERT_EQ(ui.notices.size(), 1u);
        // Extra channels are reported as a notice, not as a message, and the read goes on.
        EXPECT_TRUE(ui.messages.empty());
    }
    CLarkspurDoc doc;
    // The loop checks only how many notices there are; this second read of the 16-bit file pins
    // the wording.
    SilentInteraction ui;
    doc.SetUserInteraction(&ui);
    ASSERT_TRUE(ReadRecording(doc, stereo16));
    EXPECT_EQ(ui.notices, std::vector<std::string>{
                              "The recording has 2 channels; only the first one is used."});
}

TEST(ReadRecordingTest, FilesThatAreNoSoundFileAreLeftForTheParameterReader) {
    const std::string vowel = ReadWholeFile(std::string(LARKSPUR_EXAMPLES) + "/vowel_a.kpf");
    // A real parameter file, text that starts with digits and a tab, bytes without any structure,
    // and no bytes at all: each must be declined without an exception.
    const std::vector<Bytes> files = {
        Bytes(vowel.begin(), vowel.end()),
        Bytes{'2', '0', '0', '\t', '1', '1', '0', '2', '5'},
        Bytes(300, 'x'),
        Bytes{},
        // A RIFF file of another form without a "data" chunk is no WAVE file either.
        RiffFile({Chunk("LIST", {1, 2})}, "RIFF", "AVI "),
    };
    for (const Bytes& file : files) {
        CLarkspurDoc doc;
        SilentInteraction ui;
        doc.SetUserInteraction(&ui);
        // False is what lets opening go on to the parameter reader; an exception would end it
        // before that.
        EXPECT_FALSE(ReadRecording(doc, file));
        EXPECT_FALSE(doc.audioLoaded);
        EXPECT_FALSE(doc.modified);
        // 20 columns is what a document has before anything is read into it, so this shows that
        // the declined read did not resize the tables.
        EXPECT_EQ(doc.currentChannel.columnCount, 20);
        EXPECT_TRUE(ui.notices.empty());
        // The description must agree with the read, or a file could be announced as a recording
        // and then not open as one.
        EXPECT_FALSE(DescribeRecording(file).has_value());
    }
}

TEST(ReadRecordingTest, EveryExampleParameterFileStillOpensAsAParameterFile) {
    for (const auto& entry : std::filesystem::directory_iterator(LARKSPUR_EXAMPLES)) {
        if (entry.path().extension() != ".kpf") continue;
        SCOPED_TRACE(entry.path().string());
        CLarkspurDoc doc;
        // This outcome needs both halves of opening: the recording readers decline the file and
        // the parameter reader then accepts it.
        EXPECT_EQ(OpenDocumentFile(doc, entry.path().string()), OpenOutcome::ParameterFile);
    }
}

// --- Sound files that cannot be read --------------------------------------------------------

// A 24-bit mono FLAC file of the known signal made by sox.
Bytes SoxFlac(const test::TempFolder& folder) {
    // "remix 1" keeps the 440 Hz channel alone, and the .flac extension tells sox which format to
    // write. The bytes are returned by value, so they do not depend on the folder afterwards. They
    // hold 12000 samples at 48000 Hz.
    return test::ReadFileBytes(
        test::MakeWithSox(folder, test::WriteKnownSignal(folder), "s24.flac", "-b 24", "remix 1"));
}

// Sets the 36-bit sample count of a FLAC file's STREAMINFO block.
void SetFlacSampleCount(Bytes& flac, std::uint64_t count) {
    // "fLaC", the block header (4 bytes), then 10 bytes before the field that holds the rate,
    // channels, bits and count in its 64 bits.
    constexpr std::size_t kAt = 4 + 4 + 10;
    std::uint64_t field = 0;
    // FLAC stores its fields big-endian, so the first byte read ends up in the highest 8 bits.
    // From the top the 64 bits are 20 for the rate, 3 for the channels, 5 for the sample width and
    // 36 for the count.
    for (std::size_t i = 0; i < 8; ++i) field = (field << 8) | flac[kAt + i];
    // Clears the low 36 bits and puts the new count there, leaving rate, channels and width alone.
    // The count must be below 2 to the power of 36, or it would spill into the sample width.
    field = (field & ~((std::uint64_t{1} << 36) - 1)) | count;
    // Writes the field back from its last byte: i = 0 puts the lowest 8 bits at offset 25 and i =
    // 7 the highest at offset 18.
    for (std::size_t i = 0; i < 8; ++i)
        flac[kAt + 7 - i] = static_cast<std::uint8_t>(field >> (8 * i));
}

// Reading fails with a SoundFileError whose text begins with `start` and contains `reason`;
// the document is left as it was.
void ExpectRefused(const Bytes& file, const std::string& start, const std::string& reason) {
    CLarkspurDoc doc;
    // Only a SoundFileError is caught. Any other exception type, a plain WaveFileError included,
    // leaves this function and fails the test.
    try {
        ReadRecording(doc, file);
        ADD_FAILURE() << "read without an error";
    } catch (const SoundFileError& e) {
        const std::string text = e.what();
        // Searching backwards from position 0 can match only at the very beginning, so this is a
        // test for a prefix.
        EXPECT_EQ(text.rfind(start, 0), 0u) << text;
        EXPECT_NE(text.find(reason), std::string::npos) << text;
        // An empty `reason` is found in every text, so for callers that pass one this is the check
        // that something follows the opening words.
        EXPECT_GT(text.size(), start.size() + 2) << "no reason given: " << text;
    }
    EXPECT_FALSE(doc.audioLoaded);
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(doc.recordingChannel.sampleCount, 0.0);
}

TEST(SoundFileErrorTest, ATruncatedFlacFileSaysWhatItIsAndWhy) {
    test::TempFolder folder;
    const Bytes flac = SoxFlac(folder);
    // Keeps the cuts below meaningful: 1000 bytes is then a real truncation, and half the file is
    // at least 1500 bytes, so no two cuts coincide.
    ASSERT_GT(flac.size(), 3000u);
    // All three cuts leave the STREAMINFO block at the front whole, which is why the error can
    // still name the width, channels and rate. Losing just the last 10 bytes must be an error too,
    // not a slightly shorter recording.
    for (std::size_t keep : {std::size_t{1000}, flac.size() / 2, flac.size() - 10}) {
        SCOPED_TRACE(keep);
        const Bytes cut(flac.begin(), flac.begin() + static_cast<std::ptrdiff_t>(keep));
        ExpectRefused(cut, "cannot read this FLAC file (24-bit FLAC, 1 channel, 48000 Hz): ", "");
    }
}

TEST(SoundFileErrorTest, HeadersThatLieAreRefusedWithTheirReason) {
    test::TempFolder folder;
    Bytes longer = SoxFlac(folder);
    // The audio frames are untouched and still hold 12000 samples; only the header now announces
    // eight times as many.
    SetFlacSampleCount(longer, 96000);
    ExpectRefused(longer, "cannot read this FLAC file (24-bit FLAC, 1 channel, 48000 Hz): ",
                  "it ends after 12000 of the 96000 samples its header announces");

    // At 24 bits the file goes to the library path. Its format is still described in full before
    // the reason, although the rate is far outside the range.
    ExpectRefused(RiffFile({Chunk("fmt ", FormatPayload(1, 1, 10000000, 24)),
                            Chunk("data", Samples24({1, 2, 3}))}),
                  "cannot read this WAVE file (24-bit PCM, 1 channel, 10000000 Hz): ",
                  "its sample rate of 10000000 Hz is outside 100 Hz to 768 kHz");

    // Float samples of 24 bits do not exist: the library's own words, after what the "fmt "
    // chunk says.
    ExpectRefused(RiffFile({Chunk("fmt ", FormatPayload(3, 1, 48000, 24)),
                            Chunk("data", Samples24({1, 2, 3}))}),
                  "cannot read this WAVE file (format tag 3, 24 bits per sample, 1 channel, "
                  "48000 Hz): ",
                  "");
    ExpectRefused(RiffFile({Chunk("fmt ", FormatPayload(1, 0, 48000, 24)),
                            Chunk("data", Samples24({1, 2, 3}))}),
                  "cannot read this WAVE file (format tag 1, 24 bits per sample, 0 channels, ", "");

    // Only the four-byte signature is genuine, the rest is filler. Nothing is known beyond the
    // container, so the expected text has no format in parentheses.
    Bytes ogg = {'O', 'g', 'g', 'S'};
    ogg.resize(200, 0x5A);
    ExpectRefused(ogg, "cannot read this Ogg file: ", "");
}

TEST(SoundFileErrorTest, ARecordingLongerThanTheLimitIsRefused) {
    test::TempFolder folder;
    try {
        // The limit is one sample below the 12000 that the file holds, the closest case that must
        // fail.
        DecodeSoundFile(SoxFlac(folder), 11999);
        ADD_FAILURE() << "decoded beyond the limit";
    } catch (const SoundFileError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "it holds 12000 samples per channel, more than the 11999 a recording may "
                      "have"),
                  std::string::npos)
            << e.what();
    }
    // A recording of exactly the limit is accepted, so the bound is inclusive.
    EXPECT_TRUE(DecodeSoundFile(SoxFlac(folder), 12000).has_value());
}

TEST(SoundFileErrorTest, OpeningABrokenSoundFileNeverReachesTheParameterFileCheck) {
    test::TempFolder folder;
    Bytes flac = SoxFlac(folder);
    // Half the file keeps the FLAC signature, so it is still recognised as a sound file and fails
    // while being read.
    flac.resize(flac.size() / 2);
    const std::string path = folder.Write("broken.flac", flac);
    CLarkspurDoc doc;
    SilentInteraction ui;
    doc.SetUserInteraction(&ui);
    // The error must come out of opening itself. If it were swallowed, the bytes would go on to
    // the parameter reader, which would complain about the wrong kind of file.
    EXPECT_THROW(OpenDocumentFile(doc, path), SoundFileError);
    EXPECT_TRUE(ui.messages.empty());
    // Neither text nor path may be kept, or the document would appear to belong to a file that was
    // never opened.
    EXPECT_TRUE(doc.fileText.empty());
    EXPECT_TRUE(doc.pathName.empty());
}

TEST(SoundFileErrorTest, OpeningAFlacFileMakesARecordingDocument) {
    test::TempFolder folder;
    const std::string path = folder.Write("take.flac", SoxFlac(folder));
    CLarkspurDoc doc;
    ASSERT_EQ(OpenDocumentFile(doc, path), OpenOutcome::Recording);
    // The title is the file's name without its folder.
    EXPECT_EQ(doc.title, "take.flac");
    EXPECT_EQ(doc.recordingChannel.sampleRate, 48000.0);
    // 12000 samples at 48000 Hz last 250 ms, which makes 25 columns of 10 ms.
    EXPECT_EQ(doc.currentChannel.columnCount, 25);
}

}  // namespace
}  // namespace larkspur
