#include "synthesis/klatt_batch.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "synthesis/klatt_lane_control.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

namespace {

using klatt::LaneControl;
using klatt::LaneSignals;

bool ProcessorHas(KlattLaneKernel kernel) {
#if defined(LARKSPUR_LANES_X86)
    if (kernel == KlattLaneKernel::Avx2) return __builtin_cpu_supports("avx2");
    if (kernel == KlattLaneKernel::Avx512) return __builtin_cpu_supports("avx512f");
#endif
    return kernel == KlattLaneKernel::Automatic || kernel == KlattLaneKernel::Baseline;
}

// A job with a formant count the kernels are not made for, as one engine makes it.
void SynthesizeAlone(KlattBatchJob& job) {
    CKlattEngine engine;
    KlattState state{};
    state.synthesisModel = job.config.synthesisModel;
    state.sampleRate = job.config.sampleRate;
    state.cascadeFormantCount = job.config.cascadeFormantCount;
    state.samplesPerFrame = job.config.samplesPerFrame;
    state.exactPitch = job.config.exactPitch;
    engine.Initialize(state);
    if (state.samplesPerFrame < 1) return;
    std::vector<std::int32_t> output(static_cast<std::size_t>(state.samplesPerFrame));
    const std::size_t perFrame = output.size();
    std::size_t written = 0;
    for (std::size_t f = 0; f + kParameterCount <= job.frames.size(); f += kParameterCount) {
        if (written >= job.samples.size()) break;
        std::int32_t frame[kParameterCount];
        std::copy(job.frames.begin() + static_cast<std::ptrdiff_t>(f),
                  job.frames.begin() + static_cast<std::ptrdiff_t>(f + kParameterCount), frame);
        engine.SynthesizeFrame(state, frame, output.data());
        const std::size_t count = std::min(perFrame, job.samples.size() - written);
        for (std::size_t i = 0; i < count; ++i) {
            job.samples[written + i] = static_cast<std::int16_t>(output[i]);
        }
        written += count;
    }
}

// True when a frame of the job asks for a voice-quality control the vector kernels do not
// make: a flow model, a tracheal pair or an open-phase F1 change. Such a table is synthesized
// as one engine makes it, which gives the same samples. Flutter and diplophonia change only
// where periods start and how strong their pulses are, which the lane control works out with
// the engine's own period start, so the kernels make them.
bool NeedsTheEngine(const KlattBatchJob& job) {
    for (std::size_t f = 0; f + kParameterCount <= job.frames.size(); f += kParameterCount) {
        const std::int32_t* frame = job.frames.data() + f;
        if (frame[kSs] != 0 || frame[kFtp] != frame[kFtz] || frame[kBtp] != frame[kBtz] ||
            frame[kDf1] != 0 || frame[kDb1] != 0) {
            return true;
        }
    }
    return false;
}

void RunKernel(KlattLaneKernel kernel, int lanes, int formants,
               std::span<KlattBatchJob* const> jobs) {
    if (jobs.empty()) return;
    const auto signals = std::make_unique<LaneSignals>();
    LaneControl control(jobs, lanes, *signals);
    switch (kernel) {
#if defined(LARKSPUR_LANES_X86)
        case KlattLaneKernel::Avx512:
            klatt::RunLaneKernelAvx512(lanes, formants, *signals, control);
            return;
        case KlattLaneKernel::Avx2:
            klatt::RunLaneKernelAvx2(lanes, formants, *signals, control);
            return;
#endif
        default:
            klatt::RunLaneKernelBaseline(lanes, formants, *signals, control);
            return;
    }
}

}  // namespace

bool KlattLaneKernelAvailable(KlattLaneKernel kernel) {
    return ProcessorHas(kernel);
}

KlattLaneKernel KlattAutomaticKernel() {
    for (KlattLaneKernel kernel : {KlattLaneKernel::Avx512, KlattLaneKernel::Avx2}) {
        if (ProcessorHas(kernel)) return kernel;
    }
    return KlattLaneKernel::Baseline;
}

int KlattKernelLanes(KlattLaneKernel kernel) {
    if (kernel == KlattLaneKernel::Automatic) kernel = KlattAutomaticKernel();
    return kernel == KlattLaneKernel::Avx512 ? 8 : kernel == KlattLaneKernel::Avx2 ? 4 : 2;
}

void SynthesizeBatch(std::span<KlattBatchJob> jobs, KlattLaneKernel kernel, int lanes) {
    if (kernel == KlattLaneKernel::Automatic || !KlattLaneKernelAvailable(kernel)) {
        kernel = KlattAutomaticKernel();
    }
    if (lanes != 2 && lanes != 4 && lanes != 8) lanes = KlattKernelLanes(kernel);
    std::vector<KlattBatchJob*> five, eight;
    for (KlattBatchJob& job : jobs) {
        if (NeedsTheEngine(job)) {
            SynthesizeAlone(job);
            continue;
        }
        switch (job.config.cascadeFormantCount) {
            case 5:
                five.push_back(&job);
                break;
            case 8:
                eight.push_back(&job);
                break;
            default:
                SynthesizeAlone(job);
                break;
        }
    }
    RunKernel(kernel, lanes, 5, five);
    RunKernel(kernel, lanes, 8, eight);
}

}  // namespace larkspur
