#pragma once
// The batch path's vector kernel: the engine's per-sample arithmetic for N lanes at once, in
// the same expression order as one table at a time, so that every lane's values are those of
// its table alone. Included only by the kernel's translation units, each compiled for one
// instruction set; everything here has internal linkage, so no code compiled for one
// instruction set can be shared with the other, and nothing here calls a function defined
// elsewhere except the lane control's.

#include "synthesis/klatt_lane_signals.h"
#include "synthesis/model_pulse_decimator.h"

// The kernels pass vectors only between functions of this file, all inlined: the ABI note
// on passing wide vectors does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace larkspur::klatt {
namespace {

// The sections of the parallel branch and the output stage.
constexpr int kOutputSections[] = {kParallel1, kNasalPoleParallel, kParallel2, kParallel3,
                                   kParallel4, kParallel5,         kParallel6, kOutputLowPass};

template <int N>
struct Lanes {
    typedef double V __attribute__((vector_size(8 * N)));
    typedef long long M __attribute__((vector_size(8 * N)));
};

template <int N>
using LaneVector = typename Lanes<N>::V;
template <int N>
using LaneMask = typename Lanes<N>::M;

// Lanes of one register of the instruction set this file is compiled for. A wider vector is
// worked on as two halves where the compiler would otherwise compare and select lane by lane.
#if defined(__AVX512F__)
constexpr int kRegisterLanes = 8;
#elif defined(__AVX__)
constexpr int kRegisterLanes = 4;
#else
constexpr int kRegisterLanes = 2;
#endif

template <int N>
struct HalvesOf {
    LaneVector<N / 2> low, high;
};

template <int N, typename T>
[[gnu::always_inline]] inline HalvesOf<N> Split(T v) {
    HalvesOf<N> h;
    static_assert(sizeof h == sizeof v);
    __builtin_memcpy(&h, &v, sizeof v);
    return h;
}

template <int N>
[[gnu::always_inline]] inline LaneMask<N> Joined(LaneMask<N / 2> low, LaneMask<N / 2> high) {
    LaneMask<N> m;
    __builtin_memcpy(&m, &low, sizeof low);
    __builtin_memcpy(reinterpret_cast<char*>(&m) + sizeof low, &high, sizeof high);
    return m;
}

template <int N>
[[gnu::always_inline]] inline LaneVector<N> JoinedValues(LaneVector<N / 2> low,
                                                         LaneVector<N / 2> high) {
    LaneVector<N> v;
    __builtin_memcpy(&v, &low, sizeof low);
    __builtin_memcpy(reinterpret_cast<char*>(&v) + sizeof low, &high, sizeof high);
    return v;
}

enum class Compare { Less, Greater, GreaterEqual, NotEqual };

// a < b, a > b, a >= b or a != b, lane by lane: all ones where it holds.
template <Compare kCompare, int N>
[[gnu::always_inline]] inline LaneMask<N> Compared(LaneVector<N> a, LaneVector<N> b) {
    if constexpr (N > kRegisterLanes) {
        const HalvesOf<N> x = Split<N>(a), y = Split<N>(b);
        return Joined<N>(Compared<kCompare, N / 2>(x.low, y.low),
                         Compared<kCompare, N / 2>(x.high, y.high));
    } else if constexpr (kCompare == Compare::Less) {
        return a < b;
    } else if constexpr (kCompare == Compare::Greater) {
        return a > b;
    } else if constexpr (kCompare == Compare::GreaterEqual) {
        return a >= b;
    } else {
        return a != b;
    }
}

// mask ? a : b, lane by lane.
template <int N>
[[gnu::always_inline]] inline LaneVector<N> Select(LaneMask<N> mask, LaneVector<N> a,
                                                   LaneVector<N> b) {
    if constexpr (N > kRegisterLanes) {
        LaneMask<N / 2> low, high;
        __builtin_memcpy(&low, &mask, sizeof low);
        __builtin_memcpy(&high, reinterpret_cast<const char*>(&mask) + sizeof low, sizeof high);
        const HalvesOf<N> x = Split<N>(a), y = Split<N>(b);
        return JoinedValues<N>(Select<N / 2>(low, x.low, y.low),
                               Select<N / 2>(high, x.high, y.high));
    } else {
        return mask ? a : b;
    }
}

template <int N>
[[gnu::always_inline]] inline LaneVector<N> Load(const LaneValues& values) {
    LaneVector<N> v;
    __builtin_memcpy(&v, values.lane, sizeof v);
    return v;
}

template <int N>
[[gnu::always_inline]] inline void Store(LaneValues& values, LaneVector<N> v) {
    __builtin_memcpy(values.lane, &v, sizeof v);
}

template <int N>
[[gnu::always_inline]] inline bool AnyLane(LaneMask<N> mask) {
    long long any = 0;
    for (int l = 0; l < N; ++l) any |= mask[l];
    return any != 0;
}

template <int N>
[[gnu::always_inline]] inline unsigned LaneBits(LaneMask<N> mask) {
    unsigned bits = 0;
    for (int l = 0; l < N; ++l) bits |= mask[l] != 0 ? 1u << l : 0u;
    return bits;
}

template <int N>
struct VectorResonator {
    LaneVector<N> a, b, c, m1, m2;
};

template <int N>
[[gnu::always_inline]] inline VectorResonator<N> LoadResonator(const LaneResonator& r) {
    return {Load<N>(r.a), Load<N>(r.b), Load<N>(r.c), Load<N>(r.m1), Load<N>(r.m2)};
}

template <int N>
[[gnu::always_inline]] inline void StoreMemories(LaneResonator& r, const VectorResonator<N>& v) {
    Store<N>(r.m1, v.m1);
    Store<N>(r.m2, v.m2);
}

// y = a x + b y[n-1] + c y[n-2]
template <int N>
[[gnu::always_inline]] inline LaneVector<N> Resonate(VectorResonator<N>& r, LaneVector<N> x) {
    const LaneVector<N> y = r.a * x + r.b * r.m1 + r.c * r.m2;
    r.m2 = r.m1;
    r.m1 = y;
    return y;
}

// y = a x + b x[n-1] + c x[n-2]
template <int N>
[[gnu::always_inline]] inline LaneVector<N> Antiresonate(VectorResonator<N>& r, LaneVector<N> x) {
    const LaneVector<N> y = r.a * x + r.b * r.m1 + r.c * r.m2;
    r.m2 = r.m1;
    r.m1 = x;
    return y;
}

// The source side's values that change from sample to sample or at period resets.
template <int N>
struct SourceRegisters {
    LaneVector<N> counter, periodLength, openLength, modulationPoint;
    LaneVector<N> pulseA, pulseB, accumulator, noiseMemory;
    LaneVector<N> tiltGain, tiltDecay, voicingGain, breathinessGain;
    LaneVector<N> tiltMemory, previousParallelVoicing;
    LaneVector<N> unvoicedPeriod, sampleIndex;
    // The flow model pulse of the current period, as KlattModelPulse holds it.
    LaneVector<N> model, te, inverseTe, amplitude, openSteps, endStep;
    LaneVector<N> k1, k2, current, previous, openGain, r, decay, floor, returnGain, firstValue,
        closingValue, offset;
    // The open phase's start, and the model steps' decimation, as DecimatorSums holds it.
    LaneVector<N> openFrom;
    LaneVector<N> sums[kDecimatorSamples];
};

// The model pulse's values that its steps change.
template <int N>
[[gnu::always_inline]] inline void StoreModelSteps(LaneSignals& g, const SourceRegisters<N>& s) {
    Store<N>(g.lfCurrent, s.current);
    Store<N>(g.lfPrevious, s.previous);
    Store<N>(g.lfR, s.r);
}

// The values a period reset writes.
template <int N, bool kModels>
[[gnu::always_inline]] inline void LoadPeriod(const LaneSignals& g, SourceRegisters<N>& s) {
    if constexpr (kModels) {
        s.model = Load<N>(g.sourceModel);
        s.te = Load<N>(g.pulseTe);
        s.inverseTe = Load<N>(g.pulseInverseTe);
        s.amplitude = Load<N>(g.pulseAmplitude);
        s.openSteps = Load<N>(g.pulseOpenSteps);
        s.endStep = Load<N>(g.pulseEndStep);
        s.k1 = Load<N>(g.lfK1);
        s.k2 = Load<N>(g.lfK2);
        s.current = Load<N>(g.lfCurrent);
        s.previous = Load<N>(g.lfPrevious);
        s.openGain = Load<N>(g.lfOpenGain);
        s.r = Load<N>(g.lfR);
        s.decay = Load<N>(g.lfDecay);
        s.floor = Load<N>(g.lfFloor);
        s.returnGain = Load<N>(g.lfReturnGain);
        s.firstValue = Load<N>(g.lfFirstValue);
        s.closingValue = Load<N>(g.lfClosingValue);
        s.offset = Load<N>(g.pulseOffset);
        s.openFrom = Load<N>(g.openFrom);
    }
    s.periodLength = Load<N>(g.periodLength);
    s.openLength = Load<N>(g.openLength);
    s.modulationPoint = Load<N>(g.noiseModulationPoint);
    s.pulseA = Load<N>(g.pulseA);
    s.pulseB = Load<N>(g.pulseB);
    s.tiltGain = Load<N>(g.tiltGain);
    s.tiltDecay = Load<N>(g.tiltDecay);
    s.voicingGain = Load<N>(g.voicingGain);
    s.breathinessGain = Load<N>(g.breathinessGain);
    s.unvoicedPeriod = Load<N>(g.unvoicedPeriod);
}

// One step of the flow model pulses, in the lanes whose period has one (Klglott88Step and
// LfStep lane by lane); 0 where the pulse no longer excites the low-pass.
template <int N>
[[gnu::always_inline]] inline LaneVector<N> ModelStep(SourceRegisters<N>& s) {
    const LaneVector<N> zero = {};
    const LaneVector<N> t = s.counter;
    const LaneMask<N> excited = Compared<Compare::Less, N>(t, s.endStep);
    const LaneMask<N> lf = Compared<Compare::NotEqual, N>(s.model, zero + 1.0) &
                           Compared<Compare::NotEqual, N>(s.model, zero);
    // KLGLOTT88: the flow's increase over the step.
    const LaneVector<N> start = t - 1.0 - s.offset, finish = t - s.offset;
    const LaneVector<N> from =
        Select<N>(Compared<Compare::Less, N>(start, zero), zero, start) * s.inverseTe;
    const LaneVector<N> to =
        Select<N>(Compared<Compare::Less, N>(s.te, finish), s.te, finish) * s.inverseTe;
    const LaneMask<N> began = Compared<Compare::Less, N>(start, s.te);
    const LaneVector<N> rise = to * to * (1.0 - to) - from * from * (1.0 - from);
    const LaneVector<N> klglott = Select<N>(began, s.amplitude * s.te * rise, zero);
    // LF: the open phase's recursion and the return phase's decay, each in its own lanes.
    const LaneMask<N> open = ~Compared<Compare::Greater, N>(t, s.openSteps);
    const LaneMask<N> opening = lf & excited & open, returning = lf & excited & ~open;
    const LaneVector<N> next = s.k1 * s.current - s.k2 * s.previous;
    const LaneMask<N> closing = ~Compared<Compare::NotEqual, N>(t, s.openSteps + 1.0);
    const LaneVector<N> returned =
        Select<N>(closing, s.closingValue, s.returnGain * (s.r - s.floor));
    s.previous = Select<N>(opening, s.current, s.previous);
    s.current = Select<N>(opening, next, s.current);
    s.r = Select<N>(returning, s.r * s.decay, s.r);
    const LaneMask<N> first = ~Compared<Compare::NotEqual, N>(t, zero + 1.0);
    const LaneVector<N> opened = Select<N>(first, s.firstValue, s.openGain * next);
    const LaneVector<N> value = Select<N>(lf, Select<N>(open, opened, returned), klglott);
    return Select<N>(excited, value, zero);
}

// Adds the model steps at place p (0..3) of the current sample into the decimation's sums, as
// AddDecimatorStep does.
template <int N>
[[gnu::always_inline]] inline void AddDecimatorSteps(SourceRegisters<N>& s, int p,
                                                     LaneVector<N> step) {
    const double* weight = kDecimatorWeights.weight[p];
    for (int m = 0; m < kDecimatorSamples; ++m) s.sums[m] = s.sums[m] + weight[m] * step;
}

// The current sample's decimated model voicing; the sums move on, as TakeDecimatedSample does.
template <int N>
[[gnu::always_inline]] inline LaneVector<N> TakeDecimatedSamples(SourceRegisters<N>& s) {
    const LaneVector<N> value = s.sums[0];
    for (int m = 0; m + 1 < kDecimatorSamples; ++m) s.sums[m] = s.sums[m + 1];
    s.sums[kDecimatorSamples - 1] = LaneVector<N>{};
    return value;
}

// One quarter-sample step (place p of its sample) of the voicing pulse in every lane: the
// engine's own pulse, into the glottal low-pass, or in the lanes whose period has a flow model,
// its step into the decimation (and 0 into the low-pass), as ModelPulseSource does.
template <int N, bool kModels>
[[gnu::always_inline]] inline LaneVector<N> VoicingStep(SourceRegisters<N>& s, int p) {
    const LaneVector<N> zero = {};
    const LaneMask<N> open = Compared<Compare::Less, N>(s.counter, s.openLength);
    s.pulseA = Select<N>(open, s.pulseA - s.pulseB, s.pulseA);
    s.accumulator = Select<N>(open, s.accumulator + s.pulseA, zero);
    const LaneVector<N> pulse = Select<N>(open, s.accumulator * 0.028, zero);
    if constexpr (kModels) {
        const LaneMask<N> modelled = Compared<Compare::NotEqual, N>(s.model, zero);
        if (AnyLane<N>(modelled)) {
            AddDecimatorSteps<N>(s, p, Select<N>(modelled, ModelStep<N>(s), zero));
            return Select<N>(modelled, zero, pulse);
        }
    }
    return pulse;
}

// Lanes whose period ends at this step start a new one. A lane that is in an unvoiced
// period of an unvoiced frame, past the frame's first sample, would get back exactly the
// values it has, so only its position restarts.
template <int N, bool kModels>
[[gnu::always_inline]] inline void ResetEndedPeriods(LaneSignals& g, LaneControl& control,
                                                     SourceRegisters<N>& s,
                                                     LaneVector<N> unvoicedFrame, int sample) {
    const LaneVector<N> zero = {};
    const LaneMask<N> ended = Compared<Compare::GreaterEqual, N>(s.counter, s.periodLength);
    if (!AnyLane<N>(ended)) return;
    s.counter = Select<N>(ended, zero, s.counter);
    const LaneMask<N> unchanged = Compared<Compare::NotEqual, N>(unvoicedFrame, zero) &
                                  Compared<Compare::NotEqual, N>(s.unvoicedPeriod, zero) &
                                  Compared<Compare::NotEqual, N>(s.sampleIndex, zero);
    const LaneMask<N> changed = ended & ~unchanged;
    if (!AnyLane<N>(changed)) return;
    Store<N>(g.pulseA, s.pulseA);
    if constexpr (kModels) StoreModelSteps<N>(g, s);
    ResetLanePeriods(control, LaneBits<N>(changed), sample);
    LoadPeriod<N, kModels>(g, s);
}

// Four quarter-sample steps through the glottal low-pass; the last one's output is the
// sample's voicing.
template <int N, bool kModels>
[[gnu::always_inline]] inline LaneVector<N> GlottalSource(LaneSignals& g, LaneControl& control,
                                                          SourceRegisters<N>& s,
                                                          VectorResonator<N>& lowPass,
                                                          LaneVector<N> unvoicedFrame, int sample) {
    LaneVector<N> voice = {};
    // No lane's period can end within the next four steps: no reset checks are needed.
    if (!AnyLane<N>(Compared<Compare::GreaterEqual, N>(s.counter + 3.0, s.periodLength))) {
        for (int step = 0; step < 4; ++step) {
            voice = Resonate<N>(lowPass, VoicingStep<N, kModels>(s, step));
            s.counter = s.counter + 1.0;
        }
    } else {
        for (int step = 0; step < 4; ++step) {
            const LaneVector<N> v = VoicingStep<N, kModels>(s, step);
            ResetEndedPeriods<N, kModels>(g, control, s, unvoicedFrame, sample);
            voice = Resonate<N>(lowPass, v);
            s.counter = s.counter + 1.0;
        }
    }
    if constexpr (kModels) voice = voice + TakeDecimatedSamples<N>(s);
    return voice;
}

// The block's signals between the passes, as in the single-table engine.
template <int N>
struct LaneBlock {
    LaneVector<N> glottal[kLaneBlockSamples];
    LaneVector<N> parallelGlottal[kLaneBlockSamples];
    LaneVector<N> excitation[kLaneBlockSamples];
    LaneVector<N> cascadeOutput[kLaneBlockSamples];
    LaneMask<N> open[kLaneBlockSamples];  // the lanes in the open phase at each sample
};

template <int N, bool kModels>
void SourcePass(LaneSignals& g, LaneControl& control, int count, LaneBlock<N>& block) {
    SourceRegisters<N> s;
    s.counter = Load<N>(g.periodCounter);
    LoadPeriod<N, kModels>(g, s);
    s.accumulator = Load<N>(g.sourceAccumulator);
    s.noiseMemory = Load<N>(g.noiseMemory);
    s.tiltMemory = Load<N>(g.tiltMemory);
    s.previousParallelVoicing = Load<N>(g.previousParallelVoicing);
    s.sampleIndex = Load<N>(g.firstSample);
    const LaneVector<N> unvoicedFrame = Load<N>(g.unvoicedFrame);
    const LaneVector<N> parallelVoicingGain = Load<N>(g.parallelVoicingGain);
    const LaneVector<N> aspirationGain = Load<N>(g.aspirationGain);
    const LaneVector<N> fricationGain = Load<N>(g.fricationGain);
    VectorResonator<N> lowPass = LoadResonator<N>(g.resonators[kGlottalLowPass]);
    if constexpr (kModels) {
        for (int m = 0; m < kDecimatorSamples; ++m) s.sums[m] = Load<N>(g.decimatorSums[m]);
    }

    for (int i = 0; i < count; ++i) {
        const LaneVector<N> random = Load<N>(g.random[i]);
        LaneVector<N> noise = 0.75 * s.noiseMemory + random;
        s.noiseMemory = noise;
        noise = Select<N>(Compared<Compare::Greater, N>(s.counter, s.modulationPoint), noise * 0.5,
                          noise);
        const LaneVector<N> frication = fricationGain * noise;

        LaneVector<N> voice = GlottalSource<N, kModels>(g, control, s, lowPass, unvoicedFrame, i);
        voice = voice * s.tiltGain + s.tiltMemory * s.tiltDecay;
        s.tiltMemory = voice;
        LaneMask<N> open = Compared<Compare::Less, N>(s.counter, s.openLength);
        if constexpr (kModels) open = open & ~Compared<Compare::Less, N>(s.counter, s.openFrom);
        block.open[i] = open;
        voice = Select<N>(open, voice + random * s.breathinessGain, voice);

        const LaneVector<N> aspiration = aspirationGain * noise;
        const LaneVector<N> parallelGlottal = voice * parallelVoicingGain + aspiration;
        block.glottal[i] = voice * s.voicingGain + aspiration;
        block.parallelGlottal[i] = parallelGlottal;
        block.excitation[i] = frication + parallelGlottal - s.previousParallelVoicing;
        s.previousParallelVoicing = parallelGlottal;
        s.sampleIndex = s.sampleIndex + 1.0;
    }

    Store<N>(g.periodCounter, s.counter);
    Store<N>(g.pulseA, s.pulseA);
    Store<N>(g.sourceAccumulator, s.accumulator);
    Store<N>(g.noiseMemory, s.noiseMemory);
    Store<N>(g.tiltMemory, s.tiltMemory);
    Store<N>(g.previousParallelVoicing, s.previousParallelVoicing);
    if constexpr (kModels) {
        StoreModelSteps<N>(g, s);
        for (int m = 0; m < kDecimatorSamples; ++m) Store<N>(g.decimatorSums[m], s.sums[m]);
    }
    StoreMemories<N>(g.resonators[kGlottalLowPass], lowPass);
}

// One step of the cascade pipeline: section k works on sample t - k, highest section first.
template <int N, int kSections, bool kWholePipeline>
[[gnu::always_inline]] inline void CascadeStep(VectorResonator<N> (&sections)[kSections],
                                               LaneVector<N> (&stageOut)[kSections],
                                               const LaneVector<N>* in, int t, int count) {
#pragma GCC unroll 16
    for (int k = kSections - 1; k >= 0; --k) {
        const int n = t - k;
        if (!kWholePipeline && (n < 0 || n >= count)) continue;
        stageOut[k] = k == 0 ? Antiresonate<N>(sections[0], in[n])
                             : Resonate<N>(sections[k], stageOut[k - 1]);
    }
}

// The cascade branch over a block as a pipeline, as the single-table engine runs it: nasal
// antiresonator, nasal resonator, then the formants from the highest down. Lanes of the
// parallel-only model get 0.
// The cascade branch over a block where a lane has the tracheal pair or an open-phase F1
// change, one sample at a time as the single-table engine then runs it: the tracheal pair
// (in its lanes only: the others pass the sample on and keep the pair's memories), the nasal
// pair, the formants from the highest down, and F1 with the open phase's coefficients in the
// lanes and samples that have them. Lanes of the parallel-only model get 0.
template <int N, int kFormants>
void VoiceQualityCascadePass(LaneSignals& g, int count, LaneBlock<N>& block) {
    const LaneVector<N> zero = {};
    const LaneMask<N> tracheal = Compared<Compare::NotEqual, N>(Load<N>(g.tracheal), zero);
    const LaneMask<N> changesF1 = Compared<Compare::NotEqual, N>(Load<N>(g.openPhaseF1), zero);
    const LaneMask<N> heard = Compared<Compare::NotEqual, N>(Load<N>(g.cascade), zero);
    VectorResonator<N> pole = LoadResonator<N>(g.resonators[kTrachealPole]);
    VectorResonator<N> trachealZero = LoadResonator<N>(g.resonators[kTrachealZero]);
    VectorResonator<N> nasalZero = LoadResonator<N>(g.resonators[kNasalZero]);
    VectorResonator<N> nasalPole = LoadResonator<N>(g.resonators[kNasalPoleCascade]);
    VectorResonator<N> formant[kFormants + 1];
    for (int k = 1; k <= kFormants; ++k) {
        formant[k] = LoadResonator<N>(g.resonators[kCascade1 + k - 1]);
    }
    const VectorResonator<N> closedF1 = formant[1];
    const VectorResonator<N> openF1 = LoadResonator<N>(g.openF1);
    for (int i = 0; i < count; ++i) {
        LaneVector<N> x = block.glottal[i];
        if (AnyLane<N>(tracheal)) {
            VectorResonator<N> z = trachealZero, p = pole;
            const LaneVector<N> y = Resonate<N>(p, Antiresonate<N>(z, x));
            x = Select<N>(tracheal, y, x);
            trachealZero.m1 = Select<N>(tracheal, z.m1, trachealZero.m1);
            trachealZero.m2 = Select<N>(tracheal, z.m2, trachealZero.m2);
            pole.m1 = Select<N>(tracheal, p.m1, pole.m1);
            pole.m2 = Select<N>(tracheal, p.m2, pole.m2);
        }
        x = Antiresonate<N>(nasalZero, x);
        x = Resonate<N>(nasalPole, x);
        for (int k = kFormants; k >= 2; --k) x = Resonate<N>(formant[k], x);
        const LaneMask<N> opened = changesF1 & block.open[i];
        formant[1].a = Select<N>(opened, openF1.a, closedF1.a);
        formant[1].b = Select<N>(opened, openF1.b, closedF1.b);
        formant[1].c = Select<N>(opened, openF1.c, closedF1.c);
        x = Resonate<N>(formant[1], x);
        block.cascadeOutput[i] = Select<N>(heard, x, zero);
    }
    StoreMemories<N>(g.resonators[kTrachealPole], pole);
    StoreMemories<N>(g.resonators[kTrachealZero], trachealZero);
    StoreMemories<N>(g.resonators[kNasalZero], nasalZero);
    StoreMemories<N>(g.resonators[kNasalPoleCascade], nasalPole);
    for (int k = 1; k <= kFormants; ++k) {
        StoreMemories<N>(g.resonators[kCascade1 + k - 1], formant[k]);
    }
}

template <int N, int kFormants>
void CascadePass(LaneSignals& g, int count, LaneBlock<N>& block) {
    constexpr int kSections = kFormants + 2;
    constexpr int kDepth = kSections - 1;
    VectorResonator<N> sections[kSections];
    const auto sectionIndex = [](int k) {
        return k == 0 ? kNasalZero : k == 1 ? kNasalPoleCascade : kCascade1 + kDepth - k;
    };
    for (int k = 0; k < kSections; ++k)
        sections[k] = LoadResonator<N>(g.resonators[sectionIndex(k)]);

    LaneVector<N> stageOut[kSections] = {};
    const LaneVector<N>* in = block.glottal;
    LaneVector<N>* out = block.cascadeOutput;
    const int steps = count + kDepth;
    const int fullFrom = kDepth < steps ? kDepth : steps;
    const int fullTo = fullFrom > count ? fullFrom : count;
    int t = 0;
    for (; t < fullFrom; ++t) CascadeStep<N, kSections, false>(sections, stageOut, in, t, count);
    for (; t < fullTo; ++t) {
        CascadeStep<N, kSections, true>(sections, stageOut, in, t, count);
        out[t - kDepth] = stageOut[kDepth];
    }
    for (; t < steps; ++t) {
        CascadeStep<N, kSections, false>(sections, stageOut, in, t, count);
        if (t >= kDepth) out[t - kDepth] = stageOut[kDepth];
    }
    for (int k = 0; k < kSections; ++k)
        StoreMemories<N>(g.resonators[sectionIndex(k)], sections[k]);

    const LaneVector<N> zero = {};
    const LaneMask<N> heard = Compared<Compare::NotEqual, N>(Load<N>(g.cascade), zero);
    for (int i = 0; i < count; ++i) out[i] = Select<N>(heard, out[i], zero);
}

// The parallel branch, the bypass, the output low-pass and the output gain; the clip is the
// control's.
template <int N>
void OutputPass(LaneSignals& g, int count, const LaneBlock<N>& block) {
    VectorResonator<N> r[kResonatorCount];
    for (int k : kOutputSections) {
        r[k] = LoadResonator<N>(g.resonators[k]);
    }
    const LaneVector<N> bypassGain = Load<N>(g.bypassGain);
    const LaneVector<N> outputGain = Load<N>(g.outputGain);
    for (int i = 0; i < count; ++i) {
        const LaneVector<N> parallelGlottal = block.parallelGlottal[i];
        const LaneVector<N> excitation = block.excitation[i];
        LaneVector<N> out = block.cascadeOutput[i] + Resonate<N>(r[kParallel1], parallelGlottal);
        out = out + Resonate<N>(r[kNasalPoleParallel], parallelGlottal);
        out = Resonate<N>(r[kParallel6], excitation) - out;
        out = Resonate<N>(r[kParallel5], excitation) - out;
        out = Resonate<N>(r[kParallel4], excitation) - out;
        out = Resonate<N>(r[kParallel3], excitation) - out;
        out = Resonate<N>(r[kParallel2], excitation) - out;
        out = bypassGain * excitation - out;
        out = Resonate<N>(r[kOutputLowPass], out);
        Store<N>(g.output[i], out * outputGain);
    }
    for (int k : kOutputSections) {
        StoreMemories<N>(g.resonators[k], r[k]);
    }
}

template <int N, int kFormants>
void RunLanes(LaneSignals& g, LaneControl& control) {
    LaneBlock<N> block;
    while (const int count = BeginLaneBlock(control)) {
        const LaneVector<N> none = {};
        LaneMask<N> models = Compared<Compare::NotEqual, N>(Load<N>(g.modelFrame), none) |
                             Compared<Compare::NotEqual, N>(Load<N>(g.sourceModel), none);
        // A model pulse's decimation may still have samples to give after its period.
        for (int m = 0; m < kDecimatorSamples; ++m) {
            models = models | Compared<Compare::NotEqual, N>(Load<N>(g.decimatorSums[m]), none);
        }
        if (AnyLane<N>(models)) {
            SourcePass<N, true>(g, control, count, block);
        } else {
            SourcePass<N, false>(g, control, count, block);
        }
        const LaneVector<N> zero = {};
        if (AnyLane<N>(Compared<Compare::NotEqual, N>(Load<N>(g.tracheal), zero) |
                       Compared<Compare::NotEqual, N>(Load<N>(g.openPhaseF1), zero))) {
            VoiceQualityCascadePass<N, kFormants>(g, count, block);
        } else {
            CascadePass<N, kFormants>(g, count, block);
        }
        OutputPass<N>(g, count, block);
        EndLaneBlock(control, count);
    }
}

// The kernels of one instruction set: 2, 4 or 8 lanes, 5 or 8 cascade formants.
template <int N>
void RunLaneKernelOf(int formants, LaneSignals& g, LaneControl& control) {
    if (formants == 8) return RunLanes<N, 8>(g, control);
    return RunLanes<N, 5>(g, control);
}

[[maybe_unused]] void RunLaneKernel(int lanes, int formants, LaneSignals& g, LaneControl& control) {
    if (lanes == 8) return RunLaneKernelOf<8>(formants, g, control);
    if (lanes == 4) return RunLaneKernelOf<4>(formants, g, control);
    return RunLaneKernelOf<2>(formants, g, control);
}

}  // namespace
}  // namespace larkspur::klatt
