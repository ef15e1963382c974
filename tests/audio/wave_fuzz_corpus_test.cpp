// Replays the WAVE reader's fuzzing corpus, including any failing inputs the fuzzer kept there,
// and checks what a read leaves in the document.

#include <gtest/gtest.h>

#include <filesystem>

#include "audio/recording_reader.h"
#include "audio/wave_file.h"
#include "document/larkspur_doc.h"
#include "wave_bytes.h"

namespace larkspur {
namespace {

// Each input may end in three ways: a WaveFileError, a plain false or a completed read. Any other
// exception leaves the loop and fails the test.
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
            EXPECT_FALSE(doc.audioLoaded);
            continue;
        }
        if (!accepted) {
            EXPECT_FALSE(doc.audioLoaded);
            // Declining must not mark the document as changed, since nothing was put into it.
            EXPECT_FALSE(doc.modified);
            continue;
        }
        ++read;
        EXPECT_TRUE(CWave::ReadWaveHeader(bytes).has_value());
        const CChannels& rec = doc.recordingChannel;
        // The table is exactly as large as the count, so no unread samples lie behind the
        // recording.
        EXPECT_EQ(rec.samples.SampleCapacity(), static_cast<std::size_t>(rec.sampleCount));
        // A sample takes at least one byte, so the count can never exceed the file's size. A count
        // taken from an exaggerated size field would fail here.
        EXPECT_LE(rec.sampleCount, static_cast<double>(bytes.size()));
        const CChannels& cur = doc.currentChannel;
        // The analysis channel consists of whole 10 ms columns, so its length is a multiple of 10
        // ms.
        EXPECT_EQ(cur.columnCount * 10.0, cur.fileLengthMs);
        // A last stretch shorter than a column is left out, so this length may fall below the
        // recording's but never exceed it.
        EXPECT_LE(cur.fileLengthMs, rec.fileLengthMs);
        EXPECT_TRUE(doc.audioLoaded);
    }
    // Lower bounds only, so new inputs can be added freely, while a nearly empty folder, or a
    // reader that turns everything down, does not pass unnoticed.
    EXPECT_GE(inputs, 10);
    EXPECT_GE(read, 5);
}

TEST(WaveFuzzCorpusTest, OneSamplePerSecondIsRefusedRatherThanMadeALongTable) {
    // 4 GiB of claimed data in a 48-byte file, at 1 Hz: no table is made of 4 samples.
    const test::Bytes bytes = test::ReadFileBytes(
        std::string(LARKSPUR_TEST_DATA) + "/fuzz/fuzz_wave_reader/edge_rate_one_huge_data.wav");
    // Pins the seed: the case rests on a tiny file with a huge size field, so a replaced file
    // should stop the test here.
    ASSERT_EQ(bytes.size(), 48u);
    CLarkspurDoc doc;
    try {
        ReadAudioFile(doc, bytes);
        ADD_FAILURE() << "read at 1 Hz";
    } catch (const WaveFileError& e) {
        EXPECT_NE(std::string(e.what()).find("unsupported sample rate 1 Hz"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(doc.audioLoaded);
    // Still the 20 columns of a document that nothing was read into.
    EXPECT_EQ(doc.currentChannel.columnCount, 20);
}

TEST(WaveFuzzCorpusTest, EveryInputIsReadAsARecordingDeclinedOrRefusedConsistently) {
    const std::filesystem::path corpus =
        std::filesystem::path(LARKSPUR_TEST_DATA) / "fuzz" / "fuzz_wave_reader";
    int byLibrary = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().filename().string());
        const test::Bytes bytes = test::ReadFileBytes(entry.path().string());
        // The built-in reader runs alone first, on its own document, to give the result that the
        // combined read is compared with.
        CLarkspurDoc builtIn;
        bool builtInRead = false;
        try {
            // A refusal leaves builtInRead false, the same as a decline: in both cases the file
            // may still be read, declined or refused by the full path below.
            builtInRead = ReadAudioFile(builtIn, bytes);
        } catch (const WaveFileError&) {
        }
        CLarkspurDoc doc;
        bool read = false;
        try {
            read = ReadRecording(doc, bytes);
        } catch (const WaveFileError&) {
            // The full path may not refuse a file that the built-in reader has read.
            EXPECT_FALSE(builtInRead);
            EXPECT_FALSE(doc.audioLoaded);
            EXPECT_FALSE(doc.modified);
            continue;
        }
        if (builtInRead) {
            // Files the built-in reader takes are read by it, sample for sample.
            ASSERT_TRUE(read);
            EXPECT_EQ(doc.recordingChannel.samples.samples(),
                      builtIn.recordingChannel.samples.samples());
            EXPECT_EQ(doc.recordingChannel.sampleCount, builtIn.recordingChannel.sampleCount);
            continue;
        }
        // The seeds named "sound*" are sound files of the library's formats.
        const bool soundSeed = entry.path().filename().string().rfind("sound", 0) == 0;
        if (!read) {
            // Seeds in the library's formats have to be recognised; declining one would send it on
            // as if it were no sound file.
            EXPECT_FALSE(soundSeed);
            EXPECT_FALSE(doc.audioLoaded);
            EXPECT_FALSE(doc.modified);
            continue;
        }
        // Counts only files that ReadRecording takes and the built-in reader does not.
        ++byLibrary;
        const CChannels& rec = doc.recordingChannel;
        EXPECT_EQ(rec.samples.SampleCapacity(), static_cast<std::size_t>(rec.sampleCount));
        // Only the seeds are known to hold audio. Other inputs may decode to no samples at all and
        // are still valid reads.
        if (soundSeed) {
            EXPECT_GT(rec.sampleCount, 0.0);
        }
        EXPECT_EQ(doc.currentChannel.sampleRate, rec.sampleRate);
        // Whatever can be read must also be describable, so the two functions agree on what a
        // recording is.
        EXPECT_TRUE(DescribeRecording(bytes).has_value());
    }
    // The seeds of the library's formats: 24-bit, float and 8-channel WAVE, FLAC, AIFF, AIFC,
    // Ogg and CAF.
    EXPECT_GE(byLibrary, 8);
}

}  // namespace
}  // namespace larkspur
