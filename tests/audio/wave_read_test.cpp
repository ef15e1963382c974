#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>

#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "document/sample_utils.h"
#include "wave_bytes.h"

namespace larkspur {
namespace {

using test::AudioFixture;
using test::Bytes;
using test::Chunk;
using test::FormatPayload;
using test::RiffFile;
using test::Samples16;

// Copies the whole buffer whatever sampleCount says, so a comparison also catches surplus samples,
// and a fractional count has to be checked separately.
std::vector<std::int16_t> Recording(const CLarkspurDoc& doc) {
    const auto& s = doc.recordingChannel.samples.samples();
    return {s.begin(), s.end()};
}

// --- Real files made with sox ---------------------------------------------------------------

TEST(ReadAudioFileTest, EightBitPcmIsCentredAndScaled) {
    // The expected values are (byte - 128) * 256: byte 0 gives -32768, 128 gives 0, 200 gives 72 *
    // 256 = 18432 and 255 gives 32512. Full scale on the positive side is therefore 32512, not
    // 32767.
    CLarkspurDoc doc;
    ASSERT_TRUE(TryReadWaveFile(doc, AudioFixture("pcm8_mono.wav")));
    // Bytes 0, 1, 64, 127, 128, 129, 200, 255.
    EXPECT_EQ(Recording(doc),
              (std::vector<std::int16_t>{-32768, -32512, -16384, -256, 0, 256, 18432, 32512}));
    EXPECT_EQ(doc.recordingChannel.sampleRate, 8000.0);
    EXPECT_EQ(doc.recordingChannel.sampleCount, 8.0);
    EXPECT_DOUBLE_EQ(doc.recordingChannel.fileLengthMs, 1.0);
}

TEST(ReadAudioFileTest, SixteenBitRecordingFitsTheTableToWholeTenMilliseconds) {
    CLarkspurDoc doc;
    // Makes sure that the flag checked at the end was set by the read and not already by the
    // constructor.
    ASSERT_FALSE(doc.modified);
    ASSERT_TRUE(TryReadWaveFile(doc, AudioFixture("pcm16_mono_1234ms.wav")));

    const CChannels& rec = doc.recordingChannel;
    ASSERT_EQ(rec.samples.SampleCapacity(), 9876u);
    for (std::size_t i = 0; i < 9876; ++i) {
        // The fixture is a ramp in steps of 37 that wraps at 65536: sample 1771 is 65527 - 32768 =
        // 32759 and sample 1772 is 28 - 32768 = -32740. The subtraction is unsigned and wraps for
        // small values; the cast to 16 bits brings back the negative number.
        ASSERT_EQ(rec.samples.data()[i], static_cast<std::int16_t>((i * 37 % 65536) - 32768))
            << "sample " << i;
    }
    EXPECT_EQ(rec.sampleCount, 9876.0);
    EXPECT_EQ(rec.sampleRate, 8000.0);
    // 9876 samples at 8000 Hz last 1234.5 ms. The recording keeps that exact length, while the
    // table below is cut to 1230 ms, that is 123 columns of 10 ms.
    EXPECT_DOUBLE_EQ(rec.fileLengthMs, 1234.5);

    const CChannels& cur = doc.currentChannel;
    EXPECT_EQ(cur.sampleRate, 8000.0);
    EXPECT_EQ(cur.fileLengthMs, 1230.0);
    EXPECT_EQ(cur.intervalMs, 10);
    EXPECT_EQ(cur.columnCount, 123);
    EXPECT_EQ(cur.rowCount, 31);
    // The sample count is taken over unrounded, although the table's length is rounded down.
    EXPECT_EQ(cur.sampleCount, 9876.0);
    EXPECT_EQ(cur.samples.ByteSize(), 10u) << "the synthesis samples are not touched";

    EXPECT_TRUE(doc.audioLoaded);
    EXPECT_TRUE(doc.modified);
}

TEST(ReadAudioFileTest, StereoKeepsTheFirstChannelOnly) {
    CLarkspurDoc doc;
    ASSERT_TRUE(TryReadWaveFile(doc, AudioFixture("pcm16_stereo.wav")));
    // 200 data bytes of 4-byte frames; left = 100 i, right = -100 i - 1.
    EXPECT_EQ(doc.recordingChannel.sampleCount, 50.0);
    // The right channel differs from the left in every frame, so a mix-up shows at once: a reader
    // that kept both channels would begin 0, -1, 100, -101 instead of 0, 100, 200.
    std::vector<std::int16_t> left;
    for (int i = 0; i < 50; ++i) left.push_back(static_cast<std::int16_t>(i * 100));
    EXPECT_EQ(Recording(doc), left);
    EXPECT_EQ(doc.recordingChannel.sampleRate, 22050.0);
}

TEST(ReadAudioFileTest, MuLawMatchesAnIndependentDecoder) {
    // Every code 0..255 in order, in a file whose 18-byte format is followed by a "fact" chunk;
    // the reference is the same file decoded by sox, made (and made again, byte for byte) with
    // `sox mulaw_all_codes.wav -t raw -e signed-integer -b 16 -L mulaw_all_codes_decoded.s16`.
    CLarkspurDoc doc;
    ASSERT_TRUE(TryReadWaveFile(doc, AudioFixture("mulaw_all_codes.wav")));
    const Bytes reference = test::ReadFileBytes(AudioFixture("mulaw_all_codes_decoded.s16"));
    // 256 codes of two bytes each; asserted first because the loop indexes the reference up to
    // byte 511.
    ASSERT_EQ(reference.size(), 512u);
    const std::vector<std::int16_t> got = Recording(doc);
    ASSERT_EQ(got.size(), 256u);
    for (int code = 0; code < 256; ++code) {
        // The reference holds little-endian samples, so the low byte comes first. For code 0 the
        // bytes 0x84 and 0x82 combine to 0x8284, which as a signed 16-bit value is -32124.
        const auto expected =
            static_cast<std::int16_t>(reference[2 * code] | (reference[2 * code + 1] << 8));
        EXPECT_EQ(got[code], expected) << "code " << code;
    }
    // Fixed values that do not depend on the reference file. The sign and order of µ-law codes are
    // easy to invert: 255 is silence, 0 the negative peak and 128 the positive peak.
    EXPECT_EQ(got[255], 0);
    EXPECT_EQ(got[0], -32124);
    EXPECT_EQ(got[128], 32124);
}

// --- Chunk walking on files built byte by byte ----------------------------------------------

const Bytes kFourSamples = Samples16({100, -200, 300, -400});

// A complete file image with the samples that a read must give. `name` becomes the test's suffix,
// so it must be unique within the suite.
struct AcceptedCase {
    const char* name;
    Bytes file;
    std::vector<std::int16_t> expected;
};

class AcceptedFileTest : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedFileTest, ReadsTheSamples) {
    test::TempFolder folder;
    CLarkspurDoc doc;
    // The image goes through a real file, so that opening and loading are exercised along with the
    // chunk walk.
    ASSERT_TRUE(TryReadWaveFile(doc, folder.Write("in.wav", GetParam().file)));
    EXPECT_EQ(Recording(doc), GetParam().expected);
    // Holds because the cases of this suite all have whole sample counts; a fractional count has
    // its own test below.
    EXPECT_EQ(doc.recordingChannel.sampleCount, static_cast<double>(GetParam().expected.size()));
}

// A complete chunk of 24 bytes, 8 of header and 16 of payload: format tag 1, mono, 11025 Hz, 16
// bits. The file lengths worked out below rest on this size.
const Bytes kPcm16Format = Chunk("fmt ", FormatPayload(1, 1, 11025, 16));

INSTANTIATE_TEST_SUITE_P(
    Chunks, AcceptedFileTest,
    ::testing::Values(
        AcceptedCase{
            "OddSizedChunkBeforeDataHasNoPadByte",
            RiffFile({kPcm16Format, Chunk("LIST", {'a', 'b', 'c'}), Chunk("data", kFourSamples)}),
            {100, -200, 300, -400}},
        AcceptedCase{
            "OddSizedChunkBeforeFormat",
            RiffFile({Chunk("junk", {1, 2, 3, 4, 5}), kPcm16Format, Chunk("data", kFourSamples)}),
            {100, -200, 300, -400}},
        AcceptedCase{"ExtensibleSizedPcmFormatKeepsItsFirstFields",
                     RiffFile({Chunk("fmt ", FormatPayload(1, 1, 11025, 16, 40)),
                               Chunk("data", kFourSamples)}),
                     {100, -200, 300, -400}},
        // 52-byte file; the data chunk claims 1000 bytes of which the
        // file holds the first 8: its 4 samples are read, nothing is
        // made up for the rest.
        AcceptedCase{"TruncatedDataReadsTheSamplesTheFileHolds",
                     RiffFile({kPcm16Format, Chunk("data", kFourSamples, 1000)}),
                     {100, -200, 300, -400}},
        // Also where a zero byte would not be silence: 8-bit PCM and
        // µ-law.
        AcceptedCase{
            "TruncatedEightBitDataReadsTheSamplesTheFileHolds",
            RiffFile({Chunk("fmt ", FormatPayload(1, 1, 8000, 8)), Chunk("data", {0, 255}, 4000)}),
            {-32768, 32512}},
        AcceptedCase{"TruncatedMuLawDataReadsTheSamplesTheFileHolds",
                     RiffFile({Chunk("fmt ", FormatPayload(7, 1, 8000, 8, 18)),
                               Chunk("data", {0x80}, 4000)}),
                     {32124}},
        AcceptedCase{
            "EmptyDataGivesAnEmptyRecording", RiffFile({kPcm16Format, Chunk("data", {})}), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Needs no expected samples, since the outcome is the same for each case: false is returned and
// the document is unchanged.
struct DeclinedCase {
    const char* name;
    Bytes file;
};

class DeclinedFileTest : public ::testing::TestWithParam<DeclinedCase> {};

TEST_P(DeclinedFileTest, LeavesTheDocumentUntouched) {
    test::TempFolder folder;
    CLarkspurDoc doc;
    // A marker in the initial buffer: a reader that swapped in a fresh buffer of the same size
    // would pass the size check but lose the 77.
    doc.recordingChannel.samples.samples()[0] = 77;
    ASSERT_FALSE(TryReadWaveFile(doc, folder.Write("in.wav", GetParam().file)));
    EXPECT_EQ(doc.recordingChannel.samples.ByteSize(), 10u);
    EXPECT_EQ(doc.recordingChannel.samples.data()[0], 77);
    // These are the values of a newly made document: 200 ms in columns of 10 ms give 20 columns.
    // If its defaults change, the numbers here have to follow.
    EXPECT_EQ(doc.recordingChannel.sampleRate, 11025.0);
    EXPECT_EQ(doc.recordingChannel.sampleCount, 0.0);
    EXPECT_EQ(doc.currentChannel.fileLengthMs, 200.0);
    EXPECT_EQ(doc.currentChannel.columnCount, 20);
    EXPECT_EQ(doc.currentChannel.sampleCount, 0.0);
    EXPECT_FALSE(doc.audioLoaded);
    EXPECT_FALSE(doc.modified);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DeclinedFileTest,
    ::
        testing::
            Values(
                DeclinedCase{"NeitherRiffNorWave",
                             RiffFile({kPcm16Format, Chunk("data", kFourSamples)}, "RIFX", "AVI ")},
                // Both tags must be in place: another form tag is another kind of file, and
                // RF64 (sizes in its "ds64" chunk) and big-endian RIFX are the sound-file
                // library's.
                DeclinedCase{"RiffWithAnotherFormTag",
                             RiffFile({kPcm16Format, Chunk("data", kFourSamples)}, "RIFF", "AVI ")},
                DeclinedCase{"BigEndianRifx",
                             RiffFile({kPcm16Format, Chunk("data", kFourSamples)}, "RIFX", "WAVE")},
                DeclinedCase{"Rf64", RiffFile({kPcm16Format, Chunk("data", kFourSamples)}, "RF64",
                                              "WAVE")},
                DeclinedCase{"DataBeforeFormat",
                             RiffFile({Chunk("data", kFourSamples), kPcm16Format})},
                DeclinedCase{"FormatShorterThanSixteenBytes",
                             RiffFile({Chunk("fmt ", FormatPayload(1, 1, 11025, 16, 14)),
                                       Chunk("data", kFourSamples)})},
                DeclinedCase{"FormatCutShortByTheEndOfFile",
                             RiffFile({Chunk("fmt ", FormatPayload(1, 1, 11025, 16, 10), 16)})},
                DeclinedCase{"ZeroChannels",
                             RiffFile({Chunk("fmt ", FormatPayload(1, 0, 11025, 16)),
                                       Chunk("data", kFourSamples)})},
                DeclinedCase{"ZeroRate", RiffFile({Chunk("fmt ", FormatPayload(1, 1, 0, 16)),
                                                   Chunk("data", kFourSamples)})},
                DeclinedCase{"FloatFormatTag",
                             RiffFile(
                                 {Chunk("fmt ", FormatPayload(3, 1, 11025, 32)),
                                  Chunk("data", kFourSamples)})},
                // Wider PCM is left to the sound-file library (ReadRecording), which reads its
                // samples at their own width.
                DeclinedCase{"TwentyFourBitPcm",
                             RiffFile({Chunk("fmt ", FormatPayload(1, 1, 11025, 24)),
                                       Chunk("data", kFourSamples)})},
                DeclinedCase{"TwelveBitPcm",
                             RiffFile({Chunk("fmt ", FormatPayload(1, 1, 11025, 12)),
                                       Chunk("data", kFourSamples)})},
                DeclinedCase{"ExtensibleFormatTag",
                             RiffFile({Chunk("fmt ", FormatPayload(65534, 1, 11025, 16, 40)),
                                       Chunk("data", kFourSamples)})},
                DeclinedCase{"NoDataChunk", RiffFile({kPcm16Format, Chunk("LIST", {1, 2})})},
                // The walk jumps past the end of the file over a chunk claiming nearly 4 GiB.
                DeclinedCase{"HugeChunkSizeEndsTheWalk",
                             RiffFile({kPcm16Format, Chunk("LIST", {1, 2}, 0xFFFFFFF8u),
                                       Chunk("data", kFourSamples)})},
                DeclinedCase{
                    "DataHeaderCutShort",
                    [] {
                        Bytes b = RiffFile({kPcm16Format});
                        test::AppendTag(b, "data");
                        b.push_back(4);
                        return b;
                    }()},
                DeclinedCase{"EmptyFile", Bytes{}},
                DeclinedCase{"ParameterText", Bytes{'2', '0', '0', '\t', '1', '1', '0', '2', '5'}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The header walk's results --------------------------------------------------------------

TEST(ReadWaveHeaderTest, ReportsTheFormatAndWhereTheSamplesStart) {
    const Bytes file =
        RiffFile({Chunk("LIST", {'x'}), Chunk("fmt ", FormatPayload(7, 2, 8000, 8, 18)),
                  Chunk("data", {1, 2, 3, 4, 5, 6})});
    const auto header = CWave::ReadWaveHeader(file);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->format.formatTag, 7);
    EXPECT_EQ(header->format.channels, 2);
    EXPECT_EQ(header->format.samplesPerSecond, 8000u);
    // Two channels of one byte make a block of 2 bytes, and 8000 blocks per second make 16000.
    EXPECT_EQ(header->format.averageBytesPerSecond, 16000u);
    EXPECT_EQ(header->format.blockAlign, 2);
    EXPECT_EQ(header->format.bitsPerSample, 8);
    EXPECT_EQ(header->dataByteCount, 6.0);
    // 12 + (8 + 1) + (8 + 18) + 8.
    EXPECT_EQ(header->dataOffset, 55u);
    // Checks the offset against the bytes themselves: the first payload byte is 1. The odd "LIST"
    // chunk in front would shift it if the walk assumed padding.
    EXPECT_EQ(file[header->dataOffset], 1);
}

TEST(ReadWaveHeaderTest, DataSizeIsLimitedByTheBytesAfterTheDataHeader) {
    const Bytes file = RiffFile({kPcm16Format, Chunk("data", {1, 2}, 0xFFFFFFFFu)});
    const auto header = CWave::ReadWaveHeader(file);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->dataByteCount, 2.0);
    EXPECT_EQ(header->dataOffset + 2, file.size());
}

TEST(ReadAudioFileTest, StereoMuLawAndEightBitCountFramesOfOneByteSamples) {
    // The same six bytes are read with two layouts. As stereo µ-law the frames start at 0xFF, 0x80
    // and 0xFE, which decode to 0, 32124 and 8.
    const Bytes data{0xFF, 0x00, 0x80, 0x7F, 0xFE, 0x01};
    CLarkspurDoc mulaw;
    ASSERT_TRUE(ReadAudioFile(
        mulaw, RiffFile({Chunk("fmt ", FormatPayload(7, 2, 8000, 8)), Chunk("data", data)})));
    EXPECT_EQ(Recording(mulaw), (std::vector<std::int16_t>{0, 32124, 8}));

    // With three channels the frames start at 0xFF and 0x7F, giving (255 - 128) * 256 = 32512 and
    // (127 - 128) * 256 = -256.
    CLarkspurDoc pcm8;
    ASSERT_TRUE(ReadAudioFile(
        pcm8, RiffFile({Chunk("fmt ", FormatPayload(1, 3, 8000, 8)), Chunk("data", data)})));
    EXPECT_EQ(Recording(pcm8), (std::vector<std::int16_t>{32512, -256}));
}

TEST(ReadAudioFileTest, AnOddDataSizeGivesAFractionalCountAndWholeSamples) {
    CLarkspurDoc doc;
    ASSERT_TRUE(ReadAudioFile(doc, RiffFile({kPcm16Format, Chunk("data", {1, 0, 2, 0, 3})})));
    // Five bytes at two per sample are 2.5 samples. The fraction stays in the count, while the odd
    // last byte yields no sample.
    EXPECT_EQ(doc.recordingChannel.sampleCount, 2.5);
    EXPECT_EQ(Recording(doc), (std::vector<std::int16_t>{1, 2}));
}

TEST(ReadAudioFileTest, TableRowCountFollowsTheShownParameters) {
    CLarkspurDoc doc;
    // A configuration that hides f1: 30 rows are shown, not the factory 31.
    doc.currentChannel.parameters[kF1].shown = false;
    // A value that is neither 30 nor 31, so the check below passes just when the read computes the
    // row count anew.
    doc.currentChannel.rowCount = 5;
    ASSERT_TRUE(TryReadWaveFile(doc, AudioFixture("pcm16_stereo.wav")));
    EXPECT_EQ(doc.currentChannel.rowCount, 30);
}

TEST(TryReadWaveFileTest, ALongFileIsReadWholeBlockByBlock) {
    // Far longer than one read of the file, behind an odd-sized chunk so no block starts on a
    // round offset; mono blocks are smaller than a read, stereo ones larger.
    constexpr std::uint32_t kFrames = 300007;
    for (std::uint16_t channels : {std::uint16_t{1}, std::uint16_t{2}}) {
        SCOPED_TRACE(channels);
        std::vector<std::int16_t> interleaved;
        std::vector<std::int16_t> first;
        for (std::uint32_t i = 0; i < kFrames; ++i) {
            first.push_back(static_cast<std::int16_t>(i * 7919u));
            for (std::uint32_t c = 0; c < channels; ++c) {
                interleaved.push_back(static_cast<std::int16_t>(i * 7919u + c * 1000u));
            }
        }
        test::TempFolder folder;
        const std::string path =
            folder.Write("long.wav", RiffFile({Chunk("LIST", {'a', 'b', 'c'}),
                                               Chunk("fmt ", FormatPayload(1, channels, 44100, 16)),
                                               Chunk("data", Samples16(interleaved))}));
        CLarkspurDoc doc;
        ASSERT_TRUE(TryReadWaveFile(doc, path));
        EXPECT_EQ(Recording(doc), first);
    }
}

// The most memory the process has held at once, in KiB.
long PeakKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(ReadAudioFileTest, FramesOfManyChannelsAreReadWithoutAHugeBuffer) {
    // Three frames of 65535 channels: the first channel counts up, the others are 0x5A5A.
    constexpr std::uint16_t kChannels = 65535;
    std::vector<std::int16_t> interleaved(3 * std::size_t{kChannels}, 0x5A5A);
    for (std::size_t frame = 0; frame < 3; ++frame) {
        interleaved[frame * kChannels] = static_cast<std::int16_t>(frame + 1);
    }
    const Bytes file = RiffFile({Chunk("fmt ", FormatPayload(1, kChannels, 8000, 16)),
                                 Chunk("data", Samples16(interleaved))});
    const long before = PeakKilobytes();
    CLarkspurDoc doc;
    ASSERT_TRUE(ReadAudioFile(doc, file));
    EXPECT_EQ(Recording(doc), (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_LT(PeakKilobytes() - before, 64 * 1024);
}

TEST(TryReadWaveFileTest, MissingFileRaisesFileOpenError) {
    // A file that cannot be opened is reported by an exception, unlike one with unsuitable
    // content, for which false is returned.
    CLarkspurDoc doc;
    EXPECT_THROW(TryReadWaveFile(doc, "/nonexistent/folder/x.wav"), FileOpenError);
}

}  // namespace
}  // namespace larkspur
