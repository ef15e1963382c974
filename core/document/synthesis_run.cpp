#include "document/synthesis_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "common/saturating_trunc.h"
#include "document/larkspur_doc.h"
#include "synthesis/klatt_engine.h"
#include "synthesis/synthesis_setup.h"

namespace larkspur {

namespace {

// A block shorter than this holds no earlier synthesis worth keeping.
constexpr std::size_t kMinimumSynthesizedBytes = 100;

std::string Number(double value) {
    const double whole = std::trunc(value);
    return whole == value && std::abs(value) < 1e15 ? std::to_string(static_cast<long long>(value))
                                                    : std::to_string(value);
}

// The run's shape, checked before anything in the document changes.
struct RunPlan {
    bool highRate = false;
    int sampleRate = kLowSynthesisRate;
    int samplesPerFrame = 0;
    double sampleCount = 0;
    std::size_t blockBytes = 0;
};

RunPlan PlanRun(const CChannels& current) {
    RunPlan plan;
    plan.highRate = AnyHighBandShown(current.parameters);
    plan.sampleRate = SynthesisRateFor(current.parameters);
    if (current.intervalMs <= 0) {
        throw SynthesisError("Cannot synthesize: the frame interval is " +
                             std::to_string(current.intervalMs) + " ms; it must be at least 1 ms.");
    }
    const long long perFrame = SamplesPerFrame(plan.sampleRate, current.intervalMs);
    if (perFrame > static_cast<long long>(kMaxSynthesisBytes / 2)) {
        throw SynthesisError("Cannot synthesize: a frame interval of " +
                             std::to_string(current.intervalMs) + " ms is too long.");
    }
    plan.samplesPerFrame = static_cast<int>(perFrame);

    plan.sampleCount = plan.sampleRate * current.fileLengthMs / 1000.0;
    const double bytes = std::trunc(2.0 * plan.sampleCount);
    if (std::isnan(bytes) || bytes < 0) {
        throw SynthesisError("Cannot synthesize: the table length of " +
                             Number(current.fileLengthMs) + " ms is not a valid length.");
    }
    if (bytes > static_cast<double>(kMaxSynthesisBytes)) {
        throw SynthesisError("Cannot synthesize: a table of " + Number(current.fileLengthMs) +
                             " ms is too long to hold its samples.");
    }
    plan.blockBytes = static_cast<std::size_t>(bytes);
    return plan;
}

[[noreturn]] void ThrowOutOfMemory(const CChannels& current) {
    throw SynthesisError("Cannot synthesize: there is not enough memory for a table of " +
                         Number(current.fileLengthMs) + " ms.");
}

}  // namespace

void RunSynthesis(CLarkspurDoc& doc, CKlattEngine& engine) {
    CChannels& current = doc.currentChannel;
    const RunPlan plan = PlanRun(current);
    ProgressScope progress(doc.progress(), ProgressKind::Synthesizing);

    KlattState state =
        SynthesisSetUp(current.parameters, current.cascadeParallel, plan.samplesPerFrame);
    state.exactPitch = doc.settings.exactPitchPeriods != 0;

    std::array<std::int32_t, kParameterCount> frame{};
    std::vector<std::int32_t> output;
    try {
        // The engine writes one frame's samples at a time.
        output.assign(std::max(1, plan.samplesPerFrame), 0);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory(current);
    }

    // Keep the previous result before the current channel takes the new rate and size.
    const bool copyBefore = current.samples.ByteSize() >= kMinimumSynthesizedBytes;
    if (copyBefore) {
        doc.previousChannel.CopySignalFrom(current);
        if (doc.lastSynthesisRate > 0) doc.previousChannel.sampleRate = doc.lastSynthesisRate;
    }

    try {
        current.samples.Resize(plan.blockBytes);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory(current);
    }
    current.highRate = plan.highRate;
    current.sampleRate = plan.sampleRate;
    current.sampleCount = plan.sampleCount;

    engine.Initialize(state);
    std::int16_t* block = current.samples.data();
    const std::size_t capacity = current.samples.SampleCapacity();
    const std::size_t perFrame = static_cast<std::size_t>(plan.samplesPerFrame);
    for (int c = 0; c < current.columnCount; ++c) {
        const std::size_t start = static_cast<std::size_t>(c) * perFrame;
        // A column count beyond the table's length has nowhere to put its samples.
        if (start >= capacity) break;
        for (int r = 0; r < kParameterCount; ++r) {
            frame[r] = SaturatingTrunc<std::int32_t>(doc.table.GetCellValue(c, r));
        }
        engine.SynthesizeFrame(state, frame.data(), output.data());
        const std::size_t count = std::min(perFrame, capacity - start);
        for (std::size_t i = 0; i < count; ++i) {
            block[start + i] = static_cast<std::int16_t>(output[i]);
        }
        progress.Step(current.columnCount, c);
    }

    if (!copyBefore) doc.previousChannel.CopySignalFrom(current);
    doc.lastSynthesisRate = plan.sampleRate;
    current.tableChanged = false;
}

}  // namespace larkspur
