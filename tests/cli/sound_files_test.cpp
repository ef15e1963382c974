// The batch tool on recordings in the sound-file library's formats: info describes them as
// they are, a file of several channels is noted on stderr, analyze and trace read them like
// the same samples in a 16-bit WAVE file, and a broken file says what it is.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli_runner.h"
#include "document/whole_file.h"

namespace larkspur::testing {
namespace {

const std::string kVowel = std::string(LARKSPUR_EXAMPLES) + "/vowel_a.kpf";

// The value of a "key: value" line of info's output; empty when there is no such line.
std::string InfoValue(const std::string& info, const std::string& key) {
    const std::string text = "\n" + info;
    const std::size_t at = text.find("\n" + key + ": ");
    if (at == std::string::npos) return {};
    const std::size_t start = at + key.size() + 3;
    return text.substr(start, text.find('\n', start) - start);
}

// Converts `in` with sox (no dither) using the output options; fails the test if sox does.
std::string Sox(const std::string& in, const std::string& output, const std::string& out,
                const std::string& effects = "") {
    const std::string command =
        "sox -D '" + in + "' " + output + " '" + out + "' " + effects + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
}

// The synthesized vowel as a 16-bit WAVE file (the built-in reader's format).
std::string VowelWave(const TempFolder& dir) {
    const std::string path = dir.File("vowel.wav");
    EXPECT_EQ(RunCli({"synth", kVowel, "-o", path}).exitCode, 0);
    return path;
}

struct InfoCase {
    const char* file;
    const char* output;
    const char* format;
    const char* container;
    const char* encoding;
    const char* bits;
};

TEST(CliSoundFiles, InfoNamesTheRealContainerEncodingAndBitDepth) {
    TempFolder dir;
    const std::string wave = VowelWave(dir);
    const InfoCase cases[] = {
        {"vowel24.wav", "-b 24 -r 48000", "wav", "WAVE (extensible)", "PCM", "24"},
        {"vowelf.wav", "-e floating-point -b 32 -r 48000", "wav", "WAVE", "float", "32"},
        {"vowel.flac", "-b 24 -r 48000", "flac", "FLAC", "FLAC", "24"},
        {"vowel.aiff", "-b 16 -r 48000", "aiff", "AIFF", "PCM", "16"},
        {"vowel.ogg", "-r 48000", "ogg", "Ogg", "Vorbis", "none"},
        {"vowelu.wav", "-e mu-law -r 48000", "wav", "WAVE", "mu-law", "8"},
    };
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.file);
        const CliResult info = RunCli({"info", Sox(wave, c.output, dir.File(c.file), "rate")});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        EXPECT_EQ(InfoValue(info.out, "format"), c.format);
        EXPECT_EQ(InfoValue(info.out, "container"), c.container);
        EXPECT_EQ(InfoValue(info.out, "encoding"), c.encoding);
        EXPECT_EQ(InfoValue(info.out, "bits"), c.bits);
        EXPECT_EQ(InfoValue(info.out, "sample_rate"), "48000");
        EXPECT_EQ(InfoValue(info.out, "channels"), "1");
        EXPECT_TRUE(info.err.empty()) << info.err;
    }
    const CliResult plain = RunCli({"info", wave});
    EXPECT_EQ(InfoValue(plain.out, "container"), "WAVE");
    EXPECT_EQ(InfoValue(plain.out, "encoding"), "PCM");
    EXPECT_EQ(InfoValue(plain.out, "bits"), "16");
}

TEST(CliSoundFiles, AFileOfSeveralChannelsIsNotedOnStderr) {
    TempFolder dir;
    const std::string multi =
        Sox(VowelWave(dir), "-b 24 -c 6", dir.File("six.wav"), "remix 1 1 1 1 1 1");
    const CliResult info = RunCli({"info", multi});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(InfoValue(info.out, "channels"), "6");
    EXPECT_EQ(info.err, multi + ": The recording has 6 channels; only the first one is used.\n");
}

// Lossless copies of the 16-bit vowel (24-bit WAVE, FLAC, AIFC) hold the same 16-bit samples:
// tracing and analysing them gives exactly what the 16-bit file gives.
TEST(CliSoundFiles, LosslessCopiesTraceAndAnalyseLikeTheSixteenBitFile) {
    TempFolder dir;
    const std::string wave = VowelWave(dir);
    ASSERT_EQ(RunCli({"trace", wave, "-o", dir.File("wave.kpf")}).exitCode, 0);
    ASSERT_EQ(RunCli({"analyze", wave, "--pitch", dir.File("wave.tsv")}).exitCode, 0);
    for (const auto& [name, output] :
         {std::pair{"vowel24.wav", "-b 24"}, std::pair{"vowel.flac", "-b 16"},
          std::pair{"vowel.aifc", "-b 24"}}) {
        SCOPED_TRACE(name);
        const std::string copy = Sox(wave, output, dir.File(name));
        const CliResult trace = RunCli({"trace", copy, "-o", dir.File("copy.kpf")});
        ASSERT_EQ(trace.exitCode, 0) << trace.err;
        EXPECT_EQ(ReadWholeFile(dir.File("copy.kpf")), ReadWholeFile(dir.File("wave.kpf")));
        const CliResult analyze = RunCli({"analyze", copy, "--pitch", dir.File("copy.tsv")});
        ASSERT_EQ(analyze.exitCode, 0) << analyze.err;
        EXPECT_EQ(ReadWholeFile(dir.File("copy.tsv")), ReadWholeFile(dir.File("wave.tsv")));
    }
}

TEST(CliSoundFiles, ABrokenFlacFileSaysWhatItIsAndWritesNothing) {
    TempFolder dir;
    const std::string flac = Sox(VowelWave(dir), "-b 16", dir.File("vowel.flac"));
    const std::string bytes = ReadWholeFile(flac);
    WriteBufferToFile(flac, bytes.substr(0, bytes.size() / 2));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", flac},
          std::vector<std::string>{"trace", flac, "-o", dir.File("t.kpf")},
          std::vector<std::string>{"analyze", flac, "--pitch", dir.File("p.tsv")}}) {
        SCOPED_TRACE(args[0]);
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.rfind(flac + ": cannot read this FLAC file (16-bit FLAC, 1 channel, "
                                          "11025 Hz): ",
                                   0),
                  0u)
            << result.err;
        EXPECT_EQ(result.err.find("parameter"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("recognized"), std::string::npos) << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("t.kpf")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("p.tsv")));
}

}  // namespace
}  // namespace larkspur::testing
