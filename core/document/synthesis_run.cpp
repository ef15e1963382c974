/*
 * Synthesizes a document's table column by column into the 16-bit sample block of its current
 * channel, for one document or for several through the batch engine. Both routes go through the
 * same stages in order: PlanRun checks the shape while the document is untouched, StartRun saves
 * the old result and resizes the block, the engine fills it, and FinishRun records the rate and
 * clears tableChanged. RunPlan carries the rate and sizes between the stages. A single run reads
 * each column just before synthesizing it; a batch gathers the frames of all documents first and
 * stores each document's failure in its own slot.
 */
#include "document/synthesis_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "common/saturating_trunc.h"
#include "document/larkspur_doc.h"
#include "document/parameter_frames.h"
#include "synthesis/klatt_batch.h"
#include "synthesis/klatt_engine.h"
#include "synthesis/synthesis_setup.h"

namespace larkspur {

namespace {

// A block shorter than this holds no earlier synthesis worth keeping.
constexpr std::size_t kMinimumSynthesizedBytes = 100;

// Writes 250.0 as "250" and 2.5 as "2.500000". NaN fails the equality and infinity fails the 1e15
// bound, so neither reaches the cast to long long, where it would be undefined.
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
    // The count keeps its fraction while blockBytes is cut to whole bytes: 11025 Hz and 70 ms give
    // 771.75 samples and 1543 bytes, room for 771 whole samples.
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
    // Compared as long long, before the cast: the bound is 1073741823 samples, so a value that
    // passes fits an int.
    if (perFrame > static_cast<long long>(kMaxSynthesisBytes / 2)) {
        throw SynthesisError("Cannot synthesize: a frame interval of " +
                             std::to_string(current.intervalMs) + " ms is too long.");
    }
    plan.samplesPerFrame = static_cast<int>(perFrame);

    plan.sampleCount = plan.sampleRate * current.fileLengthMs / 1000.0;
    const double bytes = std::trunc(2.0 * plan.sampleCount);
    // NaN compares false with both bounds, so it needs its own test to keep it from the cast to
    // size_t. A length of 0 passes and plans an empty block.
    if (std::isnan(bytes) || bytes < 0) {
        throw SynthesisError("Cannot synthesize: the table length of " +
                             Number(current.fileLengthMs) + " ms is not a valid length.");
    }
    // Infinity is stopped here too, which leaves only values from 0 to kMaxSynthesisBytes for the
    // cast.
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

// The engine state of a run: its configuration, every other field zero.
KlattState StateFor(const CLarkspurDoc& doc, const RunPlan& plan) {
    KlattState state = SynthesisSetUp(doc.currentChannel.parameters,
                                      doc.currentChannel.cascadeParallel, plan.samplesPerFrame);
    // SynthesisSetUp is not given the document's settings, so this option is added afterwards; any
    // nonzero setting turns it on.
    state.exactPitch = doc.settings.exactPitchPeriods != 0;
    return state;
}

// Keeps the previous result (when asked to) and gives the current channel the run's rate and
// size. Returns whether the previous result was kept before the run (else, when asked, it is
// kept after it).
bool StartRun(CLarkspurDoc& doc, const RunPlan& plan, PreviousResult previous) {
    CChannels& current = doc.currentChannel;
    // Keep the previous result before the current channel takes the new rate and size.
    const bool copyBefore =
        previous == PreviousResult::Kept && current.samples.ByteSize() >= kMinimumSynthesizedBytes;
    if (copyBefore) {
        doc.previousChannel.CopySignalFrom(current);
        // The channel's rate may have changed since its samples were made, as importing a table
        // does, so the copy takes the rate of the last finished run, if there was one.
        if (doc.lastSynthesisRate > 0) doc.previousChannel.sampleRate = doc.lastSynthesisRate;
    }

    // Resizing can run out of memory, so it comes before the fields are set: a failure leaves the
    // old rate and count in place.
    try {
        current.samples.Resize(plan.blockBytes);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory(current);
    }
    current.highRate = plan.highRate;
    current.sampleRate = plan.sampleRate;
    current.sampleCount = plan.sampleCount;
    return copyBefore;
}

void FinishRun(CLarkspurDoc& doc, const RunPlan& plan, PreviousResult previous, bool copiedBefore) {
    // The old block was too short to keep, so the new result becomes the previous one as well. The
    // copy can throw, and then tableChanged stays set and lastSynthesisRate keeps its old value.
    if (previous == PreviousResult::Kept && !copiedBefore) {
        doc.previousChannel.CopySignalFrom(doc.currentChannel);
    }
    doc.lastSynthesisRate = plan.sampleRate;
    doc.currentChannel.tableChanged = false;
}

// How many columns have samples in the run's block.
std::size_t ColumnsWithSamples(const CLarkspurDoc& doc, const RunPlan& plan) {
    // With 1543 bytes and 110 samples a frame, capacity is 771 and the answer is at most 8
    // columns: column 7 starts at sample 770 and still has one sample, while column 8 would start
    // at 880. A frame of 0 samples gives 0 columns.
    const std::size_t capacity = plan.blockBytes / 2;
    const std::size_t perFrame = static_cast<std::size_t>(plan.samplesPerFrame);
    std::size_t columns = 0;
    while (perFrame > 0 && static_cast<int>(columns) < doc.currentChannel.columnCount &&
           columns * perFrame < capacity) {
        ++columns;
    }
    return columns;
}

// The frames of every column that has samples in the run's block, one after another.
std::vector<std::int32_t> ReadFrames(const CLarkspurDoc& doc, const RunPlan& plan) {
    const std::size_t columns = ColumnsWithSamples(doc, plan);
    std::vector<std::int32_t> frames(columns * kParameterCount);
    for (std::size_t c = 0; c < columns; ++c) {
        for (int r = 0; r < kParameterCount; ++r) {
            // Column c's values start at c * kParameterCount. The conversion is the one the single
            // run uses, so both routes give the engine the same integers.
            frames[c * kParameterCount + static_cast<std::size_t>(r)] =
                SaturatingTrunc<std::int32_t>(doc.table.GetCellValue(static_cast<int>(c), r));
        }
    }
    return frames;
}

// Frames given for a document must be its table's: one per column.
void CheckFrames(const CLarkspurDoc& doc, const ParameterFrames& frames) {
    // Later steps index the frames by the document's column count, so both the stated count and
    // the real number of values must agree with it.
    if (frames.columns != doc.currentChannel.columnCount ||
        frames.values.size() != static_cast<std::size_t>(frames.columns) * kParameterCount) {
        throw std::invalid_argument("the frames do not match the document's table");
    }
}

// Runs the engine over every column, frameAt(c, frame) giving column c's values.
template <typename FrameAt>
void RunColumns(CLarkspurDoc& doc, CKlattEngine& engine, PreviousResult previous, FrameAt frameAt) {
    CChannels& current = doc.currentChannel;
    // Planned before the progress scope opens, so a refused table throws without starting any
    // progress.
    const RunPlan plan = PlanRun(current);
    ProgressScope progress(doc.progress(), ProgressKind::Synthesizing);

    std::array<std::int32_t, kParameterCount> frame{};
    std::vector<std::int32_t> output;
    // Allocated before StartRun, so running out of memory here leaves the document as it was.
    try {
        // The engine writes one frame's samples at a time.
        output.assign(std::max(1, plan.samplesPerFrame), 0);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory(current);
    }

    KlattState state = StateFor(doc, plan);
    const bool copyBefore = StartRun(doc, plan, previous);
    engine.Initialize(state);
    // Taken only after StartRun, because resizing may move the samples.
    std::int16_t* block = current.samples.data();
    const std::size_t capacity = current.samples.SampleCapacity();
    const std::size_t perFrame = static_cast<std::size_t>(plan.samplesPerFrame);
    for (int c = 0; c < current.columnCount; ++c) {
        const std::size_t start = static_cast<std::size_t>(c) * perFrame;
        // A column count beyond the table's length has nowhere to put its samples.
        if (start >= capacity) break;
        frameAt(c, frame);
        engine.SynthesizeFrame(state, frame.data(), output.data());
        // The engine writes a whole frame to output, but the last column may have room for only
        // part of it: with 771 samples of capacity and 110 a frame, column 7 keeps just its first
        // sample.
        const std::size_t count = std::min(perFrame, capacity - start);
        for (std::size_t i = 0; i < count; ++i) {
            block[start + i] = static_cast<std::int16_t>(output[i]);
        }
        progress.Step(current.columnCount, c);
    }
    FinishRun(doc, plan, previous, copyBefore);
}

}  // namespace

void RunSynthesis(CLarkspurDoc& doc, CKlattEngine& engine, PreviousResult previous) {
    RunColumns(doc, engine, previous, [&](int c, std::array<std::int32_t, kParameterCount>& frame) {
        for (int r = 0; r < kParameterCount; ++r) {
            frame[r] = SaturatingTrunc<std::int32_t>(doc.table.GetCellValue(c, r));
        }
    });
}

void RunSynthesis(CLarkspurDoc& doc, const ParameterFrames& frames, CKlattEngine& engine,
                  PreviousResult previous) {
    // Checked before RunColumns, so mismatched frames throw before the document changes.
    CheckFrames(doc, frames);
    RunColumns(doc, engine, previous, [&](int c, std::array<std::int32_t, kParameterCount>& frame) {
        const std::span<const std::int32_t> values = frames.Column(c);
        std::copy(values.begin(), values.end(), frame.begin());
    });
}

void RunSynthesis(CLarkspurDoc& doc) {
    CKlattEngine engine;
    RunSynthesis(doc, engine);
}

std::vector<std::exception_ptr> RunSynthesisBatch(std::span<CLarkspurDoc* const> docs,
                                                  PreviousResult previous) {
    // A null entry means that the document's own table supplies the values.
    const std::vector<const ParameterFrames*> fromTables(docs.size(), nullptr);
    return RunSynthesisBatch(docs, fromTables, previous);
}

std::vector<std::exception_ptr> RunSynthesisBatch(std::span<CLarkspurDoc* const> docs,
                                                  std::span<const ParameterFrames* const> given,
                                                  PreviousResult previous) {
    if (given.size() != docs.size()) {
        throw std::invalid_argument("one set of frames (or none) is needed for each document");
    }
    std::vector<std::exception_ptr> failures(docs.size());
    std::vector<RunPlan> plans(docs.size());
    // The jobs hold spans into these vectors, so each one must stay alive and unchanged until
    // SynthesizeBatch returns.
    std::vector<std::vector<std::int32_t>> frames(docs.size());
    std::vector<bool> copiedBefore(docs.size());
    std::vector<KlattBatchJob> jobs;
    // Maps a job back to its document, since a document that fails gets no job: if document 1 of 3
    // fails, this holds 0 and 2, and job 1 belongs to document 2.
    std::vector<std::size_t> jobDocs;
    for (std::size_t d = 0; d < docs.size(); ++d) {
        CLarkspurDoc& doc = *docs[d];
        try {
            plans[d] = PlanRun(doc.currentChannel);
            std::span<const std::int32_t> jobFrames;
            if (given[d]) {
                CheckFrames(doc, *given[d]);
                // Only the columns that reach into the block are passed on, the same number
                // ReadFrames would read from the table.
                jobFrames = given[d]->First(static_cast<int>(ColumnsWithSamples(doc, plans[d])));
            } else {
                try {
                    frames[d] = ReadFrames(doc, plans[d]);
                } catch (const std::bad_alloc&) {
                    ThrowOutOfMemory(doc.currentChannel);
                }
                jobFrames = frames[d];
            }
            // Comes after the frames are ready, so a failure to get them leaves the document
            // unchanged, and before the job is made, whose sample span must refer to the resized
            // block.
            copiedBefore[d] = StartRun(doc, plans[d], previous);
            jobs.push_back(
                {StateFor(doc, plans[d]), jobFrames, doc.currentChannel.samples.samples()});
            jobDocs.push_back(d);
        } catch (...) {
            // Catching everything here keeps one document's failure from stopping the others.
            failures[d] = std::current_exception();
        }
    }
    SynthesizeBatch(jobs);
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        const std::size_t d = jobDocs[j];
        // Swapping with an empty vector releases the memory, which clear() would not promise,
        // before FinishRun may need room to copy the samples.
        std::vector<std::int32_t>().swap(frames[d]);
        try {
            FinishRun(*docs[d], plans[d], previous, copiedBefore[d]);
        } catch (...) {
            failures[d] = std::current_exception();
        }
    }
    return failures;
}

}  // namespace larkspur
