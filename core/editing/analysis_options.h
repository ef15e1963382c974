#pragma once
// The "FFT/LPC Option", "Spectrogram Option" and "Pitch option" dialogs: their values as plain
// records the desktop dialogs fill and read, the checks and defaults they apply while open, and
// what OK stores into the document and the configuration file.

#include <optional>
#include <string>
#include <vector>

#include "analysis/pitch_track.h"

namespace larkspur {

class CLarkspurDoc;

inline constexpr const char* kFrequencyRangeTooHighMessage =  // string 61530
    "Selected display frequency is out of range.\nIt will be adjusted to maximum. ";
inline constexpr const char* kAppliedWindowTooLongMessage =  // string 61531
    "Selected applied window is out of range.\nIt will be adjusted to maximum.";

inline constexpr int kFftWindowChoices = 9;          // 32 ... 8192 points
inline constexpr int kSpectrogramWindowChoices = 5;  // 32 ... 512 points
inline constexpr int kMinimumLpcOrder = 4;
inline constexpr int kMaximumLpcOrder = 100;
inline constexpr int kMaximumFormantLpcOrder = 400;

// Points of window-list entry `index`: 2^(index + 5).
int WindowPointsFor(int index);
// The texts of the first `count` window-list entries at rate fs: "  %d  Hz  " of trunc(fs / n)
// followed by the entry's point label.
std::vector<std::string> WindowLengthTexts(double sampleRate, int count);
// The longest applied window a frame of `points` holds at fs: trunc(points * 1000 / fs) ms.
int MaximumAppliedWindowMs(int points, double sampleRate);
// An LPC order rounded toward zero to an even number.
int EvenOrder(int order);
// "Please enter an integer between 4 and 100." when the LPC order lies outside that range.
std::string LpcOrderRangeMessage();
bool LpcOrderInRange(int order);

// A value OK refuses: which field holds it and the message naming that field and its range.
// The dialog shows the message and puts the focus on the field.
template <typename Field>
struct OptionRefusal {
    Field field;
    std::string message;
};

// The print size every dialog takes, in inches or centimetres alike.
inline constexpr double kMinimumPrintSize = 0.1;
inline constexpr double kMaximumPrintSize = 100.0;

// --- "FFT/LPC Option" ---

struct FftLpcOptionsValues {
    double sampleRate = 11025;  // the synthesis rate: the list, the checks and the defaults
    int windowIndex = 3;
    int windowPoints = 256;
    int appliedWindowMs = 23;
    int frequencyRange = 5000;
    int stepMs = 10;
    int lpcOrder = 14;
    bool drawLpc = true;
    bool absoluteScale = true;  // true absolute, false relative
    int absoluteDb = 80;
    bool sizeInInches = true;  // true inches, false cm
    double printWidth = 6.0;
    double printHeight = 4.0;
    bool colour = true;  // true colour, false black and white
    bool frequencyGrid = true;
    int frequencyGridHz = 1000;
    bool powerGrid = true;
    int powerGridDb = 20;
};

FftLpcOptionsValues FillFftLpcOptions(const CLarkspurDoc& doc);
// A window-list entry chosen: its index, its points and the longest applied window for them.
void ChooseFftWindow(FftLpcOptionsValues& values, int index);
// The applied window limited to what the selected entry holds; true when it was cut (the dialog
// then beeps and shows message 61531).
bool LimitAppliedWindow(FftLpcOptionsValues& values);
// The frequency range limited to half the rate, as trunc(trunc(fs) / 2 / 1000) * 1000; true when
// it was cut (the dialog then beeps and shows message 61530).
bool LimitFrequencyRange(FftLpcOptionsValues& values);
// "Default size": every field to its default for the dialog's rate.
void ApplyFftLpcDefaults(FftLpcOptionsValues& values);
// OK: the values into the document's settings (the LPC order rounded down to an even number)
// and into the FFT/LPC block of the document's configuration file, when it can be read and
// carries the current version. A failed write is reported through doc.ui().
void StoreFftLpcOptions(CLarkspurDoc& doc, const FftLpcOptionsValues& values);

enum class FftLpcField { PrintWidth, PrintHeight };
// The print size a picture can be drawn at (a width of 0 makes a bitmap of no pixels).
std::optional<OptionRefusal<FftLpcField>> CheckFftLpcOptions(const FftLpcOptionsValues& values);

// --- "Spectrogram Option" ---

struct SpectrogramOptionsValues {
    double sampleRate = 11025;
    int windowIndex = 1;
    int windowPoints = 64;
    int frequencyRange = 5000;
    int dynamicRangeDb = 35;
    double preEmphasis = 0.98;
    bool showFormants = true;
    int formantLpcOrder = 14;
    bool frequencyGrid = true;
    int frequencyGridHz = 1000;
    bool timeGrid = true;
    int timeGridMs = 0;        // 0 = automatic
    bool sizeInInches = true;  // true "Inches", false "cm"
    double printWidth = 6.0;
    double printHeight = 4.0;
};

SpectrogramOptionsValues FillSpectrogramOptions(const CLarkspurDoc& doc);
void ChooseSpectrogramWindow(SpectrogramOptionsValues& values, int index);
// The formant-tracking order made even and at most 400 (when the edit loses focus).
int LimitFormantOrder(int order);
// "Defaults": everything but "Display formants" to its default for the dialog's rate.
void ApplySpectrogramDefaults(SpectrogramOptionsValues& values);
void StoreSpectrogramOptions(CLarkspurDoc& doc, const SpectrogramOptionsValues& values);

inline constexpr int kMaximumSpectrogramRangeHz = 100000;
inline constexpr int kMaximumDynamicRangeDb = 200;

enum class SpectrogramField {
    FrequencyRange,
    DynamicRange,
    PreEmphasis,
    FormantLpcOrder,
    PrintWidth,
    PrintHeight
};
// A frequency range of 1 Hz or more, a dynamic range of 1 to 200 dB (0 leaves the picture
// blank), a pre-emphasis of 0 to 1, 4 to 400 formant tracking coefficients (fewer model at most
// one resonance, so the formant dots vanish) and a print size a picture can be drawn at.
std::optional<OptionRefusal<SpectrogramField>> CheckSpectrogramOptions(
    const SpectrogramOptionsValues& values);

// --- "Pitch option" (integers in the dialog) ---

struct PitchOptionsValues {
    int windowMs = 35;
    int stepMs = 10;
    int deviationHz = 100;
    int thresholdPercent = 2;
    int rangeLowHz = 50;
    int rangeHighHz = 500;
    int displayLowHz = 0;
    int displayHighHz = 300;
    bool frequencyGrid = false;
    int frequencyGridHz = 50;
    // Kept in the configuration's pitchMethod (1 autocorrelation, anything else cepstral);
    // "Defaults " leaves it as chosen.
    PitchMethod method = PitchMethod::Cepstral;
    // The copy synthesis's own method, kept in copyPitchMethod (1 cepstral, anything else
    // autocorrelation); "Defaults " leaves it as chosen too.
    PitchMethod copyMethod = PitchMethod::Autocorrelation;
};

// The settings' doubles cut toward zero.
PitchOptionsValues FillPitchOptions(const CLarkspurDoc& doc);
// "Defaults ": 35 ms, 10 ms, 100 Hz, 1 %, 50 to 500 Hz twice, a grid of 20 Hz.
void ApplyPitchDefaults(PitchOptionsValues& values);
void StorePitchOptions(CLarkspurDoc& doc, const PitchOptionsValues& values);

inline constexpr int kMaximumPitchWindowMs = 1000;
inline constexpr int kMaximumPitchStepMs = 1000;
inline constexpr int kMaximumPitchHz = 10000;

enum class PitchField { WindowLength, StepSize, RangeLow, RangeHigh, DisplayLow, DisplayHigh };
// Window and step of 1 to 1000 ms; each range from 0 Hz up, its lower bound below its upper
// bound and the upper at most 10000 Hz.
std::optional<OptionRefusal<PitchField>> CheckPitchOptions(const PitchOptionsValues& values);

}  // namespace larkspur
