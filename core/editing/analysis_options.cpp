#include "editing/analysis_options.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "common/saturating_trunc.h"
#include "document/configuration_file.h"
#include "document/larkspur_doc.h"

namespace larkspur {

namespace {

constexpr const char* kPointLabels[kFftWindowChoices] = {
    "(  32 pts)",  "(  64 pts)",  " ( 128 pts)", " ( 256 pts)", " ( 512 pts)",
    " (1024 pts)", " (2048 pts)", " (4096 pts)", " (8192 pts)"};

int ClampIndex(int index, int count) {
    return std::clamp(index, 0, count - 1);
}

// trunc(trunc(fs) / 2 / 1000) * 1000: the highest whole kilohertz below half the rate.
int HalfRateRange(double sampleRate) {
    return SaturatingTrunc(SaturatingTrunc(sampleRate) / 2.0 / 1000.0) * 1000;
}

// Writes one block of the configuration file after a dialog's OK. A file that is missing or of
// another version is left alone without a word; a write that fails is told to the user.
template <typename Patch>
void PatchConfiguration(CLarkspurDoc& doc, Patch patch) {
    if (doc.configurationPath.empty()) return;
    try {
        patch(doc.configurationPath, doc.settings);
    } catch (const std::exception& e) {
        doc.ui().Beep();
        doc.ui().Message(e.what());
    }
}

}  // namespace

int WindowPointsFor(int index) {
    return 1 << (std::clamp(index, 0, kFftWindowChoices - 1) + 5);
}

std::vector<std::string> WindowLengthTexts(double sampleRate, int count) {
    std::vector<std::string> texts;
    for (int k = 0; k < std::clamp(count, 0, kFftWindowChoices); ++k) {
        char head[64];
        std::snprintf(head, sizeof head, "  %d  Hz  ",
                      SaturatingTrunc(sampleRate / WindowPointsFor(k)));
        texts.push_back(std::string(head) + kPointLabels[k]);
    }
    return texts;
}

int MaximumAppliedWindowMs(int points, double sampleRate) {
    if (!(sampleRate > 0)) return 0;
    return SaturatingTrunc(points * 1000.0 / sampleRate);
}

int EvenOrder(int order) {
    return order / 2 * 2;
}

bool LpcOrderInRange(int order) {
    return order >= kMinimumLpcOrder && order <= kMaximumLpcOrder;
}

std::string LpcOrderRangeMessage() {
    return "Please enter an integer between " + std::to_string(kMinimumLpcOrder) + " and " +
           std::to_string(kMaximumLpcOrder) + ".";
}

// --- FFT/LPC ---

FftLpcOptionsValues FillFftLpcOptions(const CLarkspurDoc& doc) {
    const Settings& s = doc.settings;
    FftLpcOptionsValues v;
    v.sampleRate = doc.currentChannel.sampleRate;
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

void ChooseFftWindow(FftLpcOptionsValues& values, int index) {
    values.windowIndex = ClampIndex(index, kFftWindowChoices);
    values.windowPoints = WindowPointsFor(values.windowIndex);
    values.appliedWindowMs = MaximumAppliedWindowMs(values.windowPoints, values.sampleRate);
}

bool LimitAppliedWindow(FftLpcOptionsValues& values) {
    const int most = MaximumAppliedWindowMs(WindowPointsFor(values.windowIndex), values.sampleRate);
    if (values.appliedWindowMs <= most) return false;
    values.appliedWindowMs = most;
    return true;
}

bool LimitFrequencyRange(FftLpcOptionsValues& values) {
    if (!(values.frequencyRange > values.sampleRate / 2)) return false;
    values.frequencyRange = HalfRateRange(values.sampleRate);
    return true;
}

void ApplyFftLpcDefaults(FftLpcOptionsValues& v) {
    const double fs = v.sampleRate;
    v.windowIndex = 3;
    v.windowPoints = WindowPointsFor(3);
    v.appliedWindowMs = MaximumAppliedWindowMs(256, fs);
    v.stepMs = 10;
    v.frequencyRange = HalfRateRange(fs);
    v.lpcOrder = std::min(2 * (SaturatingTrunc(fs / 1000 + 4) / 2), kMaximumFormantLpcOrder);
    v.printWidth = 6.0;
    v.printHeight = 4.0;
    v.sizeInInches = true;
    v.absoluteScale = true;
    v.absoluteDb = 80;
    v.colour = true;
    v.frequencyGrid = true;
    v.frequencyGridHz = 1000;
    v.powerGrid = true;
    v.powerGridDb = 20;
    v.drawLpc = true;
}

void StoreFftLpcOptions(CLarkspurDoc& doc, const FftLpcOptionsValues& v) {
    Settings& s = doc.settings;
    s.fftWindowIndex = ClampIndex(v.windowIndex, kFftWindowChoices);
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
    PatchConfiguration(doc, PatchFftLpcOptions);
}

// --- Spectrogram ---

SpectrogramOptionsValues FillSpectrogramOptions(const CLarkspurDoc& doc) {
    const Settings& s = doc.settings;
    SpectrogramOptionsValues v;
    v.sampleRate = doc.currentChannel.sampleRate;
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

void ChooseSpectrogramWindow(SpectrogramOptionsValues& values, int index) {
    values.windowIndex = ClampIndex(index, kSpectrogramWindowChoices);
    values.windowPoints = WindowPointsFor(values.windowIndex);
}

int LimitFormantOrder(int order) {
    return std::min(EvenOrder(order), kMaximumFormantLpcOrder);
}

void ApplySpectrogramDefaults(SpectrogramOptionsValues& v) {
    const double fs = v.sampleRate;
    v.windowIndex = 1;
    v.windowPoints = WindowPointsFor(1);
    v.preEmphasis = 0.98;
    v.dynamicRangeDb = 35;
    v.frequencyRange = HalfRateRange(fs);
    v.formantLpcOrder = 2 * (2 + SaturatingTrunc(fs / 2000));
    v.printWidth = 6.0;
    v.printHeight = 4.0;
    v.sizeInInches = true;
    v.frequencyGrid = true;
    v.frequencyGridHz = 1000;
    v.timeGrid = true;
    v.timeGridMs = 0;
}

void StoreSpectrogramOptions(CLarkspurDoc& doc, const SpectrogramOptionsValues& v) {
    Settings& s = doc.settings;
    s.spectrogramWindowIndex = ClampIndex(v.windowIndex, kSpectrogramWindowChoices);
    s.spectrogramWindowPoints = WindowPointsFor(s.spectrogramWindowIndex);
    s.spectrogramFrequencyRange = v.frequencyRange;
    s.spectrogramDynamicRangeDb = v.dynamicRangeDb;
    s.spectrogramPreEmphasis = v.preEmphasis;
    s.spectrogramShowFormants = v.showFormants;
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

// --- Pitch ---

PitchOptionsValues FillPitchOptions(const CLarkspurDoc& doc) {
    const Settings& s = doc.settings;
    PitchOptionsValues v;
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
    v.method = s.pitchMethod == 1 ? PitchMethod::Autocorrelation : PitchMethod::Cepstral;
    v.copyMethod = s.copyPitchMethod == 1 ? PitchMethod::Cepstral : PitchMethod::Autocorrelation;
    return v;
}

void ApplyPitchDefaults(PitchOptionsValues& v) {
    v.windowMs = 35;
    v.stepMs = 10;
    v.deviationHz = 100;
    v.thresholdPercent = 1;
    v.rangeLowHz = 50;
    v.rangeHighHz = 500;
    v.displayLowHz = 50;
    v.displayHighHz = 500;
    v.frequencyGrid = true;
    v.frequencyGridHz = 20;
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
    s.pitchMethod = v.method == PitchMethod::Autocorrelation ? 1 : 0;
    s.copyPitchMethod = v.copyMethod == PitchMethod::Cepstral ? 1 : 0;
    PatchConfiguration(doc, PatchPitchOptions);
}

}  // namespace larkspur
