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
#include "synthesis/synthesis_setup.h"

namespace larkspur {

inline constexpr int kColourSlots = 20;
// Group colour entries offered by the Parameters Selection dialog and written to parameter files.
inline constexpr int kEditableGroupColours = 10;
// The rate a document is constructed with; the rate-dependent options start from it.
inline constexpr double kConstructionSampleRate = kLowSynthesisRate;

std::array<Colour, kColourSlots> FactoryGroupColours();
std::array<Colour, kColourSlots> FactoryGraphColours();

// Frequency range of the FFT/LPC and spectrogram plots for a rate:
// trunc(trunc(rate * 0.5) / 1000) * 1000 (5000 at 11025 Hz, 11000 at 22050 Hz).
constexpr std::int32_t FrequencyRangeFor(double sampleRate) {
    const auto half = static_cast<std::int32_t>(sampleRate * 0.5);
    return (half / 1000) * 1000;
}
// LPC order for a rate: ((4 - trunc(rate * 0.5 / 1000 * -2.0)) / 2) * 2 in integer arithmetic
// (14 at 11025 Hz, 26 at 22050 Hz).
constexpr std::int32_t LpcOrderFor(double sampleRate) {
    const auto scaled = static_cast<std::int32_t>(sampleRate * 0.5 / 1000 * -2.0);
    return ((4 - scaled) / 2) * 2;
}
// trunc(256000 / rate): 23 at the construction rate.
constexpr std::int32_t AppliedWindowMsFor(double sampleRate) {
    return static_cast<std::int32_t>(256000 / sampleRate);
}

// The on/off options are bools; the configuration file stores each as the integer 1 or 0 and
// reads any non-zero integer as on. Each option but the colours is described in
// document/setting_table.h (its listing name, configuration offset, factory value and range).
// A record is a plain value: copies may be used on any thread, one writer at a time.
struct Settings {
    // Every option at its factory value (setting_table.h). Throws nothing.
    Settings();

    std::array<Colour, kColourSlots> groupColours = FactoryGroupColours();
    std::array<Colour, kColourSlots> graphColours = FactoryGraphColours();

    // FFT/LPC window options.
    std::int32_t fftWindowIndex{};  // points = 32 * 2^index
    std::int32_t fftWindowPoints{};
    std::int32_t fftAppliedWindowMs{};
    std::int32_t fftStepMs{};
    std::int32_t fftFrequencyRange{};
    std::int32_t lpcOrder{};
    bool fftAbsoluteScale{};  // true = absolute dB scale, false = relative
    std::int32_t fftAbsoluteDb{};
    bool fftSizeInInches{};  // true = inches, false = cm
    double fftPrintWidth{};
    double fftPrintHeight{};
    bool fftColour{};         // true = colour, false = black and white
    bool fftFrequencyGrid{};  // frequency grid lines drawn
    std::int32_t fftFrequencyGridHz{};
    bool fftPowerGrid{};  // level grid lines drawn
    std::int32_t fftPowerGridDb{};
    bool fftDrawLpc{};           // the LPC curve drawn beside the FFT curve
    std::int32_t fftReserved{};  // stored only
    // The window's two layouts, signals side by side or overlaid (one of them is set); not
    // stored in the configuration file.
    bool fftSideBySide{};
    bool fftOverlay{};

    // Spectrogram window options.
    std::int32_t spectrogramWindowIndex{};  // index into 32, 64, 128, 256, 512 points
    std::int32_t spectrogramWindowPoints{};
    std::int32_t spectrogramFrequencyRange{};
    std::int32_t spectrogramDynamicRangeDb{};
    double spectrogramPreEmphasis{};
    std::int32_t formantTrackingLpcOrder{};
    bool spectrogramShowFormants{};   // formant tracks computed and drawn
    bool spectrogramFrequencyGrid{};  // frequency grid lines drawn
    std::int32_t spectrogramFrequencyGridHz{};
    bool spectrogramTimeGrid{};            // time grid lines drawn
    std::int32_t spectrogramTimeGridMs{};  // 0 = spacing follows the zoom
    bool spectrogramSizeInInches{};        // true = inches, false = cm
    double spectrogramPrintWidth{};
    double spectrogramPrintHeight{};

    // Pitch options.
    double pitchWindowMs{};
    double pitchStepMs{};
    double pitchThresholdPercent{};
    std::int32_t pitchDeviationHz{};  // doubles in the file
    std::int32_t pitchRangeHighHz{};
    std::int32_t pitchRangeLowHz{};
    std::int32_t pitchDisplayHighHz{};
    std::int32_t pitchDisplayLowHz{};
    bool pitchFrequencyGrid{};  // frequency grid lines drawn
    std::int32_t pitchFrequencyGridHz{};
    std::int32_t pitchMethod{};  // pitch method: 0 cepstral, 1 autocorrelation
    // The copy synthesis's pitch method: 0 (and anything but 1) autocorrelation, 1 cepstral.
    // The other pitch tracks follow pitchMethod.
    std::int32_t copyPitchMethod{};
    // Synthesis: 1 keeps each glottal period's fractional length for the next, so that F0 is
    // exact on average; 0 truncates each period as the engine always has.
    std::int32_t exactPitchPeriods{};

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
