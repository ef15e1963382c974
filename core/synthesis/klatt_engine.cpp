#include "synthesis/klatt_engine.h"

#include <algorithm>

#include "synthesis/klatt_filters.h"
#include "synthesis/klatt_frame_setup.h"
#include "synthesis/klatt_source.h"

namespace larkspur {

namespace {

using namespace klatt;

// Rounding of pi used by the filter constants.
constexpr double kPi = 3.1415927;

// Samples are made in blocks, in three passes over the block: the source side of every
// sample, then the cascade branch, then the parallel branch with the output stage. No pass
// feeds a value back into an earlier one, so the results are those of making each sample
// in turn; but the processor can overlap the long filter chains of neighbouring samples.
constexpr int kBlockSamples = 128;

// The signals between the passes, for one block.
struct BlockSignals {
    double glottal[kBlockSamples];          // voicing plus aspiration, into the cascade
    double parallelGlottal[kBlockSamples];  // into parallel formant 1 and the nasal pole
    double excitation[kBlockSamples];       // into parallel formants 2-6 and the bypass
    double cascadeOutput[kBlockSamples];
    bool openPhase[kBlockSamples];  // filled only where F1 changes in the open phase
};

template <int kCascadeFormants>
void SynthesizeSamples(KlattState& s, KlattCarry& carry, std::int32_t* frame,
                       std::int32_t* output) {
    FrameMemory memory;
    memory.tiltMemory = TiltMemoryAtFrameStart(frame, s.lastTiltMemory);
    BlockSignals block;
    while (s.sampleIndex < s.samplesPerFrame) {
        const int first = s.sampleIndex;
        const int count = std::min(kBlockSamples, s.samplesPerFrame - first);
        ExcitationBlock(s, carry, frame, memory, count, block.glottal, block.parallelGlottal,
                        block.excitation, s.openPhaseF1 ? block.openPhase : nullptr);
        if (s.synthesisModel == kParallelOnlyModel) {
            std::fill(block.cascadeOutput, block.cascadeOutput + count, 0.0);
        } else if (s.trachealActive || s.openPhaseF1) {
            VoiceQualityCascadeBlock(s, block.glottal, block.openPhase, block.cascadeOutput, count);
        } else if constexpr (kCascadeFormants > 0) {
            CascadeBlock<kCascadeFormants>(s.resonators, block.glottal, block.cascadeOutput, count);
        } else {
            CascadeBlockAnyCount(s.resonators, s.cascadeFormantCount, block.glottal,
                                 block.cascadeOutput, count);
        }
        OutputBlock(s, block.cascadeOutput, block.parallelGlottal, block.excitation, count,
                    output + first);
    }
    s.lastTiltMemory = memory.tiltMemory;
}

}  // namespace

CKlattEngine::~CKlattEngine() = default;

void CKlattEngine::Initialize(KlattState& s) const {
    s.minusPiT = -kPi / s.sampleRate;
    s.twoPiT = -2.0 * s.minusPiT;
    s.lowPassFrequency = Saturate((950LL * s.sampleRate) / 10000);
    s.lowPassBandwidth = Saturate((630LL * s.sampleRate) / 10000);
    // The glottal low-pass runs at four times the output rate but takes its coefficients from
    // the output-rate constants.
    SetResonator(s.resonators[kGlottalLowPass], s.lowPassFrequency, s.lowPassBandwidth, s.minusPiT,
                 s.twoPiT);
    s.periodCounter = 0;
    s.periodRemainder = 0;
    s.periodLength = 0;
    s.openLength = 0;
    s.openFrom = 0;
    s.noiseModulationPoint = 0;
    s.modelPulse = klatt::KlattModelPulse{};
    s.lastLfPulse = klatt::LfPulse{};
    s.decimator = klatt::DecimatorSums{};
    s.secondOfPair = false;
    s.pairDelay = 0;
    s.pairsUnderway = false;
    s.flutterInterval = 0;
    s.frameStart = 0;
    s.nextFrameStart = 0;
    for (KlattResonator& r : s.resonators) {
        r.m1 = 0;
        r.m2 = 0;
    }
}

void CKlattEngine::SynthesizeFrame(KlattState& s, std::int32_t* frame, std::int32_t* output) {
    SetUpFrame(s, frame, memo_);
    switch (s.cascadeFormantCount) {
        case 5:
            SynthesizeSamples<5>(s, carry_, frame, output);
            break;
        case 8:
            SynthesizeSamples<8>(s, carry_, frame, output);
            break;
        default:
            SynthesizeSamples<0>(s, carry_, frame, output);
            break;
    }
}

}  // namespace larkspur
