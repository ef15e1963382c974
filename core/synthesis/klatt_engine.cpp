#include "synthesis/klatt_engine.h"

namespace larkspur {

CKlattEngine::~CKlattEngine() = default;

void CKlattEngine::Initialize(KlattState& state) const {
    state.lowPassFrequency = (950 * state.sampleRate) / 10000;
    state.lowPassBandwidth = (630 * state.sampleRate) / 10000;
}

void CKlattEngine::SynthesizeFrame(KlattState& state, std::int32_t*, std::int32_t* output) {
    for (int i = 0; i < state.samplesPerFrame; ++i) output[i] = 0;
}

}  // namespace larkspur
