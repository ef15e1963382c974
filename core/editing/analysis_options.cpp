/*
 * Moves option values between a document's settings and the plain records the three dialogs edit,
 * and applies the rules in between. A fill copies settings into a record; choosing a window,
 * limiting a value or asking for defaults changes only that record; a store writes it to
 * doc.settings and then patches the configuration file. Defaults go through the same
 * settings-to-record conversions as fills, fed with DialogDefaultSettings() instead of the
 * document's settings. The stores do not run the range checks, so a caller has to run the matching
 * check first and stop on a refusal.
 */
#include "editing/analysis_options.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "analysis/analysis_rate.h"
#include "common/saturating_trunc.h"
#include "document/configuration_file.h"
#include "document/larkspur_doc.h"
#include "editing/configuration_patch.h"

namespace larkspur {

namespace {

// Indexed like WindowPointsFor, so entry k has to name 2^(k + 5) points: entry 4 reads 512, which
// is 1 << 9. The spectrogram list uses the leading entries of the same table.
constexpr const char* kPointLabels[kFftWindowChoices] = {
    "(  32 pts)",  "(  64 pts)",  " ( 128 pts)", " ( 256 pts)", " ( 512 pts)",
    " (1024 pts)", " (2048 pts)", " (4096 pts)", " (8192 pts)"};

// Needs a count of at least 1, since std::clamp requires its low bound not to exceed its high one.
// With 9 choices, -1 becomes 0 and 12 becomes 8.
int ClampIndex(int index, int count) {
    return std::clamp(index, 0, count - 1);
}

// trunc(trunc(fs) / 2 / 1000) * 1000: the highest whole kilohertz below half the rate.
int HalfRateRange(double sampleRate) {
    // At 11025 Hz: 11025 / 2 / 1000 = 5.5125, cut to 5, gives 5000. A rate below 2000 Hz gives 0.
    return SaturatingTrunc(SaturatingTrunc(sampleRate) / 2.0 / 1000.0) * 1000;
}

// %g drops trailing zeros, so a bound of 499.0 reads "499" and 0.5 stays "0.5". It keeps six
// significant digits, and from a million up it switches to exponent form.
std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// "<label> must be between <low> and <high>." when v lies outside low ... high.
std::optional<std::string> OutsideRange(const char* label, double v, double low, double high) {
    // Both bounds are allowed values. A NaN fails both comparisons and is therefore refused.
    if (v >= low && v <= high) return std::nullopt;
    return std::string(label) + " must be between " + Number(low) + " and " + Number(high) + ".";
}

// One value to test, with the field to report if it fails. The label is a borrowed pointer, so its
// text has to outlive the check.
template <typename Field>
struct RangeRule {
    Field field;
    const char* label;
    double value;
    double low;
    double high;

    // With two constructors, a braced rule may end either in two explicit bounds or in a setting's
    // description that supplies them.
    RangeRule(Field f, const char* l, double v, double lowest, double highest)
        : field(f), label(l), value(v), low(lowest), high(highest) {}
    // A value within its setting's range.
    RangeRule(Field f, const char* l, double v, const SettingDescription& setting)
        : RangeRule(f, l, v, setting.low, setting.high) {}
};

// The first value outside its range, in the order of the rules.
template <typename Field>
std::optional<OptionRefusal<Field>> FirstOutside(std::initializer_list<RangeRule<Field>> rules) {
    // Stops at the first failure, so the user gets one message at a time and the order of the
    // rules decides which field it concerns.
    for (const RangeRule<Field>& r : rules)
        if (auto message = OutsideRange(r.label, r.value, r.low, r.high))
            return OptionRefusal<Field>{r.field, *message};
    return std::nullopt;
}

// A range from its lower setting's lowest value up whose lower bound lies below its upper one.
template <typename Field>
std::optional<OptionRefusal<Field>> RangeRefusal(const std::string& label,
                                                 const SettingDescription& lowSetting,
                                                 Field lowField, int low, Field highField,
                                                 int high) {
    // Named strings, because the rules keep only their c_str() pointers; both have to live until
    // FirstOutside has copied the label into its message.
    const std::string lower = label + " lower bound";
    const std::string upper = label + " upper bound";
    // The lower bound is tested first and may reach only one below the maximum, so an accepted one
    // always leaves room for an upper bound. With 300 as lower and 200 as upper bound, the upper
    // one is refused as having to be at least 301. Adding 1.0 rather than 1 computes in double, so
    // even the largest int cannot overflow.
    return FirstOutside<Field>(
        {{lowField, lower.c_str(), static_cast<double>(low), lowSetting.low, kMaximumPitchHz - 1.0},
         {highField, upper.c_str(), static_cast<double>(high), low + 1.0, kMaximumPitchHz}});
}

// The dialogs' values from a Settings record.
FftLpcOptionsValues FftLpcValuesFrom(const Settings& s, double sampleRate) {
    FftLpcOptionsValues v;
    v.sampleRate = sampleRate;
    // Only the index is forced into the list. The points are copied as stored and may disagree
    // with it until a window is chosen, the defaults are applied or the record is stored, each of
    // which derives them from the index again.
    v.windowIndex = ClampIndex(s.fftWindowIndex, kFftWindowChoices);
    v.windowPoints = s.fftWindowPoints;
    v.appliedWindowMs = s.fftAppliedWindowMs;
    v.frequencyRange = s.fftFrequencyRange;
    v.stepMs = s.fftStepMs;
    v.lpcOrder = s.lpcOrder;
    v.drawLpc = s.fftDrawLpc;
    v.absoluteScale = s.fftAbsoluteScale;
    v.absoluteDb = s.fftAbsoluteDb;
    v.sizeInInches = s.fftSizeInInches;
    v.printWidth = s.fftPrintWidth;
    v.printHeight = s.fftPrintHeight;
    v.colour = s.fftColour;
    v.frequencyGrid = s.fftFrequencyGrid;
    v.frequencyGridHz = s.fftFrequencyGridHz;
    v.powerGrid = s.fftPowerGrid;
    v.powerGridDb = s.fftPowerGridDb;
    return v;
}

SpectrogramOptionsValues SpectrogramValuesFrom(const Settings& s, double sampleRate) {
    SpectrogramOptionsValues v;
    v.sampleRate = sampleRate;
    // Clamped to the shorter spectrogram list: a stored index of 7 becomes 4, its last entry.
    v.windowIndex = ClampIndex(s.spectrogramWindowIndex, kSpectrogramWindowChoices);
    v.windowPoints = s.spectrogramWindowPoints;
    v.frequencyRange = s.spectrogramFrequencyRange;
    v.dynamicRangeDb = s.spectrogramDynamicRangeDb;
    v.preEmphasis = s.spectrogramPreEmphasis;
    v.showFormants = s.spectrogramShowFormants;
    v.formantLpcOrder = s.formantTrackingLpcOrder;
    v.frequencyGrid = s.spectrogramFrequencyGrid;
    v.frequencyGridHz = s.spectrogramFrequencyGridHz;
    v.timeGrid = s.spectrogramTimeGrid;
    v.timeGridMs = s.spectrogramTimeGridMs;
    v.sizeInInches = s.spectrogramSizeInInches;
    v.printWidth = s.spectrogramPrintWidth;
    v.printHeight = s.spectrogramPrintHeight;
    return v;
}

PitchOptionsValues PitchValuesFrom(const Settings& s) {
    PitchOptionsValues v;
    // The dialog works in whole numbers, so a window of 12.7 ms is filled in as 12, and storing
    // the record then writes 12 back.
    v.windowMs = SaturatingTrunc(s.pitchWindowMs);
    v.stepMs = SaturatingTrunc(s.pitchStepMs);
    v.deviationHz = s.pitchDeviationHz;
    v.thresholdPercent = SaturatingTrunc(s.pitchThresholdPercent);
    v.rangeLowHz = s.pitchRangeLowHz;
    v.rangeHighHz = s.pitchRangeHighHz;
    v.displayLowHz = s.pitchDisplayLowHz;
    v.displayHighHz = s.pitchDisplayHighHz;
    v.frequencyGrid = s.pitchFrequencyGrid;
    v.frequencyGridHz = s.pitchFrequencyGridHz;
    // The code 1 has opposite meanings in these two settings, so the two tests must not be merged.
    // Any other stored code selects the remaining method and is written back as 0 by
    // StorePitchOptions.
    v.method = s.pitchMethod == 1 ? PitchMethod::Autocorrelation : PitchMethod::Cepstral;
    v.copyMethod = s.copyPitchMethod == 1 ? PitchMethod::Cepstral : PitchMethod::Autocorrelation;
    return v;
}

}  // namespace

int WindowPointsFor(int index) {
    // The clamp keeps the shift between 5 and 13, giving 32 to 8192 points; without it, an index
    // below -5 would shift by a negative amount, which is undefined.
    return 1 << (std::clamp(index, 0, kFftWindowChoices - 1) + 5);
}

std::vector<std::string> WindowLengthTexts(double sampleRate, int count) {
    std::vector<std::string> texts;
    // The clamp keeps k inside kPointLabels; a zero or negative count gives an empty list.
    for (int k = 0; k < std::clamp(count, 0, kFftWindowChoices); ++k) {
        char head[64];
        // At 11025 Hz entry 0 is 11025 / 32 = 344.5, cut to 344, and the text becomes "  344  Hz
        // (  32 pts)".
        std::snprintf(head, sizeof head, "  %d  Hz  ",
                      SaturatingTrunc(sampleRate / WindowPointsFor(k)));
        texts.push_back(std::string(head) + kPointLabels[k]);
    }
    return texts;
}

std::vector<std::string> SpectrogramWindowTexts() {
    return WindowLengthTexts(kAnalysisRateHz, kSpectrogramWindowChoices);
}

std::vector<std::string> FftWindowTexts() {
    return WindowLengthTexts(kAnalysisRateHz, kFftWindowChoices);
}

int MaximumAppliedWindowMs(int points, double sampleRate) {
    // Written as a negation so that NaN is caught along with zero and negative rates, before the
    // division.
    if (!(sampleRate > 0)) return 0;
    // 512 points at 11025 Hz last 46.4 ms, so the answer is 46.
    return SaturatingTrunc(points * 1000.0 / sampleRate);
}

int EvenOrder(int order) {
    // Integer division drops the remainder: 13 becomes 12 and -3 becomes -2.
    return order / 2 * 2;
}

// Both ends are allowed. CheckFftLpcOptions covers the print size alone, so a caller that wants
// the order held to its range has to ask here.
bool LpcOrderInRange(int order) {
    return order >= kMinimumLpcOrder && order <= kMaximumLpcOrder;
}

std::string LpcOrderRangeMessage() {
    return "Please enter an integer between " + std::to_string(kMinimumLpcOrder) + " and " +
           std::to_string(kMaximumLpcOrder) + ".";
}

// --- FFT/LPC ---

FftLpcOptionsValues FillFftLpcOptions(const CLarkspurDoc& doc) {
    return FftLpcValuesFrom(doc.settings, doc.currentChannel.sampleRate);
}

// Each step uses the one before: index 4 gives 512 points, which give 46 ms. An applied window
// entered earlier is overwritten, even if it would still fit.
void ChooseFftWindow(FftLpcOptionsValues& values, int index) {
    values.windowIndex = ClampIndex(index, kFftWindowChoices);
    values.windowPoints = WindowPointsFor(values.windowIndex);
    values.appliedWindowMs = MaximumAppliedWindowMs(values.windowPoints, kAnalysisRateHz);
}

bool LimitAppliedWindow(FftLpcOptionsValues& values) {
    // Works from the index rather than from windowPoints, which may still hold the stored value.
    // Only the upper limit is enforced here.
    const int most = MaximumAppliedWindowMs(WindowPointsFor(values.windowIndex), kAnalysisRateHz);
    if (values.appliedWindowMs <= most) return false;
    values.appliedWindowMs = most;
    return true;
}

bool LimitFrequencyRange(FftLpcOptionsValues& values) {
    // Exactly half the rate is kept, but a cut goes down to a whole kilohertz: at 11025 Hz, 5512
    // stays while 5513 becomes 5000.
    if (!(values.frequencyRange > values.sampleRate / 2)) return false;
    values.frequencyRange = HalfRateRange(values.sampleRate);
    return true;
}

void ApplyFftLpcDefaults(FftLpcOptionsValues& v) {
    const double fs = v.sampleRate;
    // Replaces the whole record; the rate survives because it is passed back in.
    v = FftLpcValuesFrom(DialogDefaultSettings(), fs);
    // The options that follow the rate, by the dialog's own rules.
    v.windowPoints = WindowPointsFor(v.windowIndex);
    // Has to follow the line above, as the longest window depends on the new points.
    v.appliedWindowMs = MaximumAppliedWindowMs(v.windowPoints, kAnalysisRateHz);
    v.frequencyRange = HalfRateRange(fs);
    // Dividing by 2 as an integer and doubling makes the order even: at 11025 Hz, 15.025 is cut to
    // 15, then 7, then 14; at 22050 Hz the result is 26.
    v.lpcOrder = std::min(2 * (SaturatingTrunc(fs / 1000 + 4) / 2), kMaximumFormantLpcOrder);
}

void StoreFftLpcOptions(CLarkspurDoc& doc, const FftLpcOptionsValues& v) {
    Settings& s = doc.settings;
    s.fftWindowIndex = ClampIndex(v.windowIndex, kFftWindowChoices);
    // Derived from the clamped index, ignoring v.windowPoints, so the two stored settings always
    // agree.
    s.fftWindowPoints = WindowPointsFor(s.fftWindowIndex);
    s.fftAppliedWindowMs = v.appliedWindowMs;
    s.fftFrequencyRange = v.frequencyRange;
    s.fftStepMs = v.stepMs;
    s.lpcOrder = EvenOrder(v.lpcOrder);
    s.fftDrawLpc = v.drawLpc;
    s.fftAbsoluteScale = v.absoluteScale;
    s.fftAbsoluteDb = v.absoluteDb;
    s.fftSizeInInches = v.sizeInInches;
    s.fftPrintWidth = v.printWidth;
    s.fftPrintHeight = v.printHeight;
    s.fftColour = v.colour;
    s.fftFrequencyGrid = v.frequencyGrid;
    s.fftFrequencyGridHz = v.frequencyGridHz;
    s.fftPowerGrid = v.powerGrid;
    s.fftPowerGridDb = v.powerGridDb;
    // Comes last because it is handed the document, not v, and so can see the new values only once
    // they are in the settings.
    PatchConfiguration(doc, PatchFftLpcOptions);
}

std::optional<OptionRefusal<FftLpcField>> CheckFftLpcOptions(const FftLpcOptionsValues& v) {
    // If both sizes are out of range, only the width is reported.
    return FirstOutside<FftLpcField>(
        {{FftLpcField::PrintWidth, "Width", v.printWidth, DescriptionOf(&Settings::fftPrintWidth)},
         {FftLpcField::PrintHeight, "Height", v.printHeight,
          DescriptionOf(&Settings::fftPrintHeight)}});
}

// --- Spectrogram ---

SpectrogramOptionsValues FillSpectrogramOptions(const CLarkspurDoc& doc) {
    return SpectrogramValuesFrom(doc.settings, doc.currentChannel.sampleRate);
}

void ChooseSpectrogramWindow(SpectrogramOptionsValues& values, int index) {
    values.windowIndex = ClampIndex(index, kSpectrogramWindowChoices);
    values.windowPoints = WindowPointsFor(values.windowIndex);
}

int LimitFormantOrder(int order) {
    // Small orders are not raised: 3 becomes 2, and CheckSpectrogramOptions then judges it against
    // the setting's range.
    return std::min(EvenOrder(order), kMaximumFormantLpcOrder);
}

void ApplySpectrogramDefaults(SpectrogramOptionsValues& v) {
    const double fs = v.sampleRate;
    // Saved before the whole record is replaced below, because the defaults leave this choice
    // alone.
    const bool showFormants = v.showFormants;
    v = SpectrogramValuesFrom(DialogDefaultSettings(), fs);
    v.showFormants = showFormants;
    // The options that follow the rate, by the dialog's own rules.
    v.windowPoints = WindowPointsFor(v.windowIndex);
    v.frequencyRange = HalfRateRange(fs);
    // Even by construction: at 11025 Hz, 5.5 is cut to 5, and 2 * (2 + 5) = 14.
    v.formantLpcOrder = 2 * (2 + SaturatingTrunc(fs / 2000));
}

void StoreSpectrogramOptions(CLarkspurDoc& doc, const SpectrogramOptionsValues& v) {
    Settings& s = doc.settings;
    s.spectrogramWindowIndex = ClampIndex(v.windowIndex, kSpectrogramWindowChoices);
    s.spectrogramWindowPoints = WindowPointsFor(s.spectrogramWindowIndex);
    s.spectrogramFrequencyRange = v.frequencyRange;
    s.spectrogramDynamicRangeDb = v.dynamicRangeDb;
    s.spectrogramPreEmphasis = v.preEmphasis;
    s.spectrogramShowFormants = v.showFormants;
    // Stored as given, unlike the FFT/LPC order, which its store rounds; LimitFormantOrder is what
    // makes this one even.
    s.formantTrackingLpcOrder = v.formantLpcOrder;
    s.spectrogramFrequencyGrid = v.frequencyGrid;
    s.spectrogramFrequencyGridHz = v.frequencyGridHz;
    s.spectrogramTimeGrid = v.timeGrid;
    s.spectrogramTimeGridMs = v.timeGridMs;
    s.spectrogramSizeInInches = v.sizeInInches;
    s.spectrogramPrintWidth = v.printWidth;
    s.spectrogramPrintHeight = v.printHeight;
    PatchConfiguration(doc, PatchSpectrogramOptions);
}

std::optional<OptionRefusal<SpectrogramField>> CheckSpectrogramOptions(
    const SpectrogramOptionsValues& v) {
    using F = SpectrogramField;
    using S = Settings;
    // The casts are required, since a braced list does not accept an int variable where a double
    // is expected.
    return FirstOutside<F>(
        {{F::FrequencyRange, "Frequency range (Hz)", static_cast<double>(v.frequencyRange),
          DescriptionOf(&S::spectrogramFrequencyRange)},
         {F::DynamicRange, "Dynamic range (dB)", static_cast<double>(v.dynamicRangeDb),
          DescriptionOf(&S::spectrogramDynamicRangeDb)},
         {F::PreEmphasis, "Pre-Emphasis", v.preEmphasis, DescriptionOf(&S::spectrogramPreEmphasis)},
         {F::FormantLpcOrder, "Formant tracking LPC coefficients",
          static_cast<double>(v.formantLpcOrder), DescriptionOf(&S::formantTrackingLpcOrder)},
         {F::PrintWidth, "Width", v.printWidth, DescriptionOf(&S::spectrogramPrintWidth)},
         {F::PrintHeight, "Height", v.printHeight, DescriptionOf(&S::spectrogramPrintHeight)}});
}

// --- Pitch ---

PitchOptionsValues FillPitchOptions(const CLarkspurDoc& doc) {
    return PitchValuesFrom(doc.settings);
}

void ApplyPitchDefaults(PitchOptionsValues& v) {
    // Both methods are read before the record is replaced and put back afterwards, so the defaults
    // change only the numbers and the grid.
    const PitchMethod method = v.method;
    const PitchMethod copyMethod = v.copyMethod;
    v = PitchValuesFrom(DialogDefaultSettings());
    v.method = method;
    v.copyMethod = copyMethod;
}

void StorePitchOptions(CLarkspurDoc& doc, const PitchOptionsValues& v) {
    Settings& s = doc.settings;
    s.pitchWindowMs = v.windowMs;
    s.pitchStepMs = v.stepMs;
    s.pitchDeviationHz = v.deviationHz;
    s.pitchThresholdPercent = v.thresholdPercent;
    s.pitchRangeLowHz = v.rangeLowHz;
    s.pitchRangeHighHz = v.rangeHighHz;
    s.pitchDisplayLowHz = v.displayLowHz;
    s.pitchDisplayHighHz = v.displayHighHz;
    s.pitchFrequencyGrid = v.frequencyGrid;
    s.pitchFrequencyGridHz = v.frequencyGridHz;
    // The inverse of the tests in PitchValuesFrom, with 1 again meaning a different method in each
    // setting; change both places together.
    s.pitchMethod = v.method == PitchMethod::Autocorrelation ? 1 : 0;
    s.copyPitchMethod = v.copyMethod == PitchMethod::Cepstral ? 1 : 0;
    PatchConfiguration(doc, PatchPitchOptions);
}

std::optional<OptionRefusal<PitchField>> CheckPitchOptions(const PitchOptionsValues& v) {
    using F = PitchField;
    using S = Settings;
    // Window and step come first, then the calculation range, then the display range; the first
    // refusal ends the check.
    if (auto r =
            FirstOutside<F>({{F::WindowLength, "Window length (ms)",
                              static_cast<double>(v.windowMs), DescriptionOf(&S::pitchWindowMs)},
                             {F::StepSize, "Step size (ms)", static_cast<double>(v.stepMs),
                              DescriptionOf(&S::pitchStepMs)}}))
        return r;
    if (auto r = RangeRefusal("Calculation range (Hz)", DescriptionOf(&S::pitchRangeLowHz),
                              F::RangeLow, v.rangeLowHz, F::RangeHigh, v.rangeHighHz))
        return r;
    // Equal bounds are refused too: 200 to 200 fails on the upper bound, which has to be at least
    // 201.
    return RangeRefusal("Display range (Hz)", DescriptionOf(&S::pitchDisplayLowHz), F::DisplayLow,
                        v.displayLowHz, F::DisplayHigh, v.displayHighHz);
}

}  // namespace larkspur
