#pragma once
// The engine's source side driven sample by sample, for tests of the voicing it makes.

#include <vector>

#include "klatt_test_support.h"
#include "synthesis/klatt_coefficient_memo.h"
#include "synthesis/klatt_frame_setup.h"
#include "synthesis/klatt_source.h"

namespace larkspur::testing {

// The source side sample by sample: where each period starts and each sample's voicing into
// the cascade.
struct SourceTrace {
    std::vector<int> starts;      // the sample at which each period started
    std::vector<int> lengths;     // each period's length, quarter samples
    std::vector<double> glottal;  // each sample's voicing into the cascade
};

inline SourceTrace TraceSource(const EngineConfig& config, const Frame& frame, int samples) {
    CKlattEngine engine;
    KlattState s = MakeState(config);
    engine.Initialize(s);
    KlattCarry carry;
    KlattCoefficientMemo memo;
    klatt::FrameMemory memory;
    SourceTrace trace;
    Frame values = frame;
    for (int i = 0; i < samples; ++i) {
        if (i % config.samplesPerFrame == 0) {
            values = frame;
            klatt::SetUpFrame(s, values.data(), memo);
            memory = {};
        }
        const int before = s.periodCounter;
        double glottal = 0, parallel = 0, excitation = 0;
        klatt::ExcitationBlock(s, carry, values.data(), memory, 1, &glottal, &parallel, &excitation,
                               nullptr);
        if (s.periodCounter <= before) {
            trace.starts.push_back(i);
            trace.lengths.push_back(s.periodLength);
        }
        trace.glottal.push_back(glottal);
    }
    return trace;
}

}  // namespace larkspur::testing
