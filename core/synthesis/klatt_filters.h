#pragma once
// The filter side of the engine: the cascade and parallel branches, the output low-pass, the
// output gain and the clip to the 16-bit range. Kernels for the engine's sample loop only.
//
// Threads: kernels over the state they are given; different states may be processed at once on
// different threads. Throws: nothing.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "synthesis/klatt_engine.h"

namespace larkspur::klatt {

// The final clip to the 16-bit range; the sample is the clipped value truncated toward zero.
// A value that is not a number (only filter settings far outside their limits make one)
// gives 0.
inline std::int32_t ClipToSample(double value) {
    if (std::isnan(value)) return 0;
    if (value < -32768.0) value = -32768.0;
    if (value > 32767.0) value = 32767.0;
    return static_cast<std::int32_t>(value);
}

// The cascade branch for one sample: nasal antiresonator and resonator, then the formants
// from the highest down to the first. Serves formant counts other than 5 and 8.
[[gnu::always_inline]] inline double CascadeBranch(KlattResonator* r, int count, double glottal) {
    double x = Antiresonate(r[kNasalZero], glottal);
    x = Resonate(r[kNasalPoleCascade], x);
    if (count >= 8) x = Resonate(r[kCascade8], x);
    if (count >= 7) x = Resonate(r[kCascade7], x);
    if (count >= 6) x = Resonate(r[kCascade6], x);
    if (count >= 5) x = Resonate(r[kCascade5], x);
    if (count >= 4) x = Resonate(r[kCascade4], x);
    if (count >= 3) x = Resonate(r[kCascade3], x);
    if (count >= 2) x = Resonate(r[kCascade2], x);
    return Resonate(r[kCascade1], x);
}

// The parallel branch and the bypass. The first formant and the nasal pole take the voicing
// plus aspiration; formants 2 to 6 and the bypass take the excitation, which is frication
// plus the first difference of that signal. Their outputs are summed with alternating signs.
[[gnu::always_inline]] inline double ParallelBranch(KlattResonator* r, double cascadeOutput,
                                                    double parallelGlottal, double excitation,
                                                    double bypassGain) {
    double out = cascadeOutput + Resonate(r[kParallel1], parallelGlottal);
    out = out + Resonate(r[kNasalPoleParallel], parallelGlottal);
    out = Resonate(r[kParallel6], excitation) - out;
    out = Resonate(r[kParallel5], excitation) - out;
    out = Resonate(r[kParallel4], excitation) - out;
    out = Resonate(r[kParallel3], excitation) - out;
    out = Resonate(r[kParallel2], excitation) - out;
    return bypassGain * excitation - out;
}

// One step of the cascade pipeline: section k works on sample t - k, highest section first,
// so that each reads its predecessor's output of the previous step. Sections whose sample
// lies outside the block are skipped; in the middle of the block none is.
template <int kSections, bool kWholePipeline>
[[gnu::always_inline]] inline void CascadeStep(KlattResonator (&sections)[kSections],
                                               double (&stageOut)[kSections], const double* in,
                                               int t, int count) {
#pragma GCC unroll 16
    for (int k = kSections - 1; k >= 0; --k) {
        const int n = t - k;
        if (!kWholePipeline && (n < 0 || n >= count)) continue;
        stageOut[k] =
            k == 0 ? Antiresonate(sections[0], in[n]) : Resonate(sections[k], stageOut[k - 1]);
    }
}

// The cascade branch over a block, with a constant number of formants, as a pipeline: in
// step t, section k works on sample t - k. Each section still takes its samples in order and
// each sample still passes the sections in order, but the sections of one step do not wait
// for one another. The sections are worked on in a local copy, in the order a sample passes
// them: nasal antiresonator, nasal resonator, then the formants from the highest down.
template <int kFormants>
void CascadeBlock(KlattResonator* r, const double* in, double* out, int count) {
    constexpr int kSections = kFormants + 2;
    constexpr int kDepth = kSections - 1;  // steps from a sample's entry to its exit
    KlattResonator sections[kSections];
    sections[0] = r[kNasalZero];
    sections[1] = r[kNasalPoleCascade];
    for (int k = 2; k < kSections; ++k) sections[k] = r[kCascade1 + kDepth - k];

    double stageOut[kSections] = {};
    const int steps = count + kDepth;
    const int fullFrom = std::min(kDepth, steps);
    const int fullTo = std::max(fullFrom, count);
    int t = 0;
    for (; t < fullFrom; ++t) CascadeStep<kSections, false>(sections, stageOut, in, t, count);
    for (; t < fullTo; ++t) {
        CascadeStep<kSections, true>(sections, stageOut, in, t, count);
        out[t - kDepth] = stageOut[kDepth];
    }
    for (; t < steps; ++t) {
        CascadeStep<kSections, false>(sections, stageOut, in, t, count);
        if (t >= kDepth) out[t - kDepth] = stageOut[kDepth];
    }

    r[kNasalZero] = sections[0];
    r[kNasalPoleCascade] = sections[1];
    for (int k = 2; k < kSections; ++k) r[kCascade1 + kDepth - k] = sections[k];
}

// The cascade branch over a block for any number of formants.
inline void CascadeBlockAnyCount(KlattResonator* r, int formants, const double* in, double* out,
                                 int count) {
    for (int i = 0; i < count; ++i) out[i] = CascadeBranch(r, formants, in[i]);
}

// The cascade branch over a block with the voice-quality sections: the tracheal pole-zero pair
// ahead of the nasal pair where the frame has one, and cascade F1 taking the open phase's
// coefficients in the samples that openPhase marks (openPhase is read only then).
inline void VoiceQualityCascadeBlock(KlattState& s, const double* in, const bool* openPhase,
                                     double* out, int count) {
    KlattResonator* r = s.resonators;
    const int formants = s.cascadeFormantCount;
    for (int i = 0; i < count; ++i) {
        double x = in[i];
        if (s.trachealActive) {
            x = Antiresonate(r[kTrachealZero], x);
            x = Resonate(r[kTrachealPole], x);
        }
        if (s.openPhaseF1) {
            const KlattResonator& set = openPhase[i] ? s.openF1 : s.closedF1;
            r[kCascade1].a = set.a;
            r[kCascade1].b = set.b;
            r[kCascade1].c = set.c;
        }
        out[i] = CascadeBranch(r, formants, x);
    }
}

// The parallel branch, the output low-pass, the output gain and the clip over a block. The
// sections are worked on in a local copy, which stores to the output cannot touch.
inline void OutputBlock(KlattState& s, const double* cascadeOutput, const double* parallelGlottal,
                        const double* excitation, int count, std::int32_t* output) {
    KlattResonator r[kResonatorCount];
    std::copy(std::begin(s.resonators), std::end(s.resonators), r);
    const double bypassGain = s.bypassGain;
    const double outputGain = s.outputGain;
    for (int i = 0; i < count; ++i) {
        double out =
            ParallelBranch(r, cascadeOutput[i], parallelGlottal[i], excitation[i], bypassGain);
        out = Resonate(r[kOutputLowPass], out);
        output[i] = ClipToSample(out * outputGain);
    }
    std::copy(std::begin(r), std::end(r), s.resonators);
}

}  // namespace larkspur::klatt
