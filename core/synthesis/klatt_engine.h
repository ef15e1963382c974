#pragma once
// The Klatt cascade/parallel formant synthesizer: one frame of 58 parameter values in, a fixed
// number of 16-bit-range samples out.
//
// Threads: each engine is used by one thread at a time (two runs must not interleave on one
// engine); different engines may run at once on different threads, as they share only the constant
// tables. Throws: nothing; the caller sizes the frame and the output.

#include <cstdint>

#include "synthesis/klatt_coefficient_memo.h"
#include "synthesis/klatt_model_pulse.h"
#include "synthesis/klatt_random.h"
#include "synthesis/klatt_resonator.h"
#include "synthesis/model_pulse_decimator.h"

namespace larkspur {

inline constexpr std::uint8_t kCascadeParallelModel = 1;
inline constexpr std::uint8_t kParallelOnlyModel = 2;

// The per-run state. The caller value-initialises it (all zero) and sets the configuration
// fields (synthesisModel, sampleRate, cascadeFormantCount, samplesPerFrame and, when wanted,
// exactPitch) before Initialize.
struct KlattState {
    std::uint8_t synthesisModel = 0;  // 1 = cascade-parallel, 2 = parallel only
    std::int32_t sampleRate = 0;      // output rate in Hz, 11025 or 22050
    std::int32_t lowPassFrequency = 0;
    std::int32_t lowPassBandwidth = 0;
    std::int32_t cascadeFormantCount = 0;  // 5 or 8
    std::int32_t samplesPerFrame = 0;
    // Exact pitch periods: each period's length keeps the fractional remainder of
    // (40 * rate) / f0 for the next, so that the periods average the exact length. Off, the
    // length is truncated (periods run short by up to a quarter sample each).
    bool exactPitch = false;
    double periodRemainder = 0;             // quarter samples carried to the next period
    std::int32_t periodCounter = 0;         // position in the glottal period, quarter samples
    std::int32_t sampleIndex = 0;           // output sample within the current frame
    std::int32_t periodLength = 0;          // quarter samples; 4 when unvoiced
    std::int32_t openLength = 0;            // open phase ends, quarter samples
    std::int32_t openFrom = 0;              // open phase starts (a model's: its filter's delay)
    std::int32_t noiseModulationPoint = 0;  // noise is halved after this position
    std::int32_t lastRandom = 0;            // the raw random value of the current sample
    double pulseA = 0, pulseB = 0;
    double minusPiT = 0, twoPiT = 0;
    double tiltGain = 0, tiltDecay = 0;
    double bypassGain = 0, voicingGain = 0, parallelVoicingGain = 0, aspirationGain = 0,
           fricationGain = 0, breathinessGain = 0, outputGain = 0;
    KlattResonator resonators[kResonatorCount] = {};

    // The voice-quality controls. With the frame's extended values at their defaults none of
    // them changes a sample.
    klatt::KlattModelPulse modelPulse;  // the current period's flow model pulse (ss 1 and 2)
    klatt::LfPulse lastLfPulse;         // the last LF pulse solved, where the next one's
                                        // solution starts
    klatt::DecimatorSums decimator;     // the model steps' band-limiting decimation
    bool secondOfPair = false;          // diplophonia: the next period is a pair's second
    double pairDelay = 0;               // diplophonia: the delay of that period's pulse
    bool pairsUnderway = false;         // diplophonia: pairs have begun since the last period
                                        // without it
    double flutterInterval = 0;         // flutter: a model's last closing-to-closing time
    std::int64_t frameStart = 0;        // samples of the run before the current frame
    std::int64_t nextFrameStart = 0;    // samples of the run before the next frame
    bool trachealActive = false;        // the frame's tracheal pole and zero differ
    bool openPhaseF1 = false;           // the frame raises F1 or B1 in the open phase
    KlattResonator closedF1, openF1;    // cascade F1's coefficients out of and in the open phase
    double lastTiltMemory = 0;          // the tilt filter's memory at the end of the last frame
};

// The values the engine carries from one run to the next: they start at zero (and the random
// sequence at its beginning) when the engine is made and are never reset.
struct KlattCarry {
    double noiseMemory = 0;        // the low-passed noise of the previous sample
    double sourceAccumulator = 0;  // the running value of the voicing pulse
    std::int32_t skewSign = 0;     // alternates the skew from period to period
    KlattRandom random;
};

// The synthesizer. Besides the state a run owns, the engine keeps its KlattCarry across runs:
// a caller that keeps one engine for several runs gets each run's carry-over into the next; a
// fresh engine always starts from the same values and random sequence, which is how every
// front end synthesizes a table. Two runs must not interleave on one engine.
class CKlattEngine {
  public:
    CKlattEngine() = default;
    virtual ~CKlattEngine();

    // Prepares a state whose configuration fields are set and all other fields are zero.
    void Initialize(KlattState& state) const;

    // Consumes one frame of kParameterCount values (modified in place: reduced av and gain, limited
    // skew) and writes exactly state.samplesPerFrame samples to output, each in -32768..32767.
    // Nothing is written when samplesPerFrame is below 1. frame and output must not overlap
    // each other or the state.
    void SynthesizeFrame(KlattState& state, std::int32_t* frame, std::int32_t* output);

    // The values carried from one run to the next.
    double noiseMemory() const { return carry_.noiseMemory; }
    double sourceAccumulator() const { return carry_.sourceAccumulator; }
    std::int32_t skewSign() const { return carry_.skewSign; }

  private:
    KlattCarry carry_;
    KlattCoefficientMemo memo_;
};

}  // namespace larkspur
