#pragma once
// The persisted options of a document that are not table fields (those live in the current
// channel): colours and the FFT/LPC, spectrogram and pitch options. Filled from the factory
// values and then from the configuration file.
//
// Threads: a plain record: one writer, or any number of readers while nobody writes. Throws:
// nothing but std::bad_alloc where it is copied.

#include <array>
#include <cstdint>

#include "synthesis/parameter_set.h"

namespace larkspur {

inline constexpr int kColourSlots = 20;
// Group colour entries offered by the Parameters Selection dialog and written to parameter files.
inline constexpr int kEditableGroupColours = 10;
// The rate a document is constructed with; the rate-dependent options start from it.
inline constexpr double kConstructionSampleRate = 11025.0;

std::array<Colour, kColourSlots> FactoryGroupColours();
std::array<Colour, kColourSlots> FactoryGraphColours();

// Frequency range of the FFT/LPC and spectrogram plots for a rate:
// trunc(trunc(rate * 0.5) / 1000) * 1000 (5000 at 11025 Hz, 11000 at 22050 Hz).
std::int32_t FrequencyRangeFor(double sampleRate);
// LPC order for a rate: ((4 - trunc(rate * 0.5 / 1000 * -2.0)) / 2) * 2 in integer arithmetic
// (14 at 11025 Hz, 26 at 22050 Hz).
std::int32_t LpcOrderFor(double sampleRate);
// trunc(256000 / rate): 23 at the construction rate.
std::int32_t AppliedWindowMsFor(double sampleRate);

// The on/off options are bools; the configuration file stores each as the integer 1 or 0 and
// reads any non-zero integer as on.
struct Settings {
    std::array<Colour, kColourSlots> groupColours = FactoryGroupColours();
    std::array<Colour, kColourSlots> graphColours = FactoryGraphColours();

    // FFT/LPC window options.
    std::int32_t fftWindowIndex = 3;  // points = 32 * 2^index
    std::int32_t fftWindowPoints = 256;
    std::int32_t fftAppliedWindowMs = AppliedWindowMsFor(kConstructionSampleRate);
    std::int32_t fftStepMs = 10;
    std::int32_t fftFrequencyRange = FrequencyRangeFor(kConstructionSampleRate);
    std::int32_t lpcOrder = LpcOrderFor(kConstructionSampleRate);
    bool fftAbsoluteScale = true;  // true = absolute dB scale, false = relative
    std::int32_t fftAbsoluteDb = 80;
    bool fftSizeInInches = true;  // true = inches, false = cm
    double fftPrintWidth = 6.0;
    double fftPrintHeight = 4.0;
    bool fftColour = true;         // true = colour, false = black and white
    bool fftFrequencyGrid = true;  // frequency grid lines drawn
    std::int32_t fftFrequencyGridHz = 1000;
    bool fftPowerGrid = true;  // level grid lines drawn
    std::int32_t fftPowerGridDb = 20;
    bool fftDrawLpc = true;         // the LPC curve drawn beside the FFT curve
    std::int32_t fftReserved = 10;  // stored only
    // The window's two layouts, signals side by side or overlaid (one of them is set); not
    // stored in the configuration file.
    bool fftSideBySide = true;
    bool fftOverlay = false;

    // Spectrogram window options.
    std::int32_t spectrogramWindowIndex = 1;  // index into 32, 64, 128, 256, 512 points
    std::int32_t spectrogramWindowPoints = 64;
    std::int32_t spectrogramFrequencyRange = FrequencyRangeFor(kConstructionSampleRate);
    std::int32_t spectrogramDynamicRangeDb = 35;
    double spectrogramPreEmphasis = 0.98;
    std::int32_t formantTrackingLpcOrder = LpcOrderFor(kConstructionSampleRate);
    bool spectrogramShowFormants = true;   // formant tracks computed and drawn
    bool spectrogramFrequencyGrid = true;  // frequency grid lines drawn
    std::int32_t spectrogramFrequencyGridHz = 1000;
    bool spectrogramTimeGrid = true;         // time grid lines drawn
    std::int32_t spectrogramTimeGridMs = 0;  // 0 = spacing follows the zoom
    bool spectrogramSizeInInches = true;     // true = inches, false = cm
    double spectrogramPrintWidth = 6.0;
    double spectrogramPrintHeight = 4.0;

    // Pitch options.
    double pitchWindowMs = 35.0;
    double pitchStepMs = 10.0;
    double pitchThresholdPercent = 2.0;
    std::int32_t pitchDeviationHz = 100;  // doubles in the file
    std::int32_t pitchRangeHighHz = 500;
    std::int32_t pitchRangeLowHz = 50;
    std::int32_t pitchDisplayHighHz = 300;
    std::int32_t pitchDisplayLowHz = 0;
    bool pitchFrequencyGrid = false;  // frequency grid lines drawn
    std::int32_t pitchFrequencyGridHz = 50;
    std::int32_t pitchMethod = 0;  // pitch method: 0 cepstral, 1 autocorrelation
    // Synthesis: 1 keeps each glottal period's fractional length for the next, so that F0 is
    // exact on average; 0 (the factory value) truncates each period as the engine always has.
    std::int32_t exactPitchPeriods = 0;

    // Recomputes the four options that follow the sample rate: fftFrequencyRange,
    // spectrogramFrequencyRange, lpcOrder and formantTrackingLpcOrder.
    void ApplySampleRate(double sampleRate);

    bool operator==(const Settings&) const = default;
};

// A child frame's stored placement; all zero means the frame's default placement.
struct FramePlacement {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool IsDefault() const { return x == 0 && y == 0 && width == 0 && height == 0; }
    bool operator==(const FramePlacement&) const = default;
};

// The placements of the four child-frame kinds, in the order the configuration file stores
// them. The desktop application keeps one of these for its lifetime (the frames update it as
// they move and resize).
struct FramePlacements {
    FramePlacement mainFrame;
    FramePlacement graphFrame;
    FramePlacement fftFrame;
    FramePlacement spectrogramFrame;

    bool operator==(const FramePlacements&) const = default;
};

}  // namespace larkspur
