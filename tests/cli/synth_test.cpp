/*
 * Runs the command-line tool through RunCli and judges it by its exit code, its printed text and
 * the files it leaves. Synthesized sound is checked by its size in bytes, or byte for byte against
 * what another run wrote, so no reference samples are stored. Exit code 0 stands for success, 1
 * for a run in which an input could not be read, and 2 for a command line or an output plan that
 * is refused. Each test works in a TempFolder of its own, so the tests share no output and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_runner.h"
#include "document/whole_file.h"

namespace larkspur::testing {
namespace {

// Held as a std::string so that a path can be built with +, which two plain literals do not allow.
const std::string kExamples = LARKSPUR_EXAMPLES;

// Gives the text between "key: " and the end of that line, or an empty string if the key is
// absent. For "bits: 16\n" and the key "bits", the value starts at 0 + 4 + 2 = 6 and the newline
// is at 8, so two characters are taken. The search is not tied to the start of a line, so a key
// must not be the tail of one printed earlier.
std::string InfoValue(const std::string& info, const std::string& key) {
    const std::size_t at = info.find(key + ": ");
    if (at == std::string::npos) return {};
    const std::size_t start = at + key.size() + 2;
    // On a last line without a newline, find gives npos; the count is then larger than the rest of
    // the text and substr stops at its end.
    return info.substr(start, info.find('\n', start) - start);
}

TEST(CliSynth, WritesAWaveFileOfTheTablesLength) {
    TempFolder dir;
    const CliResult result =
        RunCli({"synth", kExamples + "/vowel_a.kpf", "-o", dir.File("vowel.wav")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("11025 Hz"), std::string::npos) << result.out;
    // 500 ms at 11025 Hz: trunc(5512.5) samples after the 44-byte header.
    EXPECT_EQ(std::filesystem::file_size(dir.File("vowel.wav")), 44u + 2u * 5512u);
    // Reading the file back checks the header's fields, which the size alone says nothing about.
    const CliResult info = RunCli({"info", dir.File("vowel.wav")});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(InfoValue(info.out, "format"), "wav");
    EXPECT_EQ(InfoValue(info.out, "sample_rate"), "11025");
    EXPECT_EQ(InfoValue(info.out, "channels"), "1");
    EXPECT_EQ(InfoValue(info.out, "bits"), "16");
    EXPECT_EQ(InfoValue(info.out, "samples"), "5512");
}

// --exact-pitch gives the samples a configuration file with exact pitch periods gives, and
// other samples than the factory's truncated periods; continuum and check take it too.
TEST(CliSynth, ExactPitchIsAFlagOrAConfigurationSetting) {
    TempFolder dir;
    const std::string table = kExamples + "/vowel_a.kpf";
    ASSERT_EQ(RunCli({"synth", table, "-o", dir.File("plain.wav")}).exitCode, 0);
    const CliResult flagged = RunCli({"synth", table, "-o", dir.File("flag.wav"), "--exact-pitch"});
    ASSERT_EQ(flagged.exitCode, 0) << flagged.err;

    ASSERT_EQ(RunCli({"config", "init", dir.File("exact.cfg")}).exitCode, 0);
    std::string bytes = ReadWholeFile(dir.File("exact.cfg"));
    // The write below indexes into the string, so a shorter file has to stop the test here.
    ASSERT_GT(bytes.size(), 27743u);
    // The factory file stores 0 in this 32-bit field, so setting its first byte makes the whole
    // field 1.
    bytes[27652] = 1;  // the exact-pitch-periods switch
    WriteBufferToFile(dir.File("exact.cfg"), bytes);
    // Shows that the changed byte landed in the intended field before any samples are compared.
    const CliResult shown = RunCli({"config", "show", dir.File("exact.cfg")});
    EXPECT_NE(shown.out.find("exactPitchPeriods: 1\n"), std::string::npos) << shown.out;
    ASSERT_EQ(
        RunCli({"synth", table, "-o", dir.File("config.wav"), "--config", dir.File("exact.cfg")})
            .exitCode,
        0);

    const std::string flag = ReadWholeFile(dir.File("flag.wav"));
    EXPECT_EQ(flag, ReadWholeFile(dir.File("config.wav")));
    // Without this difference the comparison above would also pass if the flag and the setting
    // were both ignored.
    EXPECT_NE(flag, ReadWholeFile(dir.File("plain.wav")));
    // The pitch periods change the samples but not how many there are; that number follows from
    // the table's length.
    EXPECT_EQ(flag.size(), ReadWholeFile(dir.File("plain.wav")).size());

    const CliResult check = RunCli({"check", table, "--exact-pitch"});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    std::filesystem::create_directory(dir.File("steps"));
    // The same table serves as both ends, since what matters here is that the flag is accepted and
    // not how the steps sound.
    const CliResult continuum =
        RunCli({"continuum", table, table, "--steps", "2", "-o", dir.File("steps"), "--params",
                "f1", "--wav", "--exact-pitch"});
    EXPECT_EQ(continuum.exitCode, 0) << continuum.err;
}

TEST(CliSynth, NewTableIsTheFactoryTwoHundredMilliseconds) {
    TempFolder dir;
    ASSERT_EQ(RunCli({"synth", "--new", "-o", dir.File("new.wav")}).exitCode, 0);
    // 200 ms at 11025 Hz are 2205 samples of two bytes each, 4454 bytes with the header.
    EXPECT_EQ(std::filesystem::file_size(dir.File("new.wav")), 44u + 2u * 2205u);
}

TEST(CliSynth, SeveralInputsGoToAFolderInParallelAndMatchSingleRuns) {
    TempFolder dir;
    // The single runs produce the same file names, so in a shared folder they would overwrite the
    // files they are compared with.
    TempFolder single;
    const std::vector<std::string> names = {"vowel_a", "diphthong_ai", "syllable_ba"};
    std::vector<std::string> args = {"synth"};
    for (const auto& name : names) args.push_back(kExamples + "/" + name + ".kpf");
    args.insert(args.end(), {"-o", dir.path(), "-j", "3"});
    const CliResult result = RunCli(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const auto& name : names) {
        ASSERT_EQ(
            RunCli({"synth", kExamples + "/" + name + ".kpf", "-o", single.File(name + ".wav")})
                .exitCode,
            0);
        EXPECT_EQ(ReadWholeFile(dir.File(name + ".wav")), ReadWholeFile(single.File(name + ".wav")))
            << name;
    }
}

// With one worker the inputs go through the engine's batch path together (with and without
// exact pitch, a bad input among them): each file is still the one a single run writes.
TEST(CliSynth, InputsSynthesizedTogetherMatchSingleRuns) {
    const std::vector<std::string> names = {"vowel_a",       "diphthong_ai", "syllable_ba",
                                            "continuum_ba",  "continuum_da", "voice_modal",
                                            "voice_breathy", "voice_creaky", "voice_pressed"};
    for (const bool exact : {false, true}) {
        TempFolder dir;
        TempFolder single;
        std::vector<std::string> args = {"synth"};
        for (const auto& name : names) args.push_back(kExamples + "/" + name + ".kpf");
        // Position 3 is after "synth" and the first two inputs, so the missing file has good
        // inputs on both sides of it.
        args.insert(args.begin() + 3, dir.File("missing.kpf"));
        args.insert(args.end(), {"-o", dir.path(), "-j", "1"});
        if (exact) args.push_back("--exact-pitch");
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.exitCode, 1);
        // rfind with position 0 can match at the very start alone, so this asks that the message
        // begin with the path of the bad input.
        EXPECT_EQ(result.err.rfind(dir.File("missing.kpf"), 0), 0u) << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("missing.wav")));
        for (const auto& name : names) {
            std::vector<std::string> one = {"synth", kExamples + "/" + name + ".kpf", "-o",
                                            single.File(name + ".wav")};
            if (exact) one.push_back("--exact-pitch");
            ASSERT_EQ(RunCli(one).exitCode, 0);
            EXPECT_NE(result.out.find("wrote " + dir.File(name + ".wav")), std::string::npos)
                << result.out;
            EXPECT_EQ(ReadWholeFile(dir.File(name + ".wav")),
                      ReadWholeFile(single.File(name + ".wav")))
                << name << (exact ? " with exact pitch" : "");
        }
    }
}

// The same rule with no -j given: the good input is still written, although the run as a whole
// ends with 1.
TEST(CliSynth, OneBadInputAmongSeveralFailsOnlyThatJob) {
    TempFolder dir;
    const CliResult result =
        RunCli({"synth", kExamples + "/vowel_a.kpf", dir.File("missing.kpf"), "-o", dir.path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind(dir.File("missing.kpf"), 0), 0u) << result.err;
    EXPECT_TRUE(std::filesystem::exists(dir.File("vowel_a.wav")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.wav")));
}

TEST(CliSynth, RefusesPlansThatWouldLoseOrOverwriteFiles) {
    TempFolder dir;
    std::filesystem::create_directories(dir.File("a"));
    std::filesystem::create_directories(dir.File("b"));
    std::filesystem::create_directories(dir.File("out"));
    std::filesystem::copy_file(kExamples + "/vowel_a.kpf", dir.File("a/x.kpf"));
    std::filesystem::copy_file(kExamples + "/syllable_ba.kpf", dir.File("b/x.kpf"));
    // Both inputs would write out/x.wav.
    CliResult result =
        RunCli({"synth", dir.File("a/x.kpf"), dir.File("b/x.kpf"), "-o", dir.File("out")});
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out/x.wav")));
    // A recording in the output folder would be replaced by its own synthesis.
    ASSERT_EQ(RunCli({"synth", kExamples + "/vowel_a.kpf", "-o", dir.File("out/x.wav")}).exitCode,
              0);
    // The bytes are kept so that the refused run can be shown to have left the recording as it
    // was.
    const std::string recording = ReadWholeFile(dir.File("out/x.wav"));
    result = RunCli({"synth", dir.File("out/x.wav"), dir.File("a/x.kpf"), "-o", dir.File("out")});
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_EQ(ReadWholeFile(dir.File("out/x.wav")), recording);
    // One input that is also its own output file is refused just like the clash inside a folder.
    result = RunCli({"synth", dir.File("out/x.wav"), "-o", dir.File("out/x.wav")});
    EXPECT_EQ(result.exitCode, 2) << result.err;
}

TEST(CliInfo, PrintsLargeLengthsInFull) {
    TempFolder dir;
    std::string text = ReadWholeFile(kExamples + "/vowel_a.kpf");
    // The file starts with its length, 500, and these three characters are replaced. 1234567 ms in
    // steps of 10 ms give 123456 whole columns. Default stream formatting keeps six significant
    // digits and would print 1.23457e+06, which this test rules out.
    text.replace(0, 3, "1234567");
    WriteBufferToFile(dir.File("long.kpf"), text);
    const CliResult info = RunCli({"info", dir.File("long.kpf")});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(InfoValue(info.out, "length_ms"), "1234567");
    EXPECT_EQ(InfoValue(info.out, "columns"), "123456");
}

TEST(CliSynth, UsageErrors) {
    TempFolder dir;
    // In order: no output named, --new together with an input, two inputs for an output that is
    // not a folder, and a worker count of 0.
    const std::vector<std::vector<std::string>> runs = {
        {"synth", kExamples + "/vowel_a.kpf"},
        {"synth", "--new", kExamples + "/vowel_a.kpf", "-o", dir.File("x.wav")},
        {"synth", kExamples + "/vowel_a.kpf", kExamples + "/syllable_ba.kpf", "-o",
         dir.File("x.wav")},
        {"synth", kExamples + "/vowel_a.kpf", "-o", dir.File("x.wav"), "-j", "0"},
    };
    for (const auto& run : runs) {
        EXPECT_EQ(RunCli(run).exitCode, 2);
        EXPECT_FALSE(std::filesystem::exists(dir.File("x.wav")));
    }
}

}  // namespace
}  // namespace larkspur::testing
