// Damaged or hostile inputs given to the batch tool: WAVE headers, parameter files and
// configuration files whose fields ask for absurd work, and tables at the column limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "document/whole_file.h"

namespace larkspur::testing {
namespace {

// Builds damaged files byte by byte, hands them to the command-line program and checks that it
// refuses them with a precise reason, or handles them within its limits. Sound files are assembled
// from a header and a ramp of data, parameter files are made by changing the start of a good one,
// and configurations by overwriting one number in a fresh one. Most tests pair the refused values
// with nearby accepted ones, so a check that refused everything would fail too.
const std::string kVowel = std::string(LARKSPUR_EXAMPLES) + "/vowel_a.kpf";
const std::string kRecording = std::string(LARKSPUR_TEST_DATA) + "/audio/pcm16_mono_1234ms.wav";
// This and the next constant are byte offsets into the file that `config init` writes. They must
// follow its layout: if a field moves, the patch silently changes another setting.
constexpr std::size_t kFileLengthField = 20;
constexpr std::size_t kFormantTrackingLpcOrderField = 27616 + 28;

// Writes the low byte first, as RIFF requires whatever the machine's own byte order: 0x1234
// becomes 34 12.
void Put16(std::string& bytes, std::uint16_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, std::uint32_t value) {
    Put16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(bytes, static_cast<std::uint16_t>(value >> 16));
}

// Overwrites four bytes in place, low byte first, so the file keeps its length: 200 is stored as
// C8 00 00 00. An offset past the end makes at() throw instead of extending the file.
void Patch32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}

// A RIFF WAVE file of `dataBytes` bytes of a rising ramp; with a format chunk of 40 bytes when
// the tag is WAVE_FORMAT_EXTENSIBLE.
std::string WaveFile(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                     std::uint16_t bits, std::size_t dataBytes) {
    std::string format;
    Put16(format, tag);
    Put16(format, channels);
    Put32(format, rate);
    // Bytes per second, in unsigned 32-bit arithmetic that wraps for the absurd rates: 2147483648
    // Hz with one 16-bit channel gives 0.
    Put32(format, rate * channels * (bits / 8));
    Put16(format, static_cast<std::uint16_t>(channels * (bits / 8)));
    Put16(format, bits);
    if (tag == 0xFFFE) {
        // The size of the extension that follows: 2 bytes of valid bits, 4 of channel mask and 16
        // of sub-format. With the 16 basic bytes and this field itself, the chunk comes to 40.
        Put16(format, 22);
        Put16(format, bits);
        Put32(format, 0);                   // channel mask
        format += std::string(16, '\x5A');  // a sub-format no reader knows
    }
    std::string data;
    // The cast keeps the low byte, so the ramp starts again after 36 steps: 252 is followed by 3.
    for (std::size_t i = 0; i < dataBytes; ++i) data += static_cast<char>(i * 7);
    std::string body = "WAVEfmt ";
    Put32(body, static_cast<std::uint32_t>(format.size()));
    body += format;
    body += "data";
    // RIFF pads chunks of odd length with an extra byte. None is added here, so `dataBytes` should
    // be even, as it is in the calls below.
    Put32(body, static_cast<std::uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    // Counts everything after this field: 36 bytes plus the data for a 16-byte format chunk, so
    // 22000 data bytes give 22036.
    Put32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

class HostileInputTest : public ::testing::Test {
  protected:
    std::string File(const std::string& name) const { return dir_.File(name); }
    std::string Make(const std::string& name, const std::string& bytes) const {
        WriteBufferToFile(File(name), bytes);
        return File(name);
    }
    // Returns the path of a configuration that differs from the factory one in a single 32-bit
    // field. The factory file is made once per test and then only read, so several variants can be
    // derived from it.
    std::string Configuration(const std::string& name, std::size_t field,
                              std::uint32_t value) const {
        const std::string factory = File("factory.cfg");
        if (!std::filesystem::exists(factory)) {
            // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be
            // used in a function that returns a string.
            EXPECT_EQ(RunCli({"config", "init", factory}).exitCode, 0);
        }
        std::string bytes = ReadWholeFile(factory);
        Patch32(bytes, field, value);
        return Make(name, bytes);
    }
    TempFolder dir_;
};

TEST_F(HostileInputTest, SampleRatesOutsideTheSaneRangeAreRefusedWithTheirReason) {
    // The values sit just outside both ends of the accepted range, 100 to 768000, and at sizes
    // that go wrong in signed arithmetic: 2147483648 is negative when read as a signed 32-bit
    // number.
    for (std::uint32_t rate : {0u, 1u, 99u, 768001u, 2147483648u, 4294967295u}) {
        const std::string wave = Make("rate.wav", WaveFile(1, 1, rate, 16, 22000));
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"info", wave},
              {"analyze", wave, "--spectrogram", File("s.tsv"), "--pitch", File("p.tsv")},
              {"trace", wave, "-o", File("t.kpf")},
              {"edit", wave, "-o", File("e.kpf"), "--wav", File("e.wav")}}) {
            // The 22000 bytes are 11000 samples, which at 1 Hz would last 11000 s. The timeout
            // ends a run that takes such a rate at its word.
            const CliResult result = RunCli(args, {.timeoutSeconds = 60});
            EXPECT_EQ(result.exitCode, 1) << rate << " " << args[0] << ": " << result.err;
            // Out of range for the built-in reader; a rate of 0 it leaves to the sound-file
            // library, whose refusal is said in our words.
            const std::string reason =
                rate == 0 ? std::string("its sample rate is 0 Hz")
                          : "unsupported sample rate " + std::to_string(rate) + " Hz";
            EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
        }
    }
    // The edges of the range are read.
    for (std::uint32_t rate : {100u, 768000u}) {
        const CliResult result = RunCli({"info", Make("edge.wav", WaveFile(1, 1, rate, 16, 200))});
        EXPECT_EQ(result.exitCode, 0) << rate << ": " << result.err;
        EXPECT_NE(result.out.find("sample_rate: " + std::to_string(rate)), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(File("s.tsv")));
}

TEST_F(HostileInputTest, AnUnreadableWaveFileSaysWhyAndIsNeverCalledAParameterFile) {
    // Long files are made of many lines of binary "values", as a parameter file's check sees
    // them: the eight-channel file must still be reported as a WAVE file.
    std::string eightChannels = WaveFile(0xFFFE, 8, 11025, 16, 176400);
    const std::string line = "0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t\r\n";
    // Starts beyond the 68-byte header and replaces equal lengths, so the chunk sizes stay true.
    // Stopping 40 bytes before the end keeps the last replacement from lengthening the file.
    for (std::size_t i = 200; i + 40 < eightChannels.size(); i += 97) {
        eightChannels.replace(i, line.size(), line);
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"extensible", eightChannels, "8 channels"},
        {"unknown tag", WaveFile(0x1234, 1, 11025, 32, 4000), "format tag"},
        {"no channels", WaveFile(1, 0, 11025, 16, 4000), "0 channels"},
        {"no data", WaveFile(1, 1, 11025, 16, 4000).replace(36, 4, "junk"), "WAVE file"},
    };
    for (const Case& c : cases) {
        const std::string wave = Make("odd.wav", c.bytes);
        for (const std::vector<std::string>& args : {std::vector<std::string>{"info", wave},
                                                     {"synth", wave, "-o", File("out.wav")},
                                                     {"analyze", wave, "--pitch", File("p.tsv")}}) {
            const CliResult result = RunCli(args);
            EXPECT_EQ(result.exitCode, 1) << c.name << " " << args[0];
            // The message has to begin with the file's path, not merely contain it.
            EXPECT_EQ(result.err.rfind(wave + ": ", 0), 0u) << c.name << ": " << result.err;
            EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.name << ": " << result.err;
            EXPECT_NE(result.err.find("WAVE"), std::string::npos) << c.name << ": " << result.err;
            EXPECT_EQ(result.err.find("parameter file"), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find("recognized"), std::string::npos) << result.err;
        }
    }
}

TEST_F(HostileInputTest, AFirstLineOfNoNumbersIsAMalformedFile) {
    const std::string vowel = ReadWholeFile(kVowel);
    // Runs from the first tab to the end of the file, not just of the line. Putting a new start
    // before it gives a complete table in which only the length has changed.
    const std::string firstLineEnd = vowel.substr(vowel.find('\t', 0));  // after the length
    // The C library's strtod accepts "0x1f4" and "inf", and reads "500abc" as 500, so a bare call
    // to it would let these through. The byte order mark is a separate literal because a hex
    // escape would swallow the digits after it.
    for (const std::string& start :
         {std::string("\xEF\xBB\xBF") + "500", std::string("abc"), std::string("0x1f4"),
          std::string("500abc"), std::string(""), std::string("inf")}) {
        const std::string table = Make("bad.kpf", start + firstLineEnd);
        const CliResult result = RunCli({"info", table});
        EXPECT_EQ(result.exitCode, 1) << start << ": " << result.out;
        EXPECT_NE(result.err.find("first line must give the length, the sample rate and the "
                                  "interval as numbers"),
                  std::string::npos)
            << start << ": " << result.err;
        EXPECT_NE(RunCli({"synth", table, "-o", File("out.wav")}).exitCode, 0) << start;
    }
    EXPECT_FALSE(std::filesystem::exists(File("out.wav")));
    // Numbers in every form the format allows still read.
    for (const char* length : {"500", "500.0", "205.5", " 500", "5e2"}) {
        const CliResult result =
            RunCli({"info", Make("ok.kpf", std::string(length) + firstLineEnd)});
        EXPECT_EQ(result.exitCode, 0) << length << ": " << result.err;
    }
}

TEST_F(HostileInputTest, TablesOfNoColumnsAreWrittenSoThatTheyReadBack) {
    // These are only paths so far; one.kpf, zero-length.kpf and short.wav are made below and must
    // exist before the loop runs. At 10 ms a column, one.kpf has a single column, so removing
    // column 0 leaves none.
    const std::vector<std::vector<std::string>> makers = {
        {"edit", kVowel, "-o", File("zero.kpf"), "--length", "0"},
        {"edit", kVowel, "-o", File("zero.kpf"), "--interval", "600"},
        {"edit", File("one.kpf"), "-o", File("zero.kpf"), "--remove-column", "0"},
        {"convert", File("zero-length.kpf"), "-o", File("zero.kpf")},
        {"edit", File("short.wav"), "-o", File("zero.kpf")},
    };
    ASSERT_EQ(RunCli({"edit", kVowel, "-o", File("one.kpf"), "--length", "10"}).exitCode, 0);
    std::string zeroLength = ReadWholeFile(kVowel);
    // Replaces exactly three characters, so the example's length must be written with three
    // digits.
    zeroLength.replace(0, 3, "0");  // the table keeps its data lines, but has no column for them
    Make("zero-length.kpf", zeroLength);
    Make("short.wav", WaveFile(1, 1, 11025, 16, 100));  // 4.5 ms: no whole 10 ms column
    for (const auto& args : makers) {
        // Without this, a command that wrote nothing could pass on the table left by the one
        // before it.
        std::filesystem::remove(File("zero.kpf"));
        const CliResult made = RunCli(args);
        ASSERT_EQ(made.exitCode, 0) << args[0] << " " << args.back() << ": " << made.err;
        const CliResult info = RunCli({"info", File("zero.kpf")});
        EXPECT_EQ(info.exitCode, 0) << args.back() << ": " << info.err;
        EXPECT_NE(info.out.find("columns: 0\n"), std::string::npos) << info.out;
        const CliResult again = RunCli({"convert", File("zero.kpf"), "-o", File("again.kpf")});
        EXPECT_EQ(again.exitCode, 0) << again.err;
        // Converting an empty table must reproduce it byte for byte, so repeated conversions
        // cannot drift.
        EXPECT_EQ(ReadWholeFile(File("again.kpf")), ReadWholeFile(File("zero.kpf")));
    }
}

TEST_F(HostileInputTest, NoCommandMakesATableLongerThanTheColumnLimit) {
    // The same patch with a modest length. The last line of the test runs it to show that the huge
    // value, not the patching, causes the refusals.
    const std::string factory = Configuration("plain.cfg", kFileLengthField, 200);
    // 10,000,010 ms at 10 ms is 1,000,001 columns, one more than a table may have.
    CliResult result = RunCli({"edit", kVowel, "-o", File("long.kpf"), "--length", "10000010"});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find("A table holds at most 1,000,000 columns; this length needs more."),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(File("long.kpf")));
    // The added time alone is exactly 1,000,000 columns, which is allowed; the columns the vowel
    // already has take the total over the limit.
    result = RunCli({"edit", kVowel, "-o", File("long.kpf"), "--add-time", "10000000@end"});
    EXPECT_NE(result.err.find("A table holds at most 1,000,000 columns; this length needs more."),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(File("long.kpf")));

    // A configuration asking for 2,000,000,000 ms says what it refused, for every command.
    const std::string huge = Configuration("huge.cfg", kFileLengthField, 2000000000);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"synth", "--new", "-o", File("out.wav"), "--config", huge},
          {"info", kVowel, "--config", huge},
          {"edit", kVowel, "-o", File("e.kpf"), "--config", huge}}) {
        result = RunCli(args);
        EXPECT_EQ(result.exitCode, 1) << args[0];
        // Compares the whole error output, so an extra or repeated message fails as well.
        EXPECT_EQ(result.err, huge +
                                  ": fileLengthMs 2000000000 at intervalMs 10 asks for a table "
                                  "of 200000000 columns; a table has at most 1000000 columns\n");
    }
    EXPECT_FALSE(std::filesystem::exists(File("out.wav")));
    EXPECT_EQ(RunCli({"synth", "--new", "-o", File("ok.wav"), "--config", factory}).exitCode, 0);
}

TEST_F(HostileInputTest, AHugeLpcOrderIsCappedOnceBeforeTheAnalysis) {
    const std::string capped = Configuration("400.cfg", kFormantTrackingLpcOrderField, 400);
    const std::string hostile =
        Configuration("huge.cfg", kFormantTrackingLpcOrderField, 2000000000);
    const CliResult reference = RunCli({"analyze", kRecording, "--formants", File("400.tsv"),
                                        "--width", "40", "--config", capped});
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    // An empty error output shows that 400 is accepted as it stands, which makes this run a fair
    // reference.
    EXPECT_EQ(reference.err, "");
    const CliResult result = RunCli({"analyze", kRecording, "--formants", File("huge.tsv"),
                                     "--width", "40", "--config", hostile});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Exact equality proves that the message appears once, and not again for each stretch of sound
    // analyzed.
    EXPECT_EQ(result.err, "Requested LPC order too large\n");
    // Equal files show that the huge order was brought down to the same effect as asking for 400.
    EXPECT_EQ(ReadWholeFile(File("huge.tsv")), ReadWholeFile(File("400.tsv")));
}

}  // namespace
}  // namespace larkspur::testing
