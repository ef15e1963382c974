/*
 * Runs the engine over the table one column at a time and stores the result as 16-bit samples in
 * the current channel. The shown high-band parameters fix the rate, which in turn fixes the frame
 * length and the size of the sample block. One KlattState serves all columns, so they must be
 * synthesized in order, after Initialize.
 */
#include "synthesis/synthesis_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "document/larkspur_doc.h"
#include "synthesis/klatt_engine.h"

namespace larkspur {

namespace {

constexpr int kLowRate = 11025;
constexpr int kHighRate = 22050;
constexpr std::size_t kMinimumSynthesizedBytes = 100;

// The negated comparisons also catch NaN, which becomes the minimum. Converting a value outside
// the 32-bit range would be undefined, so it is limited first; 2.9 becomes 2 and -2.9 becomes -2.
std::int32_t TruncateToInt(double value) {
    if (!(value > std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (!(value < std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

}  // namespace

int SamplesPerFrame(int sampleRate, int intervalMs) {
    // The product is formed in 64 bits so that it cannot overflow. 11025 Hz and 10 ms give 110250
    // / 1000 = 110, the fraction being dropped.
    return static_cast<int>((static_cast<long long>(sampleRate) * intervalMs) / 1000);
}

bool RunSynthesis(CLarkspurDoc& doc, CKlattEngine& engine) {
    ProgressScope progress(doc.progress(), ProgressKind::Synthesizing);
    CChannels& current = doc.currentChannel;

    KlattState state{};
    state.synthesisModel = current.cascadeParallel == 0 ? 2 : 1;
    const bool high = AnyHighBandShown(current.parameters);
    const int rate = high ? kHighRate : kLowRate;
    state.sampleRate = rate;
    state.cascadeFormantCount = high ? 8 : 5;
    current.highRate = high ? 1 : 0;
    current.sampleRate = rate;

    const int samplesPerFrame = std::max(0, SamplesPerFrame(rate, current.intervalMs));
    state.samplesPerFrame = samplesPerFrame;

    std::array<std::int32_t, kParameterCount> frame{};
    std::vector<std::int32_t> output;
    try {
        // One second at the highest rate, enlarged for intervals that need more.
        output.assign(std::max<std::size_t>(kHighRate, static_cast<std::size_t>(samplesPerFrame)),
                      0);
    } catch (const std::bad_alloc&) {
        return false;
    }

    // An existing signal must be copied before Resize and the frame loop replace it. With fewer
    // than 100 bytes there is none worth keeping, and previousChannel receives the new signal at
    // the end instead.
    const bool copyBefore = current.samples.ByteSize() >= kMinimumSynthesizedBytes;
    if (copyBefore) doc.previousChannel.CopySignalFrom(current);

    current.sampleCount = current.sampleRate * current.fileLengthMs / 1000.0;
    const double bytes = 2.0 * current.sampleCount;
    // Written as a negation so that NaN is refused together with negative sizes, before the
    // conversion to size_t.
    if (!(bytes >= 0) || bytes > static_cast<double>(std::numeric_limits<std::size_t>::max() / 4)) {
        return false;
    }
    try {
        current.samples.Resize(static_cast<std::size_t>(bytes));
    } catch (const std::bad_alloc&) {
        return false;
    }

    engine.Initialize(state);
    const int columns = std::min(current.columnCount, doc.table.ColumnCount());
    std::int16_t* block = current.samples.data();
    const std::size_t capacity = current.samples.SampleCapacity();
    for (int c = 0; c < columns; ++c) {
        const Cell* cells = doc.table.ColumnCells(c);
        for (int r = 0; r < kParameterCount; ++r) {
            // Refilled for every column because the engine's kernels write into the frame:
            // SetUpFrame lowers av, and ResetPeriod may limit skew. A cell without a value counts
            // as 0.
            frame[r] = TruncateToInt(cells[r].hasValue ? cells[r].value : 0.0);
        }
        engine.SynthesizeFrame(state, frame.data(), output.data());
        const std::size_t start = static_cast<std::size_t>(c) * samplesPerFrame;
        // Clips the last frames to the block. The start is tested first, as the unsigned
        // subtraction would otherwise wrap round.
        const std::size_t count =
            start >= capacity ? 0 : std::min<std::size_t>(samplesPerFrame, capacity - start);
        for (std::size_t i = 0; i < count; ++i) {
            block[start + i] = static_cast<std::int16_t>(output[i]);
        }
        progress.Step(columns, c);
    }

    if (!copyBefore) doc.previousChannel.CopySignalFrom(current);
    current.tableChanged = 0;
    return true;
}

}  // namespace larkspur
