/*
 * Checks the rules behind the options for the FFT/LPC, spectrogram and pitch displays: list texts,
 * limits, defaults and storage. Values travel in plain structs that a Fill function loads from a
 * document's settings, that the Choose, Limit and Apply functions adjust in place, and that a
 * Store function writes back. A document opened on a configuration file also has that file patched
 * by Store. The pure rules are tested on bare structs with only the needed fields set, the round
 * trips on a whole document.
 */
#include "editing/analysis_options.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "document/configuration_file.h"
#include "document/larkspur_doc.h"
#include "tests/document/temp_folder.h"

namespace larkspur {
namespace {

using testing::F64At;
using testing::I32At;
using testing::ReadBytes;
using testing::TempFolder;

// Each text pairs the analysis bandwidth, rate divided by points, with the window length. The
// bandwidth is cut, not rounded: 11025 / 32 = 344.53 gives 344, and 11025 / 8192 = 1.35 gives 1.
// Padding is part of the expected text, so spaces matter.
TEST(AnalysisOptions, WindowListTextsFollowTheRate) {
    const std::vector<std::string> at11025 = WindowLengthTexts(11025, kFftWindowChoices);
    ASSERT_EQ(at11025.size(), 9u);
    EXPECT_EQ(at11025[0], "  344  Hz  (  32 pts)");
    EXPECT_EQ(at11025[1], "  172  Hz  (  64 pts)");
    EXPECT_EQ(at11025[3], "  43  Hz   ( 256 pts)");
    EXPECT_EQ(at11025[8], "  1  Hz   (8192 pts)");
    // The shorter list has the same lengths at its start: its last entry, index 4, is 32 << 4 =
    // 512 points, and 22050 / 512 = 43.07 shows as 43.
    const std::vector<std::string> spectrogram =
        WindowLengthTexts(22050, kSpectrogramWindowChoices);
    ASSERT_EQ(spectrogram.size(), 5u);
    EXPECT_EQ(spectrogram[4], "  43  Hz   ( 512 pts)");
    for (int k = 0; k < kFftWindowChoices; ++k) EXPECT_EQ(WindowPointsFor(k), 32 << k);
}

// The milliseconds come from the points at a fixed 11025 Hz, whatever the sample rate, and are cut
// to whole numbers: 32 points last 2.9 ms and give 2, 1024 points last 92.9 ms and give 92. That
// is why index 3 yields 23 at 11025, 22050 and 48000 alike.
TEST(AnalysisOptions, ChoosingAWindowSetsItsPointsAndTheLongestAppliedWindow) {
    struct Case {
        double rate;
        int index;
        int points;
        int appliedMs;
    };
    for (const Case& c :
         {Case{11025, 3, 256, 23}, Case{11025, 0, 32, 2}, Case{11025, 8, 8192, 743},
          Case{22050, 3, 256, 23}, Case{22050, 5, 1024, 92}, Case{48000, 3, 256, 23}}) {
        FftLpcOptionsValues v;
        v.sampleRate = c.rate;
        ChooseFftWindow(v, c.index);
        EXPECT_EQ(v.windowIndex, c.index);
        EXPECT_EQ(v.windowPoints, c.points);
        EXPECT_EQ(v.appliedWindowMs, c.appliedMs) << c.rate << " " << c.index;
    }
}

// The maximum is the frame's own length in whole milliseconds, 23 for index 3. The return value
// tells whether the number was changed, so the maximum itself and 0 both pass as false.
TEST(AnalysisOptions, AppliedWindowBeyondTheFrameIsCutToItsMaximum) {
    FftLpcOptionsValues v;
    v.sampleRate = 11025;
    // Only the index is set here, without ChooseFftWindow, so the limit has to hold for a struct
    // filled field by field.
    v.windowIndex = 3;
    for (int within : {0, 1, 22, 23}) {
        v.appliedWindowMs = within;
        EXPECT_FALSE(LimitAppliedWindow(v)) << within;
        EXPECT_EQ(v.appliedWindowMs, within);
    }
    v.appliedWindowMs = 30;
    EXPECT_TRUE(LimitAppliedWindow(v));
    EXPECT_EQ(v.appliedWindowMs, 23);
}

// The comparison uses the exact half rate, but the replacement is that half cut to a multiple of
// 1000. At 11025 Hz the half is 5512.5: 5512 stays, while 5513 drops to 5000 and not to 5512.
TEST(AnalysisOptions, FrequencyRangeAboveHalfTheRateIsCutToWholeKilohertz) {
    struct Case {
        double rate;
        int typed;
        bool cut;
        int result;
    };
    // At 22050 Hz the half is exactly 11025, which is still allowed; one more falls to 11000. Zero
    // is below the limit and passes unchanged.
    for (const Case& c : {Case{11025, 6000, true, 5000}, Case{11025, 5512, false, 5512},
                          Case{11025, 5513, true, 5000}, Case{22050, 11026, true, 11000},
                          Case{22050, 11025, false, 11025}, Case{11025, 0, false, 0}}) {
        FftLpcOptionsValues v;
        v.sampleRate = c.rate;
        v.frequencyRange = c.typed;
        EXPECT_EQ(LimitFrequencyRange(v), c.cut) << c.typed;
        EXPECT_EQ(v.frequencyRange, c.result) << c.typed;
    }
}

// Odd orders lose one in magnitude, so -3 becomes -2 and not -4. The formant order is also capped
// at 400, whereas the LPC order is only tested against 4 to 100, both ends included, with a
// message for the rest.
TEST(AnalysisOptions, OrdersAreMadeEvenTowardZero) {
    EXPECT_EQ(EvenOrder(15), 14);
    EXPECT_EQ(EvenOrder(14), 14);
    EXPECT_EQ(EvenOrder(5), 4);
    EXPECT_EQ(EvenOrder(-3), -2);
    EXPECT_EQ(LimitFormantOrder(401), 400);
    EXPECT_EQ(LimitFormantOrder(1001), 400);
    EXPECT_EQ(LimitFormantOrder(27), 26);
    EXPECT_FALSE(LpcOrderInRange(3));
    EXPECT_TRUE(LpcOrderInRange(4));
    EXPECT_TRUE(LpcOrderInRange(100));
    EXPECT_FALSE(LpcOrderInRange(101));
    EXPECT_EQ(LpcOrderRangeMessage(), "Please enter an integer between 4 and 100.");
}

// The frequency range and the LPC orders depend on the rate; the other defaults checked are the
// same at both rates.
TEST(AnalysisOptions, DefaultButtonsSetTheirValuesForTheRate) {
    for (double rate : {11025.0, 22050.0}) {
        FftLpcOptionsValues f;
        f.sampleRate = rate;
        // These fields start away from their defaults, so the checks below pass only if
        // ApplyFftLpcDefaults really writes them.
        f.absoluteScale = false;
        f.colour = false;
        f.powerGrid = false;
        f.drawLpc = false;
        f.printWidth = 1;
        ApplyFftLpcDefaults(f);
        EXPECT_EQ(f.windowIndex, 3);
        EXPECT_EQ(f.windowPoints, 256);
        // 256 points count at 11025 Hz: 23 ms at every rate.
        EXPECT_EQ(f.appliedWindowMs, 23);
        // The range is half the rate cut to whole kilohertz, as in LimitFrequencyRange: 5512.5
        // gives 5000 and 11025 gives 11000.
        EXPECT_EQ(f.frequencyRange, rate == 11025 ? 5000 : 11000);
        EXPECT_EQ(f.lpcOrder, rate == 11025 ? 14 : 26);
        EXPECT_EQ(f.stepMs, 10);
        EXPECT_TRUE(f.absoluteScale);
        EXPECT_EQ(f.absoluteDb, 80);
        EXPECT_TRUE(f.colour);
        EXPECT_TRUE(f.powerGrid);
        EXPECT_EQ(f.powerGridDb, 20);
        EXPECT_EQ(f.frequencyGridHz, 1000);
        EXPECT_TRUE(f.drawLpc);
        EXPECT_EQ(f.printWidth, 6.0);
        EXPECT_TRUE(f.sizeInInches);

        SpectrogramOptionsValues s;
        s.sampleRate = rate;
        s.showFormants = false;
        s.sizeInInches = false;
        s.timeGridMs = 40;
        ApplySpectrogramDefaults(s);
        EXPECT_EQ(s.windowIndex, 1);
        EXPECT_EQ(s.windowPoints, 64);
        EXPECT_EQ(s.preEmphasis, 0.98);
        EXPECT_EQ(s.dynamicRangeDb, 35);
        EXPECT_EQ(s.frequencyRange, rate == 11025 ? 5000 : 11000);
        EXPECT_EQ(s.formantLpcOrder, rate == 11025 ? 14 : 26);
        EXPECT_TRUE(s.sizeInInches);
        EXPECT_EQ(s.timeGridMs, 0);
        EXPECT_FALSE(s.showFormants);  // "Display formants" keeps its value
    }
    PitchOptionsValues p;
    ApplyPitchDefaults(p);
    EXPECT_EQ(p.thresholdPercent, 1);
    EXPECT_EQ(p.displayLowHz, 50);
    EXPECT_EQ(p.displayHighHz, 500);
    EXPECT_TRUE(p.frequencyGrid);
    EXPECT_EQ(p.frequencyGridHz, 20);
}

// Filling and storing is not lossless: the pitch threshold and window are whole numbers in the
// options, so fractions in the settings are gone after a store even when nothing was edited.
TEST(AnalysisOptions, FillAndStoreRoundTripThroughTheSettings) {
    CLarkspurDoc doc;
    doc.settings.pitchThresholdPercent = 2.5;
    doc.settings.pitchWindowMs = 35.9;
    doc.settings.spectrogramSizeInInches = false;
    // The fractions are cut, not rounded: 2.5 becomes 2 and 35.9 becomes 35.
    PitchOptionsValues p = FillPitchOptions(doc);
    EXPECT_EQ(p.thresholdPercent, 2);
    EXPECT_EQ(p.windowMs, 35);
    StorePitchOptions(doc, p);
    EXPECT_EQ(doc.settings.pitchThresholdPercent, 2.0);
    EXPECT_EQ(doc.settings.pitchWindowMs, 35.0);

    SpectrogramOptionsValues s = FillSpectrogramOptions(doc);
    EXPECT_FALSE(s.sizeInInches);
    s.sizeInInches = true;
    StoreSpectrogramOptions(doc, s);
    EXPECT_TRUE(doc.settings.spectrogramSizeInInches);

    FftLpcOptionsValues f = FillFftLpcOptions(doc);
    f.lpcOrder = 15;
    // Only the index changes, not windowPoints; the store must still leave matching points in the
    // settings, 32 << 5 = 1024. It also makes the odd order 15 even.
    f.windowIndex = 5;
    StoreFftLpcOptions(doc, f);
    EXPECT_EQ(doc.settings.lpcOrder, 14);
    EXPECT_EQ(doc.settings.fftWindowIndex, 5);
    EXPECT_EQ(doc.settings.fftWindowPoints, 1024);
}

// OK writes the dialog's block into the configuration file and nothing else.
TEST(AnalysisOptions, StoringPatchesOnlyTheDialogsBlockOfTheConfigurationFile) {
    TempFolder folder;
    const std::string path = folder.File(kConfigurationFileName);
    CLarkspurDoc doc(path);  // writes the factory file
    const std::vector<std::uint8_t> before = ReadBytes(path);
    ASSERT_EQ(before.size(), kConfigurationFileSize);

    // All three option sets are stored in turn, so a later store must also keep what an earlier
    // one wrote.
    FftLpcOptionsValues f = FillFftLpcOptions(doc);
    f.frequencyGridHz = 500;
    f.printHeight = 3.5;
    StoreFftLpcOptions(doc, f);
    SpectrogramOptionsValues s = FillSpectrogramOptions(doc);
    s.dynamicRangeDb = 50;
    StoreSpectrogramOptions(doc, s);
    PitchOptionsValues p = FillPitchOptions(doc);
    p.displayHighHz = 400;
    StorePitchOptions(doc, p);

    const std::vector<std::uint8_t> after = ReadBytes(path);
    ASSERT_EQ(after.size(), kConfigurationFileSize);
    EXPECT_EQ(I32At(after, 27592), 500);  // fftFrequencyGridHz
    EXPECT_EQ(F64At(after, 27576), 3.5);  // fftPrintHeight
    EXPECT_EQ(I32At(after, 27628), 50);   // spectrogramDynamicRangeDb
    EXPECT_EQ(I32At(after, 27720), 400);  // pitchDisplayHighHz
    // The four values read above lie beyond byte 27536, so everything before it must match the
    // factory file byte for byte.
    for (std::size_t i = 0; i < 27536; ++i) ASSERT_EQ(after[i], before[i]) << i;
}

// Storing needs an existing file of the expected version. Otherwise the settings still change in
// memory, and the user gets neither a message nor a beep.
TEST(AnalysisOptions, MissingOrForeignConfigurationFileIsLeftAloneSilently) {
    TempFolder folder;
    const std::string path = folder.File(kConfigurationFileName);
    // Declared before the document, so it is destroyed after it and the pointer handed over stays
    // valid throughout the document's life.
    SilentInteraction ui;
    CLarkspurDoc doc(path);
    doc.SetUserInteraction(&ui);

    // The document wrote this file when it was constructed; removing it now shows that a store
    // does not create it again.
    std::filesystem::remove(path);
    FftLpcOptionsValues f = FillFftLpcOptions(doc);
    f.frequencyGridHz = 500;
    StoreFftLpcOptions(doc, f);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(doc.settings.fftFrequencyGridHz, 500);  // the document keeps the new value

    // The image is well formed apart from its version text, so the version alone must make the
    // store leave it untouched.
    ConfigurationRecord foreign;
    foreign.version = "1808";
    WriteConfigurationImage(path, EncodeConfiguration(foreign));
    const std::vector<std::uint8_t> before = ReadBytes(path);
    PitchOptionsValues p = FillPitchOptions(doc);
    p.displayHighHz = 444;
    StorePitchOptions(doc, p);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(doc.settings.pitchDisplayHighHz, 444);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.beeps, 0);
}

}  // namespace
}  // namespace larkspur
