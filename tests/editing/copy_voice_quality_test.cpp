// Copy synthesis of voice quality: recordings made by our own engine, a modal vowel and a
// breathy one (aspiration in the voicing, a tilted spectrum, more breathiness noise), copied as
// the desktop program's Copy Synthesis copies them.
#include "analysis/copy_voice_quality.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "analysis/period_alternation.h"
#include "document/cell_table.h"
#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "synthesis/klatt_engine.h"
#include "tests/editing/copy_test_support.h"

namespace larkspur {
namespace {

constexpr int kColumns = 60;  // 600 ms

// A vowel at 120 Hz over the whole table (av 60 and the factory formants), with the given
// cells changed in every column, synthesized by the engine at 11025 Hz.
std::vector<std::int16_t> VowelSamples(const std::map<std::string, double>& cells) {
    CLarkspurDoc doc;
    doc.currentChannel.fileLengthMs = 10.0 * kColumns;
    doc.currentChannel.columnCount = kColumns;
    doc.table.Rebuild(kColumns, doc.currentChannel.parameters, true);
    std::map<std::string, double> all = {{"f0", 1200}, {"av", 60}};
    for (const auto& [symbol, value] : cells) all[symbol] = value;
    for (const auto& [symbol, value] : all) {
        const int row = CellTable::FindParameterRow(symbol.c_str());
        for (int c = 0; c < kColumns; ++c) doc.table.SetCellValue(c, row, value);
    }
    CKlattEngine engine;
    RunSynthesis(doc, engine);
    const std::int16_t* samples = doc.currentChannel.samples.data();
    return {samples, samples + static_cast<std::size_t>(doc.currentChannel.sampleCount)};
}

// The vowel as the WAVE bytes of a recording.
std::vector<std::uint8_t> Vowel(const std::map<std::string, double>& cells) {
    return CWave::WriteWave(VowelSamples(cells), 11025);
}

struct CopiedRows {
    int voiced = 0;
    double tl = 0, atu = 0;  // means over the voiced columns
    std::vector<double> tlValues, atuValues, diValues;
};

CopiedRows Copy(const std::vector<std::uint8_t>& wave) {
    CLarkspurDoc doc;
    CopiedRows out;
    EXPECT_TRUE(testing::CopyRecordingIntoTable(doc, wave));
    const int av = CellTable::FindParameterRow("av");
    for (int c = 0; c < doc.table.ColumnCount(); ++c) {
        if (doc.table.GetCellValue(c, av) <= 0) continue;
        ++out.voiced;
        out.tlValues.push_back(doc.table.GetCellValue(c, CellTable::FindParameterRow("tl")));
        out.atuValues.push_back(doc.table.GetCellValue(c, CellTable::FindParameterRow("atu")));
        out.diValues.push_back(doc.table.GetCellValue(c, CellTable::FindParameterRow("di")));
        out.tl += out.tlValues.back();
        out.atu += out.atuValues.back();
    }
    if (out.voiced > 0) {
        out.tl /= out.voiced;
        out.atu /= out.voiced;
    }
    return out;
}

// Breathy voicing is noisy: its periods correlate less from one to the next (0.4 ... 0.6 against
// 0.98 for the modal vowel, measured on the first difference). Its copy gets more breathiness
// noise (atu) than the modal one, whose tl and atu stay the factory's. (The noise of these
// vowels makes them brighter above 2 kHz than their copies, not darker, so tl is not raised.)
TEST(CopyVoiceQuality, ABreathyVowelGetsMoreBreathinessThanAModalOne) {
    const CopiedRows modal = Copy(Vowel({}));
    ASSERT_GT(modal.voiced, kColumns / 2);
    for (const double tl : modal.tlValues) EXPECT_EQ(tl, 0);
    for (const double atu : modal.atuValues) EXPECT_EQ(atu, 40);
    const std::map<std::string, double> breathyVoices[] = {
        {{"av", 54}, {"ah", 52}, {"tl", 14}, {"atu", 70}},  // aspiration in the voicing
        {{"tl", 18}, {"atu", 75}},                          // noisy, tilted voicing
    };
    for (const auto& cells : breathyVoices) {
        const CopiedRows breathy = Copy(Vowel(cells));
        ASSERT_GT(breathy.voiced, kColumns / 2);
        EXPECT_GT(breathy.atu, modal.atu + 5) << "atu " << cells.at("atu");
        EXPECT_GE(breathy.tl, modal.tl) << "atu " << cells.at("atu");
    }
}

// The modal vowel's copy has di 0 in every column. Vowels the engine makes with di give their di
// back within 8 points from the periods measured at their F0 around every voiced column. (The
// copy's pitch track reads such a vowel's pairs as one period, an octave down, from di 20 on;
// copy_paired_periods_test.cpp covers how the copy reads them as pairs again.)
TEST(CopyVoiceQuality, ADiplophonicVowelsPeriodsGiveItsDiBackAndAModalCopyHasNone) {
    const CopiedRows modal = Copy(Vowel({}));
    ASSERT_GT(modal.voiced, kColumns / 2);
    for (const double di : modal.diValues) EXPECT_EQ(di, 0);
    for (const double di : {0.0, 25.0, 35.0, 50.0}) {
        const std::vector<std::int16_t> made = VowelSamples({{"di", di}});
        const std::vector<double> samples(made.begin(), made.end());
        for (int c = 10; c < kColumns - 10; c += 5) {
            const PeriodAlternation found =
                MeasurePeriodAlternation(samples, (c + 0.5) * 110, 11025.0 / 120);
            // The engine's pulse is open for oq samples of the 11025 / 120 of a period.
            const double closed = 1.0 - FactoryParameters()[kOq].defaultValue * 120.0 / 11025;
            EXPECT_NEAR(DiplophoniaPercent(found, closed), di, 8)
                << "di " << di << ", column " << c;
        }
    }
}

}  // namespace
}  // namespace larkspur
