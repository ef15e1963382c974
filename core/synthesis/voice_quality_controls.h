#pragma once
// The period-to-period voice-quality controls, as plain functions: flutter (a slow quasi-random
// drift of f0) and diplophonia (every other glottal pulse delayed and weakened).
//
// Threads: pure functions and plain values. Throws: nothing.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace larkspur::klatt {

// Flutter: the f0 offset in Hz at a time in seconds, the sum of three slow sinusoids of
// incommensurate frequencies (12.7, 7.1 and 4.7 Hz), scaled by fl / 50 and f0 / 100 (Klatt and
// Klatt 1990). At fl = 50 and f0 = 100 Hz it stays within +-3 Hz; at fl = 0 it is 0.
inline double FlutterOffsetHz(double flutterPercent, double f0Hz, double seconds) {
    constexpr double kTwoPi = 6.283185307179586;
    const double sum = std::sin(kTwoPi * 12.7 * seconds) + std::sin(kTwoPi * 7.1 * seconds) +
                       std::sin(kTwoPi * 4.7 * seconds);
    return flutterPercent / 50.0 * f0Hz / 100.0 * sum;
}

// One period of a diplophonic pair: its length, the scale of its pulse and the delay the next
// period's pulse has (the first period's extra length, in quarter samples; 0 after the
// second).
struct DiplophonicPeriod {
    std::int64_t length = 0;
    double pulseScale = 1.0;
    double delay = 0;
};

// The delay of a diplophonic pair's second pulse: di percent (limited to 0..100) of the closed
// phase (limited to the period), in the closed phase's units.
inline double DiplophonicDelay(double closedPhase, double period, std::int32_t diPercent) {
    const std::int64_t di = std::clamp<std::int64_t>(diPercent, 0, 100);
    const double closed = std::clamp(closedPhase, 0.0, period);
    return closed * static_cast<double>(di) / 100.0;
}

// How much shorter a diplophonic pair's second period is: the delay its pulse has (the first
// period's extra length), within its closed phase so that it keeps its open phase.
inline double DiplophonicShortening(double firstDelay, double closedPhase) {
    return std::clamp(firstDelay, 0.0, std::max(0.0, closedPhase));
}

// The scale of a pulse of a diplophonic pair: the second is weakened by di percent (limited to
// 0..100).
inline double DiplophonicScale(std::int32_t diPercent, bool secondOfPair) {
    const std::int64_t di = std::clamp<std::int64_t>(diPercent, 0, 100);
    return secondOfPair ? 1.0 - static_cast<double>(di) / 100.0 : 1.0;
}

// Diplophonia of di percent (limited to 0..100) on a period of the given length and closed
// phase (the period less its open phase), both in quarter samples. Every other pulse is delayed
// and weakened by di percent (Klatt and Klatt 1990): the delay is di percent of the closed
// phase of the period before the delayed pulse, so the first period of a pair is that much
// longer and the second shorter by the same delay (firstDelay, the first's extra length), but
// keeps at least its open phase, whose pulse therefore always ends before the next one starts;
// the delayed pulse is weakened by di percent. The pulse after the pair so opens where it would
// have without diplophonia, and f0 stays on average; at 100 % the second pulse is silent and the
// pair sounds one octave down. The engine's own pulse starts at whole quarter samples, so its
// delay is rounded to one; a flow model's period moves by the exact DiplophonicDelay.
inline DiplophonicPeriod Diplophonic(std::int64_t period, double closedPhase,
                                     std::int32_t diPercent, bool secondOfPair, double firstDelay) {
    if (!secondOfPair) {
        const double delay = static_cast<double>(
            std::llround(DiplophonicDelay(closedPhase, static_cast<double>(period), diPercent)));
        return {period + static_cast<std::int64_t>(delay), 1.0, delay};
    }
    const double shortening = std::floor(DiplophonicShortening(firstDelay, closedPhase));
    return {period - static_cast<std::int64_t>(shortening), DiplophonicScale(diPercent, true), 0.0};
}

}  // namespace larkspur::klatt
