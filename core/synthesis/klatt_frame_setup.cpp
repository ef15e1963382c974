#include "synthesis/klatt_frame_setup.h"

#include "synthesis/klatt_source.h"
#include "synthesis/klatt_tables.h"
#include "synthesis/parameter_set.h"

namespace larkspur::klatt {

namespace {

// The linear scale of each parallel formant's amplitude (a1f ... a6f) and of the nasal
// formant's (anv): the higher formants get less, so equal dB values give a balanced spectrum.
constexpr double kParallel1Scale = 0.4;
constexpr double kParallel2Scale = 0.15;
constexpr double kParallel3Scale = 0.06;
constexpr double kParallel4Scale = 0.04;
constexpr double kParallel5Scale = 0.022;
constexpr double kParallel6Scale = 0.03;
constexpr double kParallelNasalScale = 0.6;

// The linear scales of the source amplitudes and of the bypass path.
constexpr double kAspirationScale = 0.05;  // ah
constexpr double kFricationScale = 0.25;   // af
constexpr double kBypassScale = 0.05;      // ab

// av and gain are taken this many dB lower than the table holds them.
constexpr std::int64_t kVoicingOffsetDb = 7;
constexpr std::int64_t kGainOffsetDb = 3;
// The gain used when gain, lowered by its offset, is not above 0 dB.
constexpr std::int32_t kFallbackGainDb = 57;

// A parallel section: resonator coefficients with the input coefficient scaled by its gain.
void SetScaled(KlattCoefficientMemo& memo, int section, KlattResonator* r, int frequency,
               int bandwidth, double gain, const KlattState& s) {
    memo.SetResonator(section, r[section], frequency, bandwidth, s.minusPiT, s.twoPiT);
    r[section].a = r[section].a * gain;
}

void SetCascadeCoefficients(KlattState& s, const std::int32_t* frame, KlattCoefficientMemo& memo) {
    const auto set = [&](int section, int frequency, int bandwidth) {
        memo.SetResonator(section, s.resonators[section], frame[frequency], frame[bandwidth],
                          s.minusPiT, s.twoPiT);
    };
    const int count = s.cascadeFormantCount;
    if (count >= 8) set(kCascade8, kF8, kB8);
    if (count >= 7) set(kCascade7, kF7, kB7);
    if (count >= 6) set(kCascade6, kF6, kB6);
    if (count >= 5) set(kCascade5, kF5, kB5);
    set(kCascade4, kF4, kB4);
    set(kCascade3, kF3, kB3);
    set(kCascade2, kF2, kB2);
    set(kCascade1, kF1, kB1);
    set(kNasalPoleCascade, kFnp, kBnp);
    memo.SetAntiresonator(kNasalZero, s.resonators[kNasalZero], frame[kFnz], frame[kBnz],
                          s.minusPiT, s.twoPiT);
}

// The six parallel formants and the parallel nasal pole. There are no seventh and eighth
// parallel formants: a7f, a8f, b7f and b8f are not read.
void SetParallelCoefficients(KlattState& s, const std::int32_t* frame, KlattCoefficientMemo& memo) {
    KlattResonator* r = s.resonators;
    const double g1 = DecibelToLinear(frame[kA1f]) * kParallel1Scale;
    const double g2 = DecibelToLinear(frame[kA2f]) * kParallel2Scale;
    const double g3 = DecibelToLinear(frame[kA3f]) * kParallel3Scale;
    const double g4 = DecibelToLinear(frame[kA4f]) * kParallel4Scale;
    const double g5 = DecibelToLinear(frame[kA5f]) * kParallel5Scale;
    const double g6 = DecibelToLinear(frame[kA6f]) * kParallel6Scale;
    const double gN = DecibelToLinear(frame[kAnv]) * kParallelNasalScale;
    SetScaled(memo, kParallel1, r, frame[kF1], frame[kB1f], g1, s);
    SetScaled(memo, kNasalPoleParallel, r, frame[kFnp], frame[kBnp], gN, s);
    SetScaled(memo, kParallel2, r, frame[kF2], frame[kB2f], g2, s);
    SetScaled(memo, kParallel3, r, frame[kF3], frame[kB3f], g3, s);
    SetScaled(memo, kParallel4, r, frame[kF4], frame[kB4f], g4, s);
    SetScaled(memo, kParallel5, r, frame[kF5], frame[kB5f], g5, s);
    SetScaled(memo, kParallel6, r, frame[kF6], frame[kB6f], g6, s);
}

// The tracheal pole-zero pair, when the frame's pole and zero differ; when they coincide the
// pair would cancel and is left out of the cascade.
void SetTrachealCoefficients(KlattState& s, const std::int32_t* frame, KlattCoefficientMemo& memo) {
    s.trachealActive = frame[kFtp] != frame[kFtz] || frame[kBtp] != frame[kBtz];
    if (!s.trachealActive) return;
    memo.SetResonator(kTrachealPole, s.resonators[kTrachealPole], frame[kFtp], frame[kBtp],
                      s.minusPiT, s.twoPiT);
    memo.SetAntiresonator(kTrachealZero, s.resonators[kTrachealZero], frame[kFtz], frame[kBtz],
                          s.minusPiT, s.twoPiT);
}

// Cascade F1 in the open phase: raised by df1 Hz and widened by db1 Hz.
void SetOpenPhaseF1(KlattState& s, const std::int32_t* frame) {
    s.openPhaseF1 = frame[kDf1] != 0 || frame[kDb1] != 0;
    if (!s.openPhaseF1) return;
    s.closedF1 = s.resonators[kCascade1];
    const std::int64_t f1 = static_cast<std::int64_t>(frame[kF1]) + frame[kDf1];
    const std::int64_t b1 = static_cast<std::int64_t>(frame[kB1]) + frame[kDb1];
    SetResonator(s.openF1, Saturate(f1), Saturate(b1), s.minusPiT, s.twoPiT);
}

}  // namespace

void SetUpFrame(KlattState& s, std::int32_t* frame, KlattCoefficientMemo& memo) {
    const std::int64_t av = static_cast<std::int64_t>(frame[kAv]) - kVoicingOffsetDb;
    frame[kAv] = av < 0 ? 0 : static_cast<std::int32_t>(av);

    s.aspirationGain = DecibelToLinear(frame[kAh]) * kAspirationScale;
    s.fricationGain = DecibelToLinear(frame[kAf]) * kFricationScale;
    s.parallelVoicingGain = DecibelToLinear(frame[kApv]);
    s.bypassGain = DecibelToLinear(frame[kAb]) * kBypassScale;

    const std::int64_t gain = static_cast<std::int64_t>(frame[kGain]) - kGainOffsetDb;
    frame[kGain] = gain <= 0 ? kFallbackGainDb : static_cast<std::int32_t>(gain);
    s.outputGain = DecibelToLinear(frame[kGain]);

    SetCascadeCoefficients(s, frame, memo);
    SetTrachealCoefficients(s, frame, memo);
    SetOpenPhaseF1(s, frame);
    SetParallelCoefficients(s, frame, memo);
    // The output low-pass: a resonator at 0 Hz as wide as half the sample rate.
    memo.SetResonator(kOutputLowPass, s.resonators[kOutputLowPass], 0, s.sampleRate / 2, s.minusPiT,
                      s.twoPiT);
    s.sampleIndex = 0;
    s.frameStart = s.nextFrameStart;
    s.nextFrameStart = s.frameStart + s.samplesPerFrame;
}

}  // namespace larkspur::klatt
