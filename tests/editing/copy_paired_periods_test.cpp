// Copy synthesis of diplophonic voices: the copy's pitch track reads a strongly diplophonic
// voice's pairs of periods as one period an octave down (or, below 120 Hz, as no voice at all),
// and the copy decides by synthesis whether a stretch is one long period or an alternating
// pair. Recordings are made by our own engine (with a little noise) and by espeak-ng.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "document/cell_table.h"
#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "synthesis/klatt_engine.h"
#include "tests/editing/copy_test_support.h"

namespace larkspur {
namespace {

// One steady voice over part of a table, silence around it.
struct Voice {
    double f0 = 120;
    double di = 0;
    int ss = 0;
    bool highRate = false;  // synthesized at 22050 Hz rather than 11025
    double fl = 0;
    double di2 = -1;     // when >= 0, the di of the second half of the voice
    int di2Columns = 0;  // when > 0, di2 lasts only this many columns from the middle on
};

constexpr int kColumns = 70;                 // 700 ms
constexpr int kFirstVoiced = 10;             // silence before
constexpr int kLastVoiced = kColumns - 10;   // ... and after
constexpr double kNoiseBelowVoiceDb = 35.0;  // the little noise added

// The voice synthesized by the engine, with white noise kNoiseBelowVoiceDb below its level, as
// the WAVE bytes of a recording.
std::vector<std::uint8_t> Recording(const Voice& voice) {
    CLarkspurDoc doc;
    doc.currentChannel.fileLengthMs = 10.0 * kColumns;
    doc.currentChannel.columnCount = kColumns;
    if (voice.highRate) doc.currentChannel.parameters[kF6].shown = true;
    doc.table.Rebuild(kColumns, doc.currentChannel.parameters, true);
    for (int c = 0; c < kColumns; ++c) {
        const bool on = c >= kFirstVoiced && c < kLastVoiced;
        const int middle = (kFirstVoiced + kLastVoiced) / 2;
        const bool second = voice.di2 >= 0 && c >= middle &&
                            (voice.di2Columns <= 0 || c < middle + voice.di2Columns);
        doc.table.SetCellValue(c, kF0, 10 * voice.f0);
        doc.table.SetCellValue(c, kAv, on ? 60 : 0);
        doc.table.SetCellValue(c, kSs, voice.ss);
        doc.table.SetCellValue(c, kFl, voice.fl);
        doc.table.SetCellValue(c, kDi, second ? voice.di2 : voice.di);
        doc.table.SetCellValue(c, kF1, 700);  // an open vowel
        doc.table.SetCellValue(c, kB1, 90);
        doc.table.SetCellValue(c, kF2, 1200);
        doc.table.SetCellValue(c, kB2, 100);
    }
    CKlattEngine engine;
    RunSynthesis(doc, engine);
    const std::int16_t* made = doc.currentChannel.samples.data();
    const auto count = static_cast<std::size_t>(doc.currentChannel.sampleCount);
    double power = 0;
    for (std::size_t i = 0; i < count; ++i) power += static_cast<double>(made[i]) * made[i];
    const double noise = std::sqrt(power / count) * std::pow(10.0, -kNoiseBelowVoiceDb / 20);
    std::mt19937 random(7);
    std::normal_distribution<double> gauss(0.0, noise);
    std::vector<std::int16_t> noisy(count);
    for (std::size_t i = 0; i < count; ++i) {
        noisy[i] = static_cast<std::int16_t>(
            std::clamp(std::lround(made[i] + gauss(random)), -32768L, 32767L));
    }
    return CWave::WriteWave(noisy, doc.currentChannel.sampleRate);
}

std::vector<std::uint8_t> FileBytes(const std::string& name) {
    std::ifstream in(std::string(LARKSPUR_TEST_DATA) + "/editing/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The copy's f0 (Hz) and di of each column, and which columns it voices (av > 0).
struct Copied {
    std::vector<double> f0, di;
    std::vector<bool> voiced;
    int voicedCount = 0;
};

Copied Copy(const std::vector<std::uint8_t>& wave) {
    CLarkspurDoc doc;
    Copied out;
    EXPECT_TRUE(testing::CopyRecordingIntoTable(doc, wave));
    for (int c = 0; c < doc.table.ColumnCount(); ++c) {
        out.voiced.push_back(doc.table.GetCellValue(c, kAv) > 0);
        out.f0.push_back(doc.table.GetCellValue(c, kF0) / 10);
        out.di.push_back(doc.table.GetCellValue(c, kDi));
        if (out.voiced.back()) ++out.voicedCount;
    }
    return out;
}

double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The copy's voiced columns from `first` to `end`: their share within `share` of F0, and their
// median di.
struct Reading {
    int voiced = 0;
    double withinF0 = 0;
    double medianDi = -1;
};

Reading Read(const Copied& copy, int first, int end, double f0, double share) {
    Reading out;
    std::vector<double> di;
    int within = 0;
    for (int c = first; c < end && c < static_cast<int>(copy.f0.size()); ++c) {
        if (!copy.voiced[static_cast<std::size_t>(c)]) continue;
        ++out.voiced;
        if (std::abs(copy.f0[static_cast<std::size_t>(c)] - f0) <= share * f0) ++within;
        di.push_back(copy.di[static_cast<std::size_t>(c)]);
    }
    out.withinF0 = out.voiced > 0 ? static_cast<double>(within) / out.voiced : 0.0;
    out.medianDi = Median(di);
    return out;
}

std::string Describe(const Voice& v) {
    return "ss " + std::to_string(v.ss) + ", " + std::to_string(static_cast<int>(v.f0)) +
           " Hz, di " + std::to_string(static_cast<int>(v.di)) +
           (v.highRate ? ", 22050 Hz" : ", 11025 Hz");
}

// Both flow models, across F0 and di, at both rates: the copy voices the vowel with its
// true F0 (not the pairs' F0 an octave down) and gives its di back.
TEST(CopyPairedPeriods, DiplophonicVowelsCopyWithTheirF0AndDi) {
    const Voice voices[] = {
        {.f0 = 90, .di = 25, .ss = 2},
        {.f0 = 90, .di = 40, .ss = 1},
        {.f0 = 90, .di = 60, .ss = 1, .highRate = true},
        {.f0 = 100, .di = 45, .ss = 2, .highRate = true},
        {.f0 = 120, .di = 25, .ss = 1},
        {.f0 = 120, .di = 40, .ss = 2},
        {.f0 = 120, .di = 50, .ss = 2},
        {.f0 = 120, .di = 60, .ss = 1},
        {.f0 = 140, .di = 30, .ss = 1, .highRate = true},
        {.f0 = 150, .di = 55, .ss = 2, .highRate = true},
        {.f0 = 160, .di = 45, .ss = 2, .highRate = true},
        {.f0 = 160, .di = 50, .ss = 1},
    };
    for (const Voice& voice : voices) {
        const Copied copy = Copy(Recording(voice));
        const Reading r = Read(copy, kFirstVoiced + 3, kLastVoiced - 3, voice.f0, 0.03);
        EXPECT_GE(r.voiced, (kLastVoiced - kFirstVoiced - 6) * 9 / 10) << Describe(voice);
        EXPECT_GE(r.withinF0, 0.9) << Describe(voice);
        EXPECT_NEAR(r.medianDi, voice.di, 10) << Describe(voice);
    }
}

// Modal vowels of every model, creaky engine voices (low, with strong flutter) and espeak-ng's
// modal speech, dry at 11025 Hz and reverberant at 16000 Hz (whose every period shows a second
// excitation that a pair's copy imitates well), keep di 0 and the F0 they had.
TEST(CopyPairedPeriods, ModalAndCreakyVoicesKeepDiZeroAndTheirF0) {
    const Voice voices[] = {
        {.f0 = 90, .ss = 0},           {.f0 = 120, .ss = 1},
        {.f0 = 160, .ss = 2},          {.f0 = 100, .ss = 1, .highRate = true},
        {.f0 = 70, .ss = 2, .fl = 80}, {.f0 = 80, .ss = 0, .fl = 100},
    };
    for (const Voice& voice : voices) {
        const Copied copy = Copy(Recording(voice));
        const Reading r = Read(copy, kFirstVoiced + 3, kLastVoiced - 3, voice.f0, 0.05);
        EXPECT_GE(r.withinF0, 0.9) << Describe(voice);
        for (std::size_t c = 0; c < copy.di.size(); ++c) {
            EXPECT_EQ(copy.di[c], 0) << Describe(voice) << ", column " << c;
        }
    }
    for (const char* name : {"modal_speech_11025.wav", "reverberant_speech_16000.wav"}) {
        const std::vector<std::uint8_t> wave = FileBytes(name);
        ASSERT_FALSE(wave.empty()) << name;
        const Copied copy = Copy(wave);
        EXPECT_GT(copy.voicedCount, 50) << name;
        for (std::size_t c = 0; c < copy.di.size(); ++c) {
            EXPECT_EQ(copy.di[c], 0) << name << ", column " << c;
        }
    }
}

// At a stretch's edges: the voice's first and last columns after silence take the pairs' F0
// too (no column an octave down where the voice starts or ends), and where a modal voice turns
// diplophonic without a pause, the modal half keeps its F0 and di 0 while the diplophonic half
// gets its F0 and di; a diplophonic moment too short to be read as pairs stays as it was.
TEST(CopyPairedPeriods, TheDecisionReachesTheStretchsEdgesAndStopsWhereTheVoiceChanges) {
    const Voice whole{.f0 = 100, .di = 45, .ss = 2};
    const Copied copy = Copy(Recording(whole));
    const Reading all = Read(copy, 0, kColumns, whole.f0, 0.05);
    EXPECT_GT(all.voiced, kLastVoiced - kFirstVoiced - 6);
    EXPECT_EQ(all.withinF0, 1.0) << "a voiced column an octave off";

    const Voice turning{.f0 = 110, .di = 0, .ss = 1, .di2 = 45};
    const Copied turned = Copy(Recording(turning));
    const int middle = (kFirstVoiced + kLastVoiced) / 2;
    const Reading modal = Read(turned, kFirstVoiced + 3, middle - 4, turning.f0, 0.03);
    const Reading paired = Read(turned, middle + 4, kLastVoiced - 3, turning.f0, 0.03);
    EXPECT_GE(modal.withinF0, 0.9);
    EXPECT_EQ(modal.medianDi, 0);
    EXPECT_GE(paired.withinF0, 0.9);
    EXPECT_NEAR(paired.medianDi, turning.di2, 10);
    const Reading edges = Read(turned, 0, kColumns, turning.f0, 0.05);
    EXPECT_GE(edges.withinF0, 0.95) << "columns an octave off around the change";

    // An alternation held for 130 ms is no register of the voice: the copy gives it no di (and
    // the F0 the pitch track hears there), the voice around it keeps its F0.
    const Voice brief{.f0 = 110, .di = 0, .ss = 1, .di2 = 45, .di2Columns = 13};
    const Copied briefCopy = Copy(Recording(brief));
    EXPECT_GE(Read(briefCopy, kFirstVoiced + 3, middle - 3, brief.f0, 0.05).withinF0, 0.95);
    EXPECT_GE(Read(briefCopy, middle + 16, kLastVoiced - 3, brief.f0, 0.05).withinF0, 0.95);
    for (std::size_t c = 0; c < briefCopy.di.size(); ++c) {
        EXPECT_EQ(briefCopy.di[c], 0) << "column " << c;
    }
}

}  // namespace
}  // namespace larkspur
