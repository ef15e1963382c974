#include "synthesis/klatt_frame_setup.h"

#include "synthesis/klatt_tables.h"
#include "synthesis/parameter_set.h"

namespace larkspur::klatt {

namespace {

void SetCascadeCoefficients(KlattState& s, const std::int32_t* frame) {
    KlattResonator* r = s.resonators;
    const int count = s.cascadeFormantCount;
    if (count >= 8) SetResonator(r[kCascade8], frame[kF8], frame[kB8], s.minusPiT, s.twoPiT);
    if (count >= 7) SetResonator(r[kCascade7], frame[kF7], frame[kB7], s.minusPiT, s.twoPiT);
    if (count >= 6) SetResonator(r[kCascade6], frame[kF6], frame[kB6], s.minusPiT, s.twoPiT);
    if (count >= 5) SetResonator(r[kCascade5], frame[kF5], frame[kB5], s.minusPiT, s.twoPiT);
    SetResonator(r[kCascade4], frame[kF4], frame[kB4], s.minusPiT, s.twoPiT);
    SetResonator(r[kCascade3], frame[kF3], frame[kB3], s.minusPiT, s.twoPiT);
    SetResonator(r[kCascade2], frame[kF2], frame[kB2], s.minusPiT, s.twoPiT);
    SetResonator(r[kCascade1], frame[kF1], frame[kB1], s.minusPiT, s.twoPiT);
    SetResonator(r[kNasalPoleCascade], frame[kFnp], frame[kBnp], s.minusPiT, s.twoPiT);
    SetAntiresonator(r[kNasalZero], frame[kFnz], frame[kBnz], s.minusPiT, s.twoPiT);
}

// The six parallel formants and the parallel nasal pole. There are no seventh and eighth
// parallel formants: a7f, a8f, b7f and b8f are not read.
void SetParallelCoefficients(KlattState& s, const std::int32_t* frame) {
    KlattResonator* r = s.resonators;
    const double g1 = DecibelToLinear(frame[kA1f]) * 0.4;
    const double g2 = DecibelToLinear(frame[kA2f]) * 0.15;
    const double g3 = DecibelToLinear(frame[kA3f]) * 0.06;
    const double g4 = DecibelToLinear(frame[kA4f]) * 0.04;
    const double g5 = DecibelToLinear(frame[kA5f]) * 0.022;
    const double g6 = DecibelToLinear(frame[kA6f]) * 0.03;
    const double gN = DecibelToLinear(frame[kAnv]) * 0.6;
    SetScaledResonator(r[kParallel1], frame[kF1], frame[kB1f], g1, s.minusPiT, s.twoPiT);
    SetScaledResonator(r[kNasalPoleParallel], frame[kFnp], frame[kBnp], gN, s.minusPiT, s.twoPiT);
    SetScaledResonator(r[kParallel2], frame[kF2], frame[kB2f], g2, s.minusPiT, s.twoPiT);
    SetScaledResonator(r[kParallel3], frame[kF3], frame[kB3f], g3, s.minusPiT, s.twoPiT);
    SetScaledResonator(r[kParallel4], frame[kF4], frame[kB4f], g4, s.minusPiT, s.twoPiT);
    SetScaledResonator(r[kParallel5], frame[kF5], frame[kB5f], g5, s.minusPiT, s.twoPiT);
    SetScaledResonator(r[kParallel6], frame[kF6], frame[kB6f], g6, s.minusPiT, s.twoPiT);
}

}  // namespace

void SetUpFrame(KlattState& s, std::int32_t* frame) {
    const std::int64_t av = static_cast<std::int64_t>(frame[kAv]) - 7;
    frame[kAv] = av < 0 ? 0 : static_cast<std::int32_t>(av);

    s.aspirationGain = DecibelToLinear(frame[kAh]) * 0.05;
    s.fricationGain = DecibelToLinear(frame[kAf]) * 0.25;
    s.parallelVoicingGain = DecibelToLinear(frame[kApv]);
    s.bypassGain = DecibelToLinear(frame[kAb]) * 0.05;

    const std::int64_t gain = static_cast<std::int64_t>(frame[kGain]) - 3;
    frame[kGain] = gain <= 0 ? 57 : static_cast<std::int32_t>(gain);
    s.outputGain = DecibelToLinear(frame[kGain]);

    SetCascadeCoefficients(s, frame);
    SetParallelCoefficients(s, frame);
    SetResonator(s.resonators[kOutputLowPass], 0, s.sampleRate / 2, s.minusPiT, s.twoPiT);
    s.sampleIndex = 0;
}

}  // namespace larkspur::klatt
