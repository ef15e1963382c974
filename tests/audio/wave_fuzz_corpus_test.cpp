// Replays the WAVE reader's fuzzing corpus, including any failing inputs the fuzzer kept there,
// and checks what a read leaves in the document.

#include <gtest/gtest.h>

#include <filesystem>

#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "wave_bytes.h"

namespace larkspur {
namespace {

TEST(WaveFuzzCorpusTest, EveryInputIsReadOrDeclinedConsistently) {
    const std::filesystem::path corpus =
        std::filesystem::path(LARKSPUR_TEST_DATA) / "fuzz" / "fuzz_wave_reader";
    int inputs = 0;
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        ++inputs;
        SCOPED_TRACE(entry.path().filename().string());
        const test::Bytes bytes = test::ReadFileBytes(entry.path().string());
        CLarkspurDoc doc;
        bool accepted = false;
        try {
            accepted = ReadAudioFile(doc, bytes);
        } catch (const WaveFileError&) {
            EXPECT_EQ(doc.audioLoaded, 0);
            continue;
        }
        if (!accepted) {
            EXPECT_EQ(doc.audioLoaded, 0);
            EXPECT_FALSE(doc.modified);
            continue;
        }
        ++read;
        EXPECT_TRUE(CWave::ReadWaveHeader(bytes).has_value());
        const CChannels& rec = doc.recordingChannel;
        EXPECT_EQ(rec.samples.SampleCapacity(), static_cast<std::size_t>(rec.sampleCount));
        EXPECT_LE(rec.sampleCount, static_cast<double>(bytes.size()));
        const CChannels& cur = doc.currentChannel;
        EXPECT_EQ(cur.columnCount * 10.0, cur.fileLengthMs);
        EXPECT_LE(cur.fileLengthMs, rec.fileLengthMs);
        EXPECT_EQ(doc.audioLoaded, 1);
    }
    EXPECT_GE(inputs, 10);
    EXPECT_GE(read, 5);
}

TEST(WaveFuzzCorpusTest, OneSamplePerSecondGivesALongTableFromFewBytes) {
    // 4 GiB of claimed data limited to the file's 48 bytes, at 1 Hz: 48 s of table
    // holding 4 real samples.
    const test::Bytes bytes = test::ReadFileBytes(
        std::string(LARKSPUR_TEST_DATA) + "/fuzz/fuzz_wave_reader/edge_rate_one_huge_data.wav");
    ASSERT_EQ(bytes.size(), 48u);
    CLarkspurDoc doc;
    ASSERT_TRUE(ReadAudioFile(doc, bytes));
    EXPECT_EQ(doc.recordingChannel.sampleCount, 48.0);
    EXPECT_EQ(doc.currentChannel.fileLengthMs, 48000.0);
    EXPECT_EQ(doc.currentChannel.columnCount, 4800);
    EXPECT_EQ(doc.recordingChannel.samples.data()[1], 256);
    EXPECT_EQ(doc.recordingChannel.samples.data()[47], 0);
}

}  // namespace
}  // namespace larkspur
