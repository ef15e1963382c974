#include "document/klattgrid_noise_levels.h"

#include <algorithm>
#include <cmath>

#include "document/klattgrid_tiers.h"

namespace larkspur {

namespace {

constexpr double kPraatRate = 44100;
constexpr double kLoudestAtu = 87;  // the engine's decibel table ends here

// atu less Praat's breathiness over its voicing: lin(atu) = 8.192 * 10^((atu - 75) / 20) (the
// engine's decibel table), so 8191 * 0.1 lin(atu) / kModelClosingExcitation (8960) is
// 10^((atu - 77.5) / 20); the noise power per hertz adds 10 log10(44100 / rate).
double AtuAboveRatio(double rate) {
    return 77.5 - 10 * std::log10(kPraatRate / rate);
}

double PraatVoicing(double av) {
    return av + kGridAmplitudeOffset;
}

double ExactAtu(double breathinessDb, double av, double rate) {
    return breathinessDb - PraatVoicing(av) + AtuAboveRatio(rate);
}

}  // namespace

double AtuFromBreathiness(double breathinessDb, double av, double rate) {
    return std::clamp(ExactAtu(breathinessDb, av, rate), 0.0, kLoudestAtu);
}

bool BreathinessBeyondAtu(double breathinessDb, double av, double rate) {
    return std::round(ExactAtu(breathinessDb, av, rate)) > kLoudestAtu;
}

double BreathinessFromAtu(double atu, double av, double rate) {
    return atu + PraatVoicing(av) - AtuAboveRatio(rate);
}

}  // namespace larkspur
