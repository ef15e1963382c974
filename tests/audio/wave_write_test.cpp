#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "wave_bytes.h"

namespace larkspur {
namespace {

using test::Bytes;

// Resize counts bytes while data() is indexed in 16-bit samples, hence the factor of two. It has
// to come before the copy, which writes through the raw pointer and cannot grow the buffer.
void FillChannel(CChannels& channel, const std::vector<std::int16_t>& samples, double rate) {
    channel.samples.Resize(samples.size() * 2);
    std::copy(samples.begin(), samples.end(), channel.samples.data());
    channel.sampleRate = rate;
    channel.sampleCount = static_cast<double>(samples.size());
}

TEST(WriteWaveTest, WritesTheFortyFourByteHeaderAndTheSamples) {
    test::TempFolder folder;
    CLarkspurDoc doc;
    // The values show byte order and sign: -2 must come out as FE FF and 0x1234 as 34 12. The
    // fraction in the rate must not round it up to 22051.
    FillChannel(doc.currentChannel, {1, -2, 0x1234}, 22050.9);
    const std::string path = folder.File("out.wav");
    SaveAsAudio(doc, path);

    // clang-format off
    const Bytes expected{
        'R', 'I', 'F', 'F', 42, 0, 0, 0,       // 36 + 6 data bytes
        'W', 'A', 'V', 'E',
        'f', 'm', 't', ' ', 16, 0, 0, 0,
        1, 0, 1, 0,                            // PCM, mono
        0x22, 0x56, 0, 0,                      // 22050 Hz, truncated
        0x44, 0xAC, 0, 0,                      // 44100 bytes per second
        2, 0, 16, 0,                           // block align, bits
        'd', 'a', 't', 'a', 6, 0, 0, 0,
        1, 0, 0xFE, 0xFF, 0x34, 0x12};
    // clang-format on
    EXPECT_EQ(test::ReadFileBytes(path), expected);
}

// The file is written from the channel's samples as they lie in memory: it holds the bytes
// WaveFileBytes builds, low byte first, for the extreme and sign-changing values too.
TEST(WriteWaveTest, TheFileHoldsTheBytesWaveFileBytesMakes) {
    test::TempFolder folder;
    CChannels channel;
    FillChannel(channel, {-32768, 32767, -1, 0, 1, 0x1234, -256, 255, 256}, 11025);
    const std::string path = folder.File("out.wav");
    WriteWave(channel, path);
    const std::vector<std::uint8_t> bytes = WaveFileBytes(channel);
    const std::string file = ReadWholeFile(path);
    ASSERT_EQ(file.size(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.begin(), [](std::uint8_t b, char c) {
        return b == static_cast<std::uint8_t>(c);
    }));
    const Bytes data(bytes.begin() + 44, bytes.end());
    EXPECT_EQ(data, (Bytes{0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF, 0, 0, 1, 0, 0x34, 0x12, 0x00, 0xFF,
                           0xFF, 0x00, 0x00, 0x01}));
}

TEST(WriteWaveTest, FileIsFortyFourBytesPlusTwoPerSample) {
    test::TempFolder folder;
    CChannels channel;
    FillChannel(channel, std::vector<std::int16_t>(2205, 7), 11025);
    channel.sampleCount = 2204.7;  // a count that is not whole is truncated
    const std::string path = folder.File("out.wav");
    WriteWave(channel, path);
    // 44 + 4408 = 4452 bytes, so the 2205th sample stays out although the buffer holds it.
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 2 * 2204);
}

TEST(WriteWaveTest, WritesOnlyTheSamplesTheBufferHolds) {
    // After a recording was opened the current channel's count is the recording's while its
    // buffer still holds the 5 samples of a new channel.
    test::TempFolder folder;
    // The rate keeps the channel's default, which the writer has to accept for this test to get a
    // file.
    CChannels channel;
    channel.samples.samples() = {};
    channel.samples.Resize(10);
    // Index 4 is the last of the five samples, so it lands at byte 44 + 2 * 4 = 52. As 16 bits, -5
    // is 0xFFFB, stored as FB FF.
    channel.samples.data()[4] = -5;
    channel.sampleCount = 88200;
    const std::string path = folder.File("out.wav");
    WriteWave(channel, path);

    const Bytes bytes = test::ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 44u + 10);
    // Three of the four size bytes are enough to compare a value as small as 46.
    EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16, 36 + 10);
    EXPECT_EQ(bytes[40] | bytes[41] << 8 | bytes[42] << 16, 10);
    EXPECT_EQ(bytes[52], 0xFB);
    EXPECT_EQ(bytes[53], 0xFF);

    CLarkspurDoc reread;
    ASSERT_TRUE(TryReadWaveFile(reread, path));
    EXPECT_EQ(reread.recordingChannel.sampleCount, 5.0);
}

TEST(WriteWaveTest, RoundTripKeepsSamplesAndRate) {
    test::TempFolder folder;
    std::vector<std::int16_t> samples;
    // The ramp starts at -32768 and ends at 999 * 65 - 32768 = 32167, so the largest 16-bit value
    // is appended separately. That makes 1001 samples.
    for (int i = 0; i < 1000; ++i) samples.push_back(static_cast<std::int16_t>(i * 65 - 32768));
    samples.push_back(32767);
    CChannels channel;
    FillChannel(channel, samples, 11025);
    const std::string path = folder.File("round.wav");
    WriteWave(channel, path);

    CLarkspurDoc doc;
    ASSERT_TRUE(TryReadWaveFile(doc, path));
    const auto& got = doc.recordingChannel.samples.samples();
    EXPECT_EQ(std::vector<std::int16_t>(got.begin(), got.end()), samples);
    EXPECT_EQ(doc.recordingChannel.sampleRate, 11025.0);
    EXPECT_EQ(doc.recordingChannel.sampleCount, 1001.0);
}

TEST(WriteWaveTest, AnotherProgramReadsTheWrittenFile) {
    // The shell's lookup fails when soxi is absent, and the test is then skipped instead of
    // failing on that machine.
    if (std::system("command -v soxi > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed";
    test::TempFolder folder;
    std::vector<std::int16_t> samples;
    // Products above 32767 turn negative in the cast: i = 34 gives 33218, stored as -32318.
    for (int i = 0; i < 300; ++i) samples.push_back(static_cast<std::int16_t>((i * 977) % 65536));
    CChannels channel;
    FillChannel(channel, samples, 22050);
    const std::string wave = folder.File("synth.wav");
    const std::string raw = folder.File("synth.raw");
    const std::string info = folder.File("synth.txt");
    WriteWave(channel, wave);

    // The && chain makes a failure in any step show up in the exit status. The raw output has no
    // header, so it can be compared directly with the sample bytes.
    const std::string convert = "sox " + wave + " -t raw -e signed -b 16 -L " + raw +
                                " && soxi -r " + wave + " > " + info + " && soxi -c " + wave +
                                " >> " + info;
    ASSERT_EQ(std::system(convert.c_str()), 0);
    EXPECT_EQ(test::ReadFileBytes(raw), test::Samples16(samples));
    const test::Bytes text = test::ReadFileBytes(info);
    EXPECT_EQ(std::string(text.begin(), text.end()), "22050\n1\n");
}

TEST(WriteWaveTest, RefusedWriteKeepsTheOldFile) {
    test::TempFolder folder;
    const std::string path = folder.Write("keep.wav", Bytes{'o', 'l', 'd'});
    CChannels channel;
    FillChannel(channel, {1, 2, 3}, 0);
    EXPECT_THROW(WriteWave(channel, path), WaveFileError);
    // NaN compares false with everything, so a plain test for a rate of zero or less would let it
    // through.
    channel.sampleRate = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(WriteWave(channel, path), WaveFileError);
    EXPECT_EQ(test::ReadFileBytes(path), (Bytes{'o', 'l', 'd'}));
    // Counts the folder's entries: a leftover partial or temporary file would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.File("")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(WriteWaveTest, UnwritableFolderRaisesFileOpenError) {
    CChannels channel;
    EXPECT_THROW(WriteWave(channel, "/nonexistent/folder/out.wav"), FileOpenError);
}

TEST(WaveSamplesToWriteTest, LimitsTheCountToTheBufferAndTheFileSizes) {
    EXPECT_EQ(WaveSamplesToWrite(12.9, 100), 12u);
    EXPECT_EQ(WaveSamplesToWrite(1e12, 100), 100u);
    EXPECT_EQ(WaveSamplesToWrite(-3, 100), 0u);
    EXPECT_EQ(WaveSamplesToWrite(std::numeric_limits<double>::quiet_NaN(), 100), 0u);
    // The largest count whose RIFF size 36 + 2n still fits 32 bits.
    const std::size_t largest = (0xFFFFFFFFu - 36) / 2;
    // largest is 2147483629, giving a RIFF size of 4294967294. One sample more would need
    // 4294967296, which no longer fits, and is refused rather than cut. Only sizes are passed, so
    // no such buffer is allocated.
    EXPECT_EQ(WaveSamplesToWrite(1e18, largest), largest);
    EXPECT_THROW(WaveSamplesToWrite(1e18, largest + 1), WaveFileError);
}

TEST(WriteWaveTest, RateTooHighForTheByteRateFieldIsRefused) {
    const std::vector<std::int16_t> samples{1};
    // The byte rate is twice the sample rate: 0x7FFFFFFF gives 0xFFFFFFFE, which fits, while
    // 0x80000000 gives 2^32.
    EXPECT_NO_THROW(CWave::WriteWave(samples, 0x7FFFFFFF));
    EXPECT_THROW(CWave::WriteWave(samples, 0x80000000u), WaveFileError);
    EXPECT_THROW(CWave::WriteWave(samples, 0), WaveFileError);
}

}  // namespace
}  // namespace larkspur
