#pragma once
// Several independent tables synthesized side by side: each lane of a vector register carries
// one table's run, with its own period resets and frame updates, so that every table's
// samples are exactly those of synthesizing it alone on a fresh engine.

#include <cstdint>
#include <span>

#include "synthesis/klatt_engine.h"

namespace larkspur {

// One table of a batch.
struct KlattBatchJob {
    // The run's configuration: synthesisModel, sampleRate, cascadeFormantCount,
    // samplesPerFrame and exactPitch are read; every other field is ignored.
    KlattState config;
    // The table's frames, kParameterCount values each, in column order; only whole frames are
    // read, and they are not modified.
    std::span<const std::int32_t> frames;
    // Where the samples go: the first min(frames * samplesPerFrame, size) samples are written,
    // the rest are left as they are.
    std::span<std::int16_t> samples;
};

// The vector code that synthesizes a batch. Automatic takes the widest one the processor has.
// Baseline is the build's instruction set (SSE2 on x86-64: 2 lanes per register); Avx2 has 4
// lanes per register, Avx512 8.
enum class KlattLaneKernel { Automatic, Baseline, Avx2, Avx512 };

// True when the processor runs the kernel (Automatic and Baseline always).
bool KlattLaneKernelAvailable(KlattLaneKernel kernel);

// The kernel Automatic stands for on this processor.
KlattLaneKernel KlattAutomaticKernel();

// The number of tables a batch synthesizes at once: 2, 4 or 8, or 0 for one register's width
// (which the kernels run fastest: a batch twice a register's width takes two registers per
// value and runs at about half the samples per second of one register's width).
inline constexpr int kKlattAutomaticLanes = 0;

// One register's width of the kernel, in lanes.
int KlattKernelLanes(KlattLaneKernel kernel);

// Synthesizes every job as a fresh engine would synthesize it alone (the engine that the
// batch tool and the Python module make for each table): the samples are identical. Tables
// with 5 or 8 cascade formants go through the vector kernel, as many at a time as it has
// lanes, a lane taking the next table as soon as its own is done (flutter and diplophonia
// included); other formant counts, and tables with a flow model, a tracheal pair or an
// open-phase F1 change in any frame, are synthesized one at a time. A kernel the processor lacks is
// replaced by Automatic.
void SynthesizeBatch(std::span<KlattBatchJob> jobs,
                     KlattLaneKernel kernel = KlattLaneKernel::Automatic,
                     int lanes = kKlattAutomaticLanes);

}  // namespace larkspur
