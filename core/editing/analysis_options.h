#pragma once
// The "FFT/LPC Option", "Spectrogram Option" and "Pitch option" dialogs: their values as plain
// records the desktop dialogs fill and read, the checks and defaults they apply while open, and
// what OK stores into the document and the configuration file.
//
// Threads: the records and their conversions are plain; applying a dialog's values works on the one
// document given, which no other thread may use meanwhile. Throws: as stated for each call;
// std::bad_alloc besides.

#include <optional>
#include <string>
#include <vector>

#include "analysis/pitch_track.h"
#include "document/setting_table.h"

namespace larkspur {

class CLarkspurDoc;

inline constexpr const char* kFrequencyRangeTooHighMessage =  // string 61530
    "Selected display frequency is out of range.\nIt will be adjusted to maximum. ";
inline constexpr const char* kAppliedWindowTooLongMessage =  // string 61531
    "Selected applied window is out of range.\nIt will be adjusted to maximum.";

inline constexpr int kFftWindowChoices = 9;          // 32 ... 8192 points
inline constexpr int kSpectrogramWindowChoices = 5;  // 32 ... 512 points
inline constexpr int kMinimumLpcOrder = static_cast<int>(DescriptionOf(&Settings::lpcOrder).low);
inline constexpr int kMaximumLpcOrder = static_cast<int>(DescriptionOf(&Settings::lpcOrder).high);
inline constexpr int kMaximumFormantLpcOrder =
    static_cast<int>(DescriptionOf(&Settings::formantTrackingLpcOrder).high);

// Points of window-list entry `index`: 2^(index + 5).
int WindowPointsFor(int index);
// The texts of the first `count` window-list entries at rate fs: "  %d  Hz  " of trunc(fs / n)
// followed by the entry's point label.
std::vector<std::string> WindowLengthTexts(double sampleRate, int count);
// The spectrogram's list: its points count at 11025 Hz, where the analyses are made, and span
// the same time at every rate (see analysis/spectrogram_frame.h), so its texts are those at
// 11025 Hz whatever the synthesis rate.
std::vector<std::string> SpectrogramWindowTexts();
// The FFT/LPC list: its points count at 11025 Hz as well (see ComputeFftCurve), so its texts
// and its longest applied windows are those at 11025 Hz whatever the rate.
std::vector<std::string> FftWindowTexts();
// The dialogs' line under those lists, saying so.
inline constexpr const char* kSpectrogramWindowNote =
    "Points at 11025 Hz; at other rates the window spans the same time.";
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
inline constexpr double kMinimumPrintSize = DescriptionOf(&Settings::fftPrintWidth).low;
inline constexpr double kMaximumPrintSize = DescriptionOf(&Settings::fftPrintWidth).high;

// --- "FFT/LPC Option" ---

// A default-constructed record holds the factory values.
struct FftLpcOptionsValues {
    // The synthesis rate: the list, the checks and the defaults.
    double sampleRate = kConstructionSampleRate;
    int windowIndex = FactoryValueOf(&Settings::fftWindowIndex);
    int windowPoints = FactoryValueOf(&Settings::fftWindowPoints);
    int appliedWindowMs = FactoryValueOf(&Settings::fftAppliedWindowMs);
    int frequencyRange = FactoryValueOf(&Settings::fftFrequencyRange);
    int stepMs = FactoryValueOf(&Settings::fftStepMs);
    int lpcOrder = FactoryValueOf(&Settings::lpcOrder);
    bool drawLpc = FactoryValueOf(&Settings::fftDrawLpc);
    bool absoluteScale = FactoryValueOf(&Settings::fftAbsoluteScale);  // false relative
    int absoluteDb = FactoryValueOf(&Settings::fftAbsoluteDb);
    bool sizeInInches = FactoryValueOf(&Settings::fftSizeInInches);  // false cm
    double printWidth = FactoryValueOf(&Settings::fftPrintWidth);
    double printHeight = FactoryValueOf(&Settings::fftPrintHeight);
    bool colour = FactoryValueOf(&Settings::fftColour);  // false black and white
    bool frequencyGrid = FactoryValueOf(&Settings::fftFrequencyGrid);
    int frequencyGridHz = FactoryValueOf(&Settings::fftFrequencyGridHz);
    bool powerGrid = FactoryValueOf(&Settings::fftPowerGrid);
    int powerGridDb = FactoryValueOf(&Settings::fftPowerGridDb);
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

// A default-constructed record holds the factory values.
struct SpectrogramOptionsValues {
    double sampleRate = kConstructionSampleRate;
    int windowIndex = FactoryValueOf(&Settings::spectrogramWindowIndex);
    int windowPoints = FactoryValueOf(&Settings::spectrogramWindowPoints);
    int frequencyRange = FactoryValueOf(&Settings::spectrogramFrequencyRange);
    int dynamicRangeDb = FactoryValueOf(&Settings::spectrogramDynamicRangeDb);
    double preEmphasis = FactoryValueOf(&Settings::spectrogramPreEmphasis);
    bool showFormants = FactoryValueOf(&Settings::spectrogramShowFormants);
    int formantLpcOrder = FactoryValueOf(&Settings::formantTrackingLpcOrder);
    bool frequencyGrid = FactoryValueOf(&Settings::spectrogramFrequencyGrid);
    int frequencyGridHz = FactoryValueOf(&Settings::spectrogramFrequencyGridHz);
    bool timeGrid = FactoryValueOf(&Settings::spectrogramTimeGrid);
    int timeGridMs = FactoryValueOf(&Settings::spectrogramTimeGridMs);  // 0 = automatic
    // true "Inches", false "cm"
    bool sizeInInches = FactoryValueOf(&Settings::spectrogramSizeInInches);
    double printWidth = FactoryValueOf(&Settings::spectrogramPrintWidth);
    double printHeight = FactoryValueOf(&Settings::spectrogramPrintHeight);
};

SpectrogramOptionsValues FillSpectrogramOptions(const CLarkspurDoc& doc);
void ChooseSpectrogramWindow(SpectrogramOptionsValues& values, int index);
// The formant-tracking order made even and at most 400 (when the edit loses focus).
int LimitFormantOrder(int order);
// "Defaults": everything but "Display formants" to its default for the dialog's rate.
void ApplySpectrogramDefaults(SpectrogramOptionsValues& values);
void StoreSpectrogramOptions(CLarkspurDoc& doc, const SpectrogramOptionsValues& values);

inline constexpr int kMaximumSpectrogramRangeHz =
    static_cast<int>(DescriptionOf(&Settings::spectrogramFrequencyRange).high);
inline constexpr int kMaximumDynamicRangeDb =
    static_cast<int>(DescriptionOf(&Settings::spectrogramDynamicRangeDb).high);

enum class SpectrogramField {
    FrequencyRange,
    DynamicRange,
    PreEmphasis,
    FormantLpcOrder,
    PrintWidth,
    PrintHeight
};
// The frequency range, dynamic range (0 would leave the picture blank), pre-emphasis, formant
// tracking coefficients (fewer than 4 model at most one resonance, so the formant dots vanish)
// and print size within their settings' ranges (setting_table.h).
std::optional<OptionRefusal<SpectrogramField>> CheckSpectrogramOptions(
    const SpectrogramOptionsValues& values);

// --- "Pitch option" (integers in the dialog) ---

// A default-constructed record holds the factory values, the doubles cut toward zero.
struct PitchOptionsValues {
    int windowMs = static_cast<int>(FactoryValueOf(&Settings::pitchWindowMs));
    int stepMs = static_cast<int>(FactoryValueOf(&Settings::pitchStepMs));
    int deviationHz = FactoryValueOf(&Settings::pitchDeviationHz);
    int thresholdPercent = static_cast<int>(FactoryValueOf(&Settings::pitchThresholdPercent));
    int rangeLowHz = FactoryValueOf(&Settings::pitchRangeLowHz);
    int rangeHighHz = FactoryValueOf(&Settings::pitchRangeHighHz);
    int displayLowHz = FactoryValueOf(&Settings::pitchDisplayLowHz);
    int displayHighHz = FactoryValueOf(&Settings::pitchDisplayHighHz);
    bool frequencyGrid = FactoryValueOf(&Settings::pitchFrequencyGrid);
    int frequencyGridHz = FactoryValueOf(&Settings::pitchFrequencyGridHz);
    // Kept in the configuration's pitchMethod (1 autocorrelation, anything else cepstral);
    // "Defaults " leaves it as chosen.
    PitchMethod method = FactoryValueOf(&Settings::pitchMethod) == 1 ? PitchMethod::Autocorrelation
                                                                     : PitchMethod::Cepstral;
    // The copy synthesis's own method, kept in copyPitchMethod (1 cepstral, anything else
    // autocorrelation); "Defaults " leaves it as chosen too.
    PitchMethod copyMethod = PitchMethod::Autocorrelation;
};

// The settings' doubles cut toward zero.
PitchOptionsValues FillPitchOptions(const CLarkspurDoc& doc);
// "Defaults ": every field but the two methods to its dialog default (DialogDefaultSettings: the
// factory values but for the threshold, the display range and its grid).
void ApplyPitchDefaults(PitchOptionsValues& values);
void StorePitchOptions(CLarkspurDoc& doc, const PitchOptionsValues& values);

inline constexpr int kMaximumPitchWindowMs =
    static_cast<int>(DescriptionOf(&Settings::pitchWindowMs).high);
inline constexpr int kMaximumPitchStepMs =
    static_cast<int>(DescriptionOf(&Settings::pitchStepMs).high);
inline constexpr int kMaximumPitchHz =
    static_cast<int>(DescriptionOf(&Settings::pitchRangeHighHz).high);

enum class PitchField { WindowLength, StepSize, RangeLow, RangeHigh, DisplayLow, DisplayHigh };
// Window and step within their settings' ranges (setting_table.h); each frequency range from
// its settings' lowest value up, its lower bound below its upper bound and the upper at most
// kMaximumPitchHz.
std::optional<OptionRefusal<PitchField>> CheckPitchOptions(const PitchOptionsValues& values);

}  // namespace larkspur
