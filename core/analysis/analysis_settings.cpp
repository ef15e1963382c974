/*
 * Copies fields of the settings record into the option structs that the analyses take. Both LPC
 * orders pass through CappedLpcOrder on the way, and numeric method codes become PitchMethod
 * values. Fields not assigned here, such as the spectrogram's threads and pool, keep their
 * defaults for the caller to fill in.
 */
#include "analysis/analysis_settings.h"

#include "analysis/lpc.h"
#include "document/settings.h"

namespace larkspur {

SpectrogramOptions SpectrogramOptionsFrom(const Settings& settings) {
    SpectrogramOptions options;
    options.windowPoints = settings.spectrogramWindowPoints;
    options.preEmphasis = settings.spectrogramPreEmphasis;
    options.frequencyRangeHz = settings.spectrogramFrequencyRange;
    options.dynamicRangeDb = settings.spectrogramDynamicRangeDb;
    options.lpcOrder = CappedLpcOrder(settings.formantTrackingLpcOrder);
    options.showFormants = settings.spectrogramShowFormants;
    return options;
}

PitchOptions PitchOptionsFrom(const Settings& settings) {
    PitchOptions options;
    options.windowMs = settings.pitchWindowMs;
    options.rangeLowHz = settings.pitchRangeLowHz;
    options.rangeHighHz = settings.pitchRangeHighHz;
    options.deviationHz = settings.pitchDeviationHz;
    options.thresholdPercent = settings.pitchThresholdPercent;
    // Only 1 selects autocorrelation; any other stored number falls back to cepstral.
    options.method =
        settings.pitchMethod == 1 ? PitchMethod::Autocorrelation : PitchMethod::Cepstral;
    return options;
}

PitchOptions CopyPitchOptionsFrom(const Settings& settings) {
    // Starting from the ordinary options keeps window, range, deviation and threshold the same for
    // both, so only the method differs.
    PitchOptions options = PitchOptionsFrom(settings);
    // The code is reversed compared with pitchMethod: here 1 means cepstral and anything else
    // autocorrelation. ApplyPitchMethod relies on this when it writes opposite numbers to the two
    // fields.
    options.method =
        settings.copyPitchMethod == 1 ? PitchMethod::Cepstral : PitchMethod::Autocorrelation;
    return options;
}

ComparisonOptions ComparisonOptionsFrom(const Settings& settings) {
    ComparisonOptions options;
    options.fftWindowPoints = settings.fftWindowPoints;
    options.appliedWindowMs = settings.fftAppliedWindowMs;
    options.frequencyRangeHz = settings.fftFrequencyRange;
    options.lpcOrder = CappedLpcOrder(settings.lpcOrder);
    return options;
}

}  // namespace larkspur
