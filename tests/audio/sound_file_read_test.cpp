// Recordings in formats beyond the built-in WAVE reader, made with sox from a known signal:
// read back, their first channel matches the 16-bit conversion of the signal within one step,
// at the file's own rate, and the file is described as what it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "audio/recording_reader.h"
#include "document/larkspur_doc.h"
#include "sox_files.h"
#include "wave_bytes.h"

namespace larkspur {
namespace {

using test::KnownSignal;

// sampleCount is a double, so the cast drops any fraction; the cap by SampleCapacity() keeps the
// copied range inside the buffer when the count claims more than is held.
std::vector<std::int16_t> Recording(const CLarkspurDoc& doc) {
    const auto count = static_cast<std::size_t>(doc.recordingChannel.sampleCount);
    const std::int16_t* samples = doc.recordingChannel.samples.data();
    return {samples, samples + std::min(count, doc.recordingChannel.samples.SampleCapacity())};
}

// Compares just the common prefix, so a caller has to check the lengths itself. The 16-bit
// operands are promoted to int before the subtraction, so even 32767 - (-32768) = 65535 does not
// overflow.
int LargestDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    int largest = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        largest = std::max(largest, std::abs(a[i] - b[i]));
    }
    return largest;
}

// One conversion and the description expected from it. The extension of `file` tells sox which
// container to write, and `name` becomes the test's suffix, so it has to be unique and made of
// letters, digits or underscores.
struct SoxCase {
    const char* name;
    const char* file;
    const char* output;   // sox output options
    const char* effects;  // sox channel mapping
    int channels;
    const char* container;
    const char* encoding;
    int bits;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of SoxCase;
// without it a failing case would be printed as the struct's raw bytes.
void PrintTo(const SoxCase& c, std::ostream* out) {
    *out << c.file;
}

class SoxFileTest : public ::testing::TestWithParam<SoxCase> {};

TEST_P(SoxFileTest, FirstChannelMatchesTheKnownSignalWithinOneStep) {
    const SoxCase& c = GetParam();
    test::TempFolder folder;
    const std::string path =
        test::MakeWithSox(folder, test::WriteKnownSignal(folder), c.file, c.output, c.effects);

    // The interaction is attached before the read, so that the notices raised while reading are
    // collected in it.
    CLarkspurDoc doc;
    SilentInteraction ui;
    doc.SetUserInteraction(&ui);
    ASSERT_TRUE(TryReadRecordingFile(doc, path));

    const std::vector<std::int16_t> expected = KnownSignal::FirstAsPcm16();
    const std::vector<std::int16_t> read = Recording(doc);
    // Must come before the comparison, which would overlook missing or surplus samples at the end.
    ASSERT_EQ(read.size(), expected.size());
    // One step allows for a reader that truncates where FirstAsPcm16 rounds: sample 1 is about
    // 0.03454 * 32768 = 1131.75, expected as 1132 but 1131 when truncated.
    EXPECT_LE(LargestDifference(read, expected), 1);
    EXPECT_EQ(doc.recordingChannel.sampleRate, 48000.0);
    EXPECT_EQ(doc.recordingChannel.sampleCount, 12000.0);
    EXPECT_EQ(doc.recordingChannel.fileLengthMs, 250.0);
    // The table is fitted to the recording: its rate, 25 columns of 10 ms.
    EXPECT_EQ(doc.currentChannel.sampleRate, 48000.0);
    EXPECT_EQ(doc.currentChannel.columnCount, 25);
    EXPECT_TRUE(doc.audioLoaded);
    EXPECT_TRUE(doc.modified);

    // The size is asserted before notices[0] is touched; a mono file must raise no notice at all.
    if (c.channels > 1) {
        ASSERT_EQ(ui.notices.size(), 1u);
        EXPECT_EQ(ui.notices[0], "The recording has " + std::to_string(c.channels) +
                                     " channels; only the first one is used.");
    } else {
        EXPECT_TRUE(ui.notices.empty());
    }
    EXPECT_TRUE(ui.messages.empty());

    // The description is made from the file's bytes alone, independently of the document filled
    // above.
    const auto format = DescribeRecording(test::ReadFileBytes(path));
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->container, c.container);
    EXPECT_EQ(format->encoding, c.encoding);
    EXPECT_EQ(format->bits, c.bits);
    EXPECT_EQ(format->channels, c.channels);
    EXPECT_EQ(format->sampleRate, 48000);
    EXPECT_EQ(format->frames, 12000);
}

// The raw input has two channels: "remix 1" keeps the 440 Hz tone as mono, empty effects keep
// both, and "remix 1 2 2 2 2 2 2 2" puts seven copies of the second tone behind the first.
INSTANTIATE_TEST_SUITE_P(
    Formats, SoxFileTest,
    ::testing::Values(
        SoxCase{"Wave24", "s24.wav", "-b 24", "remix 1", 1, "WAVE (extensible)", "PCM", 24},
        SoxCase{"Wave32", "s32.wav", "-e signed-integer -b 32", "remix 1", 1, "WAVE (extensible)",
                "PCM", 32},
        SoxCase{"WaveFloat", "f32.wav", "-e floating-point -b 32", "remix 1", 1, "WAVE", "float",
                32},
        SoxCase{"WaveDouble", "f64.wav", "-e floating-point -b 64", "remix 1", 1, "WAVE", "float",
                64},
        SoxCase{"EightChannelExtensible", "multi.wav", "-b 24", "remix 1 2 2 2 2 2 2 2", 8,
                "WAVE (extensible)", "PCM", 24},
        SoxCase{"StereoSixteenBitWave", "stereo16.wav", "-b 16", "", 2, "WAVE", "PCM", 16},
        SoxCase{"Flac16", "s16.flac", "-b 16", "remix 1", 1, "FLAC", "FLAC", 16},
        SoxCase{"StereoFlac24", "s24.flac", "-b 24", "", 2, "FLAC", "FLAC", 24},
        SoxCase{"Aiff16", "s16.aiff", "-b 16", "remix 1", 1, "AIFF", "PCM", 16},
        SoxCase{"Aifc24", "s24.aifc", "-b 24", "remix 1", 1, "AIFC", "PCM", 24},
        SoxCase{"Caf24", "s24.caf", "-b 24", "remix 1", 1, "CAF", "PCM", 24},
        SoxCase{"Wave64", "s24.w64", "-b 24", "remix 1", 1, "Wave64", "PCM", 24}),
    [](const auto& info) { return std::string(info.param.name); });

// The frequency of a sine from its rising zero crossings (interpolated between samples).
double RisingCrossingFrequency(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to,
                               double rate) {
    std::vector<double> crossings;
    // Writing i + 1 < to keeps s[i + 1] inside the range and avoids the unsigned wrap that to - 1
    // would give for an empty one.
    for (std::size_t i = from; i + 1 < to; ++i) {
        // Strict on the left and inclusive on the right, so a sample of exactly zero counts once:
        // in -5, 0, 5 just the first pair is a crossing. It also makes the divisor below positive.
        // For -300 followed by 100 the crossing lies at i + 300/400 = i + 0.75.
        if (s[i] < 0 && s[i + 1] >= 0) {
            crossings.push_back(static_cast<double>(i) +
                                static_cast<double>(-s[i]) / (s[i + 1] - s[i]));
        }
    }
    if (crossings.size() < 2) return 0;
    // n crossings enclose n - 1 periods. At 440 Hz and 48000 Hz a period is about 109.09 samples,
    // so averaging over the 8000 samples used below smooths out the error of single crossings.
    const double period = (crossings.back() - crossings.front()) / (crossings.size() - 1);
    return rate / period;
}

// Covers [from, to) and needs to > from, since the length is the divisor. The sum is a double
// because the squares of a few full-scale samples already exceed an int.
double Rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// A lossy codec does not return the samples themselves, so pitch and level are checked instead of
// the difference per sample.
TEST(LossySoundFileTest, OggVorbisKeepsTheFirstChannelsFrequencyAndLevel) {
    test::TempFolder folder;
    const std::string path =
        test::MakeWithSox(folder, test::WriteKnownSignal(folder), "tones.ogg", "", "");
    CLarkspurDoc doc;
    SilentInteraction ui;
    doc.SetUserInteraction(&ui);
    ASSERT_TRUE(TryReadRecordingFile(doc, path));
    EXPECT_EQ(doc.recordingChannel.sampleRate, 48000.0);
    EXPECT_EQ(doc.recordingChannel.sampleCount, 12000.0);
    ASSERT_EQ(ui.notices.size(), 1u);

    const std::vector<std::int16_t> read = Recording(doc);
    ASSERT_EQ(read.size(), 12000u);
    // The middle of the signal, away from the codec's start and end.
    EXPECT_NEAR(RisingCrossingFrequency(read, 2000, 10000, 48000), 440.0, 1.0);
    // A sine's RMS is its peak divided by the square root of 2, here about 13902. The 0.5 dB
    // tolerance is a factor of about 1.06, while the second channel, at half the amplitude, would
    // be 6 dB too low.
    const double expectedRms = 0.6 / std::sqrt(2.0) * 32768;
    EXPECT_NEAR(20 * std::log10(Rms(read, 2000, 10000) / expectedRms), 0.0, 0.5);

    const auto format = DescribeRecording(test::ReadFileBytes(path));
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->container, "Ogg");
    EXPECT_EQ(format->encoding, "Vorbis");
    // Vorbis has no fixed sample width, which is reported as 0 bits.
    EXPECT_EQ(format->bits, 0);
}

}  // namespace
}  // namespace larkspur
