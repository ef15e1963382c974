// The batch tool measures a recording at any rate as at 11025 Hz, and its copy synthesis takes
// the autocorrelation track unless --pitch-method says otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "document/whole_file.h"

namespace larkspur::testing {
namespace {

const std::string kVowel = std::string(LARKSPUR_EXAMPLES) + "/vowel_a.kpf";

// The median of the non-zero values of a TSV column over the lines from `first` to `last`.
double MedianOfColumn(const std::string& path, std::size_t column, std::size_t first,
                      std::size_t last) {
    std::istringstream text(ReadWholeFile(path));
    std::string line;
    std::vector<double> values;
    for (std::size_t n = 0; std::getline(text, line); ++n) {
        if (n < first || n > last) continue;
        std::istringstream fields(line);
        std::string field;
        for (std::size_t k = 0; k <= column && std::getline(fields, field, '\t'); ++k) {
        }
        const double value = std::stod(field);
        if (value > 0) values.push_back(value);
    }
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

std::string Converted(const TempFolder& dir, const std::string& source, int rate) {
    const std::string path = dir.File("vowel_" + std::to_string(rate) + ".wav");
    const std::string command =
        "sox -D '" + source + "' -r " + std::to_string(rate) + " '" + path + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

TEST(CliAnalyzeRates, FormantsAndPitchOfARecordingAreThoseOfItAt11025Hz) {
    TempFolder dir;
    const std::string source = dir.File("vowel.wav");
    ASSERT_EQ(RunCli({"synth", kVowel, "-o", source}).exitCode, 0);
    ASSERT_EQ(RunCli({"analyze", source, "--formants", dir.File("f.tsv"), "--pitch",
                      dir.File("p.tsv"), "--width", "300"})
                  .exitCode,
              0);
    // The vowel's middle: columns 60 ... 240 of 300, pitch steps 10 ... 40.
    const double f1 = MedianOfColumn(dir.File("f.tsv"), 1, 60, 240);
    const double f2 = MedianOfColumn(dir.File("f.tsv"), 2, 60, 240);
    const double f0 = MedianOfColumn(dir.File("p.tsv"), 1, 10, 40);
    ASSERT_NEAR(f1, 730, 60);
    ASSERT_NEAR(f2, 1090, 40);
    for (const int rate : {8000, 22050, 44100, 48000}) {
        SCOPED_TRACE(rate);
        const std::string recording = Converted(dir, source, rate);
        const CliResult result = RunCli({"analyze", recording, "--formants", dir.File("fr.tsv"),
                                         "--pitch", dir.File("pr.tsv"), "--width", "300"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NEAR(MedianOfColumn(dir.File("fr.tsv"), 1, 60, 240), f1, 0.03 * f1);
        EXPECT_NEAR(MedianOfColumn(dir.File("fr.tsv"), 2, 60, 240), f2, 0.03 * f2);
        EXPECT_NEAR(MedianOfColumn(dir.File("pr.tsv"), 1, 10, 40), f0, 0.02 * f0);
    }
}

TEST(CliTraceCopy, TheCopyUsesTheAutocorrelationTrackUnlessTheOptionSaysCepstral) {
    TempFolder dir;
    const std::string recording = dir.File("vowel.wav");
    ASSERT_EQ(RunCli({"synth", kVowel, "-o", recording}).exitCode, 0);
    const auto copy = [&](const std::string& name, const std::vector<std::string>& options) {
        std::vector<std::string> args = {"trace", recording, "-o", dir.File(name), "--copy"};
        args.insert(args.end(), options.begin(), options.end());
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return ReadWholeFile(dir.File(name));
    };
    const std::string byDefault = copy("default.kpf", {});
    const std::string byAutocorrelation =
        copy("autocorrelation.kpf", {"--pitch-method", "autocorrelation"});
    const std::string byCepstrum = copy("cepstral.kpf", {"--pitch-method", "cepstral"});
    ASSERT_NE(byAutocorrelation, byCepstrum);
    EXPECT_EQ(byDefault, byAutocorrelation);
}

}  // namespace
}  // namespace larkspur::testing
