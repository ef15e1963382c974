#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "analysis/analysis_rate.h"
#include "analysis/analysis_settings.h"
#include "analysis/signal_view.h"
#include "analysis/spectrogram.h"
#include "audio/wave_file.h"
#include "cli_runner.h"
#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/tsv_text.h"
#include "document/whole_file.h"
#include "frontend/batch_document.h"

namespace larkspur::testing {
namespace {

const std::string kVowel = std::string(LARKSPUR_EXAMPLES) + "/vowel_a.kpf";

// Splits on newlines and then on tabs. An empty field between two tabs is kept, but a tab at the
// end of a line adds no field, and an empty line gives an empty vector. The field counts checked
// below rely on this.
std::vector<std::vector<std::string>> ReadTsv(const std::string& path) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream text(ReadWholeFile(path));
    std::string line;
    while (std::getline(text, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t')) fields.push_back(field);
        lines.push_back(fields);
    }
    return lines;
}

// Skips the header line and drops values that are not positive, so frames without a result do not
// pull the median down. With an even count it takes the upper middle value: 118, 120, 122, 124
// gives 122. If nothing is left it returns 0, which lies outside every range the callers accept.
double MedianOfColumn(const std::vector<std::vector<std::string>>& lines, std::size_t column) {
    std::vector<double> values;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const double v = std::stod(lines[i][column]);
        if (v > 0) values.push_back(v);
    }
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

TEST(CliAnalyze, WritesEveryAnalysisOfASynthesizedTable) {
    TempFolder dir;
    // All four outputs come from a single run, so the analyses have to work side by side on one
    // document.
    const CliResult result =
        RunCli({"analyze", kVowel, "--width", "300", "--height", "350", "--pitch",
                dir.File("p.tsv"), "--formants", dir.File("f.tsv"), "--spectrogram",
                dir.File("s.tsv"), "--spectrum", "250", dir.File("sp.tsv")});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    // 500 ms at 10 ms: trunc(5512.5 / 110.25) = 50 steps. The table's F0 runs from 125 Hz down.
    const auto pitch = ReadTsv(dir.File("p.tsv"));
    // A header line plus the 50 steps.
    ASSERT_EQ(pitch.size(), 51u);
    EXPECT_EQ(pitch[0], (std::vector<std::string>{"time_ms", "f0_hz"}));
    EXPECT_EQ(pitch[3][0], "20");
    EXPECT_NEAR(MedianOfColumn(pitch, 1), 120, 6);

    const auto formants = ReadTsv(dir.File("f.tsv"));
    // Formants get one line per pixel of the width, here 300, plus a header.
    ASSERT_EQ(formants.size(), 301u);
    EXPECT_EQ(formants[0].size(), 6u);
    EXPECT_NEAR(MedianOfColumn(formants, 1), 730, 50);

    // 350 pixels: 350 - 2 * 50 = 250 rows per column, every level within 0 ... 35.
    const auto levels = ReadTsv(dir.File("s.tsv"));
    // The spectrogram file has no header: each line is one pixel column and each field one
    // frequency row.
    ASSERT_EQ(levels.size(), 300u);
    double strongest = 0;
    for (const auto& line : levels) {
        ASSERT_EQ(line.size(), 250u);
        for (const auto& field : line) {
            const double v = std::stod(field);
            ASSERT_GE(v, 0);
            ASSERT_LE(v, 35);
            strongest = std::max(strongest, v);
        }
    }
    // At least one cell has to reach the top of the scale. A picture that is blank or scaled too
    // low would pass the range checks above but fail here.
    EXPECT_EQ(strongest, 35);

    const auto spectrum = ReadTsv(dir.File("sp.tsv"));
    // No --points is given, so this also fixes the default of 1000 points, plus the header.
    ASSERT_EQ(spectrum.size(), 1001u);
    EXPECT_EQ(spectrum[0], (std::vector<std::string>{"freq_hz", "fft_db", "lpc_db"}));
    // Points are 5000 / 1000 = 5 Hz apart starting from 0, so the last is 999 * 5 = 4995 and 5000
    // itself is not reached.
    EXPECT_EQ(spectrum[1000][0], "4995");  // 1000 points up to 5000 Hz
}

TEST(CliAnalyze, ARecordingGivesTheSameTrackAsTheTableItWasMadeFrom) {
    TempFolder dir;
    ASSERT_EQ(RunCli({"synth", kVowel, "-o", dir.File("vowel.wav")}).exitCode, 0);
    // The table is analyzed directly here and through its synthesized recording below. Both runs
    // use the same options, so only the source of the samples differs.
    ASSERT_EQ(RunCli({"analyze", kVowel, "--pitch", dir.File("table.tsv"), "--spectrum", "100",
                      dir.File("table_sp.tsv"), "--points", "200"})
                  .exitCode,
              0);
    const CliResult result =
        RunCli({"analyze", dir.File("vowel.wav"), "--pitch", dir.File("wave.tsv"), "--spectrum",
                "100", dir.File("wave_sp.tsv"), "--points", "200"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The synthesis counts 5512.5 samples, the file holds 5512: the table's track has one
    // more step (trunc(5512.5 / 110.25) = 50 against 49) and is otherwise the same.
    auto fromTable = ReadTsv(dir.File("table.tsv"));
    ASSERT_EQ(fromTable.size(), 51u);
    fromTable.pop_back();
    // The fields are compared as text, so the two tracks must agree in every printed digit.
    EXPECT_EQ(fromTable, ReadTsv(dir.File("wave.tsv")));
    EXPECT_EQ(ReadWholeFile(dir.File("table_sp.tsv")), ReadWholeFile(dir.File("wave_sp.tsv")));
    EXPECT_EQ(ReadTsv(dir.File("wave_sp.tsv")).size(), 201u);
}

// Options that cannot be right whatever the input holds give exit code 2. Problems that depend on
// the files or their contents give 1.
TEST(CliAnalyze, BadUsageAndBadInput) {
    TempFolder dir;
    EXPECT_EQ(RunCli({"analyze", kVowel}).exitCode, 2);  // nothing to write
    EXPECT_EQ(RunCli({"analyze", kVowel, "--pitch"}).exitCode, 2);
    EXPECT_EQ(RunCli({"analyze", kVowel, "--width", "0", "--pitch", dir.File("p")}).exitCode, 2);
    EXPECT_EQ(RunCli({"analyze", kVowel, "--width", "100000", "--height", "1000", "--pitch",
                      dir.File("p")})
                  .exitCode,
              2);
    EXPECT_EQ(RunCli({"analyze", kVowel, "--spectrum", "-3", dir.File("s")}).exitCode, 2);
    // 900 ms is a well-formed time, but it lies past the end of the 500 ms vowel, so it is an
    // input error rather than a usage error like -3.
    EXPECT_EQ(RunCli({"analyze", kVowel, "--spectrum", "900", dir.File("s")}).exitCode, 1);
    EXPECT_EQ(RunCli({"analyze", kVowel, "--bogus", "--pitch", dir.File("p")}).exitCode, 2);

    const CliResult missing = RunCli({"analyze", dir.File("none.kpf"), "--pitch", dir.File("p")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("none.kpf"), std::string::npos) << missing.err;

    const CliResult unwritable =
        RunCli({"analyze", kVowel, "--pitch", dir.File("no/such/folder/p.tsv")});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("p.tsv"), std::string::npos) << unwritable.err;
    // The refused runs that name a pitch file inside this folder all use this path, so one check
    // covers them together.
    EXPECT_FALSE(std::filesystem::exists(dir.File("p")));
}

TEST(CliAnalyze, AFailingAnalysisLeavesNoneOfTheOutputs) {
    // 50 ms at 11025 Hz: enough samples for a spectrogram, too few for a pitch track.
    TempFolder dir;
    // Length, column count and table have to agree: five columns of 10 ms make the 50 ms. The
    // table is rebuilt after the channel is set and before saving.
    CLarkspurDoc doc;
    doc.currentChannel.fileLengthMs = 50;
    doc.currentChannel.columnCount = 5;
    doc.table.Rebuild(5, doc.currentChannel.parameters, true);
    SaveParameterFile(doc, dir.File("short.kpf"), true);
    // The spectrogram can be computed here and only the pitch track fails. The spectrogram file
    // must still be missing afterwards, so outputs may not be left in place as each analysis
    // finishes.
    const CliResult result = RunCli({"analyze", dir.File("short.kpf"), "--spectrogram",
                                     dir.File("s.tsv"), "--pitch", dir.File("p.tsv")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("pitch"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("s.tsv")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("p.tsv")));
}

TEST(CliAnalyze, ARecordingBelowTheDrawnRangeKeepsItsLevelsAboveHalfItsRate) {
    // An 8000 Hz recording drawn to 5000 Hz: nothing exists above 4000 Hz, so those rows must
    // not run away and swamp the picture's normalisation.
    TempFolder dir;
    CChannels tone;
    tone.sampleRate = 8000;
    tone.sampleCount = 8000;
    tone.samples.Resize(2 * 8000);
    for (int i = 0; i < 8000; ++i) {
        // A strong 700 Hz tone plus a weak term whose phase grows with the square of i, which
        // spreads a little energy over other frequencies. The peaks stay within 8500, well inside
        // 16 bits.
        tone.samples.data()[i] = static_cast<std::int16_t>(
            8000 * std::sin(2 * M_PI * 700 * i / 8000.0) + 500 * std::sin(1.7 * i * i));
    }
    WriteWave(tone, dir.File("tone8k.wav"));
    ASSERT_EQ(RunCli({"analyze", dir.File("tone8k.wav"), "--spectrum", "500", dir.File("sp.tsv"),
                      "--spectrogram", dir.File("sg.tsv"), "--height", "300"})
                  .exitCode,
              0);
    const auto spectrum = ReadTsv(dir.File("sp.tsv"));
    for (std::size_t i = 1; i < spectrum.size(); ++i) {
        // Columns 1 and 2 are the FFT and LPC levels. The loop covers every point, including those
        // above 4000 Hz, where a runaway value would show.
        EXPECT_LT(std::stod(spectrum[i][1]), 200) << spectrum[i][0];
        EXPECT_LT(std::stod(spectrum[i][2]), 200) << spectrum[i][0];
    }
    const auto picture = ReadTsv(dir.File("sg.tsv"));
    ASSERT_FALSE(picture.empty());
    const auto& column = picture[picture.size() / 2];
    // A height of 300 leaves 300 - 2 * 50 = 200 rows for 0 to 5000 Hz, so 700 Hz falls in row 28.
    // Multiplying before dividing keeps the integer arithmetic from giving 0.
    const std::size_t toneRow = column.size() * 700 / 5000;
    EXPECT_GT(std::stod(column[toneRow]), 0) << "the tone's row is lit";
    // The top row must repeat the level of row 200 * 3999 / 5000 = 159, the last one below half
    // the sampling rate.
    EXPECT_EQ(column.back(), column[column.size() * 3999 / 5000]);
}

// The spectrogram file holds, a line per column in column order, every level of the pane the
// core measures, with three decimals: for widths that split into blocks of columns evenly and
// unevenly, and for one narrower than a block.
TEST(CliAnalyze, TheSpectrogramFileHoldsEveryLevelInColumnOrder) {
    TempFolder dir;
    frontend::BatchDocument batch = frontend::OpenDocument(kVowel, std::nullopt);
    frontend::SynthesizeTable(*batch.doc, kVowel);
    const AnalysisSignal analysis(SignalView::Of(batch.doc->currentChannel));
    for (const int width : {7, 64, 301}) {
        const int height = 350;
        Spectrogram picture;
        ASSERT_TRUE(MeasureSpectrogram(analysis, SpectrogramOptionsFrom(batch.doc->settings), width,
                                       SpectrogramRows(height), picture, nullptr));
        std::string expected;
        for (int c = 0; c < picture.columns; ++c) {
            for (int r = 0; r < picture.rows; ++r) {
                expected += (r > 0 ? "\t" : "") + FixedNumberText(picture.Column(c)[r], 3);
            }
            expected += "\n";
        }
        const std::string file = dir.File("s" + std::to_string(width) + ".tsv");
        ASSERT_EQ(RunCli({"analyze", kVowel, "--width", std::to_string(width), "--height",
                          std::to_string(height), "--spectrogram", file})
                      .exitCode,
                  0);
        EXPECT_TRUE(ReadWholeFile(file) == expected) << width << " columns";
    }
}

TEST(CliTrace, RefusesRecordingsItCannotTrace) {
    TempFolder dir;
    // Under 10 ms gives a table of no columns, which no parameter file can hold.
    CChannels tiny;
    tiny.samples.Resize(2 * 50);
    tiny.sampleCount = 50;
    WriteWave(tiny, dir.File("tiny.wav"));
    const CliResult shortRun = RunCli({"trace", dir.File("tiny.wav"), "-o", dir.File("t.kpf")});
    EXPECT_EQ(shortRun.exitCode, 1);
    EXPECT_NE(shortRun.err.find("too short"), std::string::npos) << shortRun.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("t.kpf")));

    // Spectrogram options that give no spectrogram would trace every formant at its minimum.
    ASSERT_EQ(RunCli({"synth", kVowel, "-o", dir.File("vowel.wav")}).exitCode, 0);
    ASSERT_EQ(RunCli({"config", "init", dir.File("odd.cfg")}).exitCode, 0);
    std::string config = ReadWholeFile(dir.File("odd.cfg"));
    const std::int32_t points = 100;  // not a power of two
    // Swaps four bytes for four, so the file keeps its length and its version and is still
    // accepted as a configuration. Only this one option is wrong.
    config.replace(27616, 4, reinterpret_cast<const char*>(&points), 4);
    WriteBufferToFile(dir.File("odd.cfg"), config);
    const CliResult oddRun = RunCli(
        {"trace", dir.File("vowel.wav"), "-o", dir.File("t.kpf"), "--config", dir.File("odd.cfg")});
    EXPECT_EQ(oddRun.exitCode, 1) << oddRun.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("t.kpf")));
}

TEST(CliTrace, TracesARecordingIntoATableOfItsLength) {
    TempFolder dir;
    ASSERT_EQ(RunCli({"synth", kVowel, "-o", dir.File("vowel.wav")}).exitCode, 0);
    const CliResult result = RunCli({"trace", dir.File("vowel.wav"), "-o", dir.File("traced.kpf"),
                                     "--width", "500", "--height", "400"});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    frontend::BatchDocument traced = frontend::OpenDocument(dir.File("traced.kpf"), std::nullopt);
    const CellTable& table = traced.doc->table;
    ASSERT_EQ(table.ColumnCount(), 49);  // 5512 samples: 499 ms, fitted down to 490 ms
    std::vector<double> f0, f1, f2;
    for (int c = 5; c < 40; ++c) {
        f0.push_back(table.GetCellValue(c, CellTable::FindParameterRow("f0")));
        f1.push_back(table.GetCellValue(c, CellTable::FindParameterRow("f1")));
        f2.push_back(table.GetCellValue(c, CellTable::FindParameterRow("f2")));
    }
    std::sort(f0.begin(), f0.end());
    std::sort(f1.begin(), f1.end());
    std::sort(f2.begin(), f2.end());
    EXPECT_NEAR(f0[f0.size() / 2], 1200, 60);  // tenths of a hertz
    EXPECT_NEAR(f1[f1.size() / 2], 730, 45);
    EXPECT_NEAR(f2[f2.size() / 2], 1090, 65);
}

TEST(CliTrace, RefusesWidePanesAndParameterFiles) {
    TempFolder dir;
    ASSERT_EQ(RunCli({"synth", kVowel, "-o", dir.File("vowel.wav")}).exitCode, 0);
    // A pane of 3000 pixels is refused as usage, where the test above traces with 500.
    EXPECT_EQ(RunCli({"trace", dir.File("vowel.wav"), "-o", dir.File("t.kpf"), "--width", "3000"})
                  .exitCode,
              2);
    EXPECT_EQ(RunCli({"trace", dir.File("vowel.wav")}).exitCode, 2);
    // A parameter table is a valid document but not a recording, so this fails with 1 and the
    // message has to name the expected format.
    const CliResult table = RunCli({"trace", kVowel, "-o", dir.File("t.kpf")});
    EXPECT_EQ(table.exitCode, 1);
    EXPECT_NE(table.err.find("WAVE"), std::string::npos) << table.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("t.kpf")));
}

}  // namespace
}  // namespace larkspur::testing
