/*
 * Settles the sample rate, cascade formant count and model that synthesis starts with.
 * SynthesisRateFor and SynthesisSetUp make the same high-band test, so a frame length worked out
 * from the first fits the state built by the second.
 */
#include "synthesis/synthesis_setup.h"

namespace larkspur {

namespace {

constexpr std::int32_t kLowRateFormants = 5;
constexpr std::int32_t kHighRateFormants = 8;

}  // namespace

int SynthesisRateFor(const ParameterSet& parameters) {
    return AnyHighBandShown(parameters) ? kHighSynthesisRate : kLowSynthesisRate;
}

long long SamplesPerFrame(int sampleRate, int intervalMs) {
    // Widened before the product so that it cannot overflow int. The division drops the fraction:
    // 11025 Hz at 5 ms gives 55, not 55.125.
    return (static_cast<long long>(sampleRate) * intervalMs) / 1000;
}

KlattState SynthesisSetUp(const ParameterSet& parameters, bool cascadeParallel,
                          std::int32_t samplesPerFrame) {
    const bool high = AnyHighBandShown(parameters);
    KlattState state{};
    state.synthesisModel = cascadeParallel ? kCascadeParallelModel : kParallelOnlyModel;
    state.sampleRate = high ? kHighSynthesisRate : kLowSynthesisRate;
    state.cascadeFormantCount = high ? kHighRateFormants : kLowRateFormants;
    state.samplesPerFrame = samplesPerFrame;
    return state;
}

}  // namespace larkspur
