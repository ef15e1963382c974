#pragma once
// The Klatt cascade/parallel formant synthesizer: one frame of 48 parameter values in, a fixed
// number of 16-bit-range samples out.

#include <cstdint>

namespace larkspur {

struct KlattResonator {
    double a = 0, b = 0, c = 0;
    double m1 = 0, m2 = 0;
};

enum KlattResonatorIndex : int {
    kNasalPoleParallel = 0,
    kParallel1,
    kParallel2,
    kParallel3,
    kParallel4,
    kParallel5,
    kParallel6,
    kCascade1,
    kCascade2,
    kCascade3,
    kCascade4,
    kCascade5,
    kCascade6,
    kCascade7,
    kCascade8,
    kNasalPoleCascade,
    kNasalZero,
    kGlottalLowPass,
    kOutputLowPass,
    kResonatorCount
};

// The per-run state. The caller zero-fills it (value-initialises) and sets the four
// configuration fields before Initialize.
struct KlattState {
    std::uint8_t synthesisModel = 0;  // 1 = cascade-parallel, 2 = parallel only
    std::int32_t sampleRate = 0;      // 11025 or 22050
    std::int32_t lowPassFrequency = 0;
    std::int32_t lowPassBandwidth = 0;
    std::int32_t cascadeFormantCount = 0;  // 5 or 8
    std::int32_t samplesPerFrame = 0;
    std::int32_t periodCounter = 0;
    std::int32_t sampleIndex = 0;
    std::int32_t periodLength = 0;
    std::int32_t openLength = 0;
    std::int32_t noiseModulationPoint = 0;
    std::int32_t lastRandom = 0;
    double pulseA = 0, pulseB = 0;
    double minusPiT = 0, twoPiT = 0;
    double tiltGain = 0, tiltDecay = 0;
    double bypassGain = 0, voicingGain = 0, parallelVoicingGain = 0, aspirationGain = 0,
           fricationGain = 0, breathinessGain = 0, outputGain = 0;
    KlattResonator resonators[kResonatorCount] = {};
};

class CKlattEngine {
  public:
    CKlattEngine() = default;
    virtual ~CKlattEngine();

    // Prepares a state whose configuration fields are set and all other fields are zero.
    void Initialize(KlattState& state) const;

    // Consumes one frame of 48 values (modified in place: reduced av and gain, limited skew)
    // and writes exactly state.samplesPerFrame samples to output, each in -32768..32767.
    void SynthesizeFrame(KlattState& state, std::int32_t* frame, std::int32_t* output);

  private:
    // Engine-wide values that carry over from one run to the next.
    double noiseMemory_ = 0;
    double sourceAccumulator_ = 0;
    std::int32_t skewSign_ = 0;
    std::uint32_t randomSeed_ = 1;  // the pseudo-random generator's state
};

}  // namespace larkspur
