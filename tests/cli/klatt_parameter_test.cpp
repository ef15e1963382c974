// Klatt parameter files (.klp) through every command that opens or saves a table.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_runner.h"
#include "document/whole_file.h"

namespace larkspur::testing {
namespace {

// Runs the command line tool on Klatt parameter files and judges it by exit code, stderr text and
// the files it leaves. Each test works in its own temporary folder and chains commands through
// files there, so a later step needs the earlier one to have succeeded; ASSERT on the exit code
// stops the test before it reads a missing output.
const std::string kVowel = std::string(LARKSPUR_EXAMPLES) + "/vowel_a.kpf";

// Constants come first, then the varied table, all tab-separated. The sr, rs and os entries are
// there to provoke notices, and the rows stop at 10 ms although du is 100.
constexpr const char* kStimulus =
    "sr\t10000\nnf\t5\ndu\t100\nui\t5\nrs\t2\nF1\t700\nF2\t1200\n\n__varied_params__\n"
    "msec\tf0\tav\tos\n0\t120\t0\t0\n5\t121\t50\t0\n10\t122\t60\t0\n";

TEST(CliKlattParameter, ConvertWritesTheFormatTheNameSaysAndReadsItBack) {
    TempFolder dir;
    const CliResult out = RunCli({"convert", kVowel, "-o", dir.File("a.klp")});
    ASSERT_EQ(out.exitCode, 0) << out.err;
    const std::string text = ReadWholeFile(dir.File("a.klp"));
    // rfind with position 0 matches only at the start of the text, so this pins the first four
    // lines and their order.
    EXPECT_EQ(text.rfind("sr\t11025\nnf\t5\ndu\t500\nui\t10\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n__varied_params__\nmsec\tf0\tav\toq\n0\t125\t0\t"), std::string::npos)
        << text;
    EXPECT_NE(out.err.find("a.klp: a Klatt parameter file does not keep the table's anchors"),
              std::string::npos)
        << out.err;

    // The round trip compares the two .klp texts, not the tables, because the first conversion
    // already dropped the anchors.
    const CliResult back = RunCli({"convert", dir.File("a.klp"), "-o", dir.File("b.kpf")});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.err, "");
    const CliResult again = RunCli({"convert", dir.File("b.kpf"), "-o", dir.File("c.klp")});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(ReadWholeFile(dir.File("c.klp")), text);
}

TEST(CliKlattParameter, InfoSynthAndEditOpenAKlpAndSayWhatHasNoCounterpart) {
    TempFolder dir;
    const std::string klp = dir.File("stimulus.klp");
    WriteBufferToFile(klp, kStimulus);

    const CliResult info = RunCli({"info", klp});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // The 20 columns are du / ui = 100 / 5, not the three rows given.
    EXPECT_NE(info.out.find("format: klp\nlength_ms: 100\ninterval_ms: 5\ncolumns: 20\n"),
              std::string::npos)
        << info.out;
    // These are notices, not errors: the exit code above is still 0.
    for (const char* part : {"sr = 10000 Hz is not a rate", "rs = 2 has no counterpart",
                             "os (varied) has no counterpart"}) {
        EXPECT_NE(info.err.find(klp + ": " + part), std::string::npos) << part << "\n" << info.err;
    }

    const CliResult synth = RunCli({"synth", klp, "-o", dir.File("s.wav")});
    ASSERT_EQ(synth.exitCode, 0) << synth.err;
    // 100 ms at 11025 Hz: 1102 samples of 16 bits after a 44-byte header.
    EXPECT_EQ(ReadWholeFile(dir.File("s.wav")).size(), 44u + 2 * 1102);

    const CliResult edit = RunCli({"edit", klp, "-o", dir.File("e.klp"), "--set", "f1@0=650"});
    ASSERT_EQ(edit.exitCode, 0) << edit.err;
    const std::string edited = ReadWholeFile(dir.File("e.klp"));
    // F1 was the constant 700; with 650 set at 0 ms it becomes a varied column, between av and oq.
    EXPECT_NE(edited.find("msec\tf0\tav\tF1\toq\n0\t120\t0\t650\t"), std::string::npos) << edited;
}

TEST(CliKlattParameter, ABrokenKlpIsBadInputAndWritesNothing) {
    TempFolder dir;
    const std::string klp = dir.File("broken.klp");
    WriteBufferToFile(klp, "du\t20\nui\t10\nav\tloud\n");
    const CliResult result = RunCli({"convert", klp, "-o", dir.File("out.kpf")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("line 3: the value \"loud\" of av is not a number"),
              std::string::npos)
        << result.err;
    // A failed read must not leave even an empty output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.kpf")));
}

}  // namespace
}  // namespace larkspur::testing
