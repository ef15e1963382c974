/*
 * Runs synthesis jobs side by side in lanes, keeping a scalar state for each lane in step with its
 * slot in the shared LaneSignals. Work goes block by block: BeginBlock gives jobs to free lanes,
 * picks a length that suits all busy lanes and draws their noise, ResetPeriods starts new glottal
 * periods inside the block, and EndBlock stores the samples and sets up the next frames. Frame and
 * period values come from the scalar routines SetUpFrame and ResetPeriod and are then copied into
 * the lane's slot. Filter memories stay in LaneSignals from block to block.
 */
#include "synthesis/klatt_lane_control.h"

#include <algorithm>

#include "synthesis/klatt_filters.h"
#include "synthesis/klatt_frame_setup.h"
#include "synthesis/klatt_source.h"

namespace larkspur::klatt {

namespace {

// The period length of an idle lane: its period never ends.
constexpr double kNeverEnds = 1e300;

// The samples a job takes: whole frames, as many as its buffer holds.
std::size_t SamplesOf(const KlattBatchJob& job) {
    // Also keeps a negative length from turning into a huge size_t below.
    if (job.config.samplesPerFrame < 1) return 0;
    // The division drops an incomplete last frame, while a short buffer can end the job inside a
    // frame: 3 frames of 110 samples with room for 250 give 250, which stops 30 samples into the
    // third frame.
    const std::size_t frames = job.frames.size() / kParameterCount;
    return std::min(frames * static_cast<std::size_t>(job.config.samplesPerFrame),
                    job.samples.size());
}

// A state with the job's configuration and every other field zero.
KlattState ConfiguredState(const KlattState& config) {
    // Field by field, so that nothing a previous run left in config, such as filter memories or a
    // period position, gets into this one.
    KlattState state{};
    state.synthesisModel = config.synthesisModel;
    state.sampleRate = config.sampleRate;
    state.cascadeFormantCount = config.cascadeFormantCount;
    state.samplesPerFrame = config.samplesPerFrame;
    state.exactPitch = config.exactPitch;
    return state;
}

}  // namespace

// No job starts here: the lanes stay idle until the first BeginBlock. The jobs and signals are
// referred to, not copied, so they must outlive this object.
LaneControl::LaneControl(std::span<KlattBatchJob* const> jobs, int lanes, LaneSignals& signals)
    : jobs_(jobs), laneCount_(std::clamp(lanes, 1, kMaxLanes)), g_(signals) {
    g_ = LaneSignals{};
    // Lanes beyond laneCount_ are idled too, as they also need the endless period, which the
    // zeroing above does not give them.
    for (int l = 0; l < kMaxLanes; ++l) Idle(l);
}

void LaneControl::Idle(int l) {
    lanes_[static_cast<std::size_t>(l)].job = nullptr;
    // Everything 0: the lane makes exact zeros and no denormal numbers.
    for (LaneValues* v : {&g_.periodCounter,
                          &g_.openLength,
                          &g_.noiseModulationPoint,
                          &g_.pulseA,
                          &g_.pulseB,
                          &g_.sourceAccumulator,
                          &g_.noiseMemory,
                          &g_.tiltGain,
                          &g_.tiltDecay,
                          &g_.voicingGain,
                          &g_.parallelVoicingGain,
                          &g_.aspirationGain,
                          &g_.fricationGain,
                          &g_.breathinessGain,
                          &g_.bypassGain,
                          &g_.outputGain,
                          &g_.tiltMemory,
                          &g_.previousParallelVoicing,
                          &g_.cascade,
                          &g_.unvoicedFrame,
                          &g_.unvoicedPeriod,
                          &g_.firstSample,
                          &g_.tracheal,
                          &g_.openPhaseF1,
                          &g_.openF1.a,
                          &g_.openF1.b,
                          &g_.openF1.c,
                          &g_.modelFrame,
                          &g_.sourceModel,
                          &g_.pulseTe,
                          &g_.pulseInverseTe,
                          &g_.pulseAmplitude,
                          &g_.pulseOpenSteps,
                          &g_.pulseEndStep,
                          &g_.lfK1,
                          &g_.lfK2,
                          &g_.lfCurrent,
                          &g_.lfPrevious,
                          &g_.lfOpenGain,
                          &g_.lfR,
                          &g_.lfDecay,
                          &g_.lfFloor,
                          &g_.lfReturnGain,
                          &g_.lfFirstValue,
                          &g_.lfClosingValue,
                          &g_.pulseOffset,
                          &g_.openFrom}) {
        v->lane[l] = 0;
    }
    for (LaneValues& v : g_.decimatorSums) v.lane[l] = 0;
    g_.periodLength.lane[l] = kNeverEnds;
    for (LaneResonator& r : g_.resonators) {
        r.a.lane[l] = r.b.lane[l] = r.c.lane[l] = r.m1.lane[l] = r.m2.lane[l] = 0;
    }
}

void LaneControl::Start(int l, KlattBatchJob& job) {
    // Clears the filter memories and decimator sums of the lane's last job, which the frame set-up
    // below does not touch.
    Idle(l);
    Lane& lane = lanes_[static_cast<std::size_t>(l)];
    lane.job = &job;
    lane.state = ConfiguredState(job.config);
    CKlattEngine().Initialize(lane.state);
    // Each job begins with the carry of a fresh engine, so its samples do not depend on which job
    // the lane ran before.
    lane.carry = KlattCarry{};
    lane.frameIndex = 0;
    lane.written = 0;
    lane.total = SamplesOf(job);
    g_.periodLength.lane[l] = lane.state.periodLength;
    g_.cascade.lane[l] = lane.state.synthesisModel == kParallelOnlyModel ? 0.0 : 1.0;
    const KlattResonator& lowPass = lane.state.resonators[kGlottalLowPass];
    g_.resonators[kGlottalLowPass].a.lane[l] = lowPass.a;
    g_.resonators[kGlottalLowPass].b.lane[l] = lowPass.b;
    g_.resonators[kGlottalLowPass].c.lane[l] = lowPass.c;
    SetUpLaneFrame(l);
}

void LaneControl::SetUpLaneFrame(int l) {
    Lane& lane = lanes_[static_cast<std::size_t>(l)];
    const std::int32_t* values = lane.job->frames.data() + lane.frameIndex * kParameterCount;
    // SetUpFrame lowers av and gain in place, so it gets a copy and the job's frames stay as they
    // were. Setting up one copy twice would lower them twice: av 60 becomes 53, then 46.
    std::copy(values, values + kParameterCount, lane.frame.begin());
    KlattState& s = lane.state;
    SetUpFrame(s, lane.frame.data(), lane.memo);
    g_.aspirationGain.lane[l] = s.aspirationGain;
    g_.fricationGain.lane[l] = s.fricationGain;
    g_.parallelVoicingGain.lane[l] = s.parallelVoicingGain;
    g_.bypassGain.lane[l] = s.bypassGain;
    g_.outputGain.lane[l] = s.outputGain;
    // Coefficients change at the frame border but m1 and m2 do not, so the filters ring on from
    // one frame into the next.
    for (int k = 0; k < kResonatorCount; ++k) {
        g_.resonators[k].a.lane[l] = s.resonators[k].a;
        g_.resonators[k].b.lane[l] = s.resonators[k].b;
        g_.resonators[k].c.lane[l] = s.resonators[k].c;
    }
    // The tilt and the parallel voicing's first difference start from 0 in every frame.
    g_.tiltMemory.lane[l] = 0;
    g_.previousParallelVoicing.lane[l] = 0;
    // Follows the frame at once, whereas unvoicedPeriod changes only at a period reset: a voiced
    // period that runs on into an unvoiced frame keeps its own flag until it ends.
    g_.unvoicedFrame.lane[l] = lane.frame[kF0] <= 0 ? 1.0 : 0.0;
    g_.tracheal.lane[l] = s.trachealActive ? 1.0 : 0.0;
    g_.openPhaseF1.lane[l] = s.openPhaseF1 ? 1.0 : 0.0;
    g_.openF1.a.lane[l] = s.openF1.a;
    g_.openF1.b.lane[l] = s.openF1.b;
    g_.openF1.c.lane[l] = s.openF1.c;
    g_.modelFrame.lane[l] = lane.frame[kSs] != 0 ? 1.0 : 0.0;
}

void LaneControl::Refill(int l) {
    // Jobs that yield no samples are passed over, so a started lane has at least one sample to
    // make.
    while (nextJob_ < jobs_.size()) {
        KlattBatchJob& job = *jobs_[nextJob_++];
        if (SamplesOf(job) > 0) {
            Start(l, job);
            return;
        }
    }
    Idle(l);
}

int LaneControl::BeginBlock() {
    int count = kLaneBlockSamples;
    bool any = false;
    for (int l = 0; l < laneCount_; ++l) {
        Lane& lane = lanes_[static_cast<std::size_t>(l)];
        if (lane.job == nullptr || lane.written == lane.total) Refill(l);
        if (lane.job == nullptr) continue;
        any = true;
        // The block ends at the nearest frame end or job end of any busy lane, so no lane needs a
        // new frame midway. With 10 samples left in one lane's frame and 5 in another's job, count
        // is at most 5.
        const std::size_t inFrame =
            static_cast<std::size_t>(lane.state.samplesPerFrame - lane.state.sampleIndex);
        count = static_cast<int>(
            std::min({static_cast<std::size_t>(count), inFrame, lane.total - lane.written}));
    }
    if (!any) return 0;
    // A second pass, because count is final only after every lane has been seen. Drawing more than
    // count numbers would move a lane's random sequence ahead of its samples.
    for (int l = 0; l < laneCount_; ++l) {
        Lane& lane = lanes_[static_cast<std::size_t>(l)];
        if (lane.job == nullptr) continue;
        g_.firstSample.lane[l] = lane.state.sampleIndex;
        for (int i = 0; i < count; ++i) {
            // A remainder of 0 gives -8191 and one of 16382 gives 8191, so the noise is centred on
            // zero.
            g_.random[i].lane[l] = lane.carry.random.Next() % 16383 - 8191;
        }
    }
    return count;
}

// Bit l of laneMask selects lane l, and sample counts from the start of the block, not of the
// frame.
void LaneControl::ResetPeriods(unsigned laneMask, int sample) {
    for (int l = 0; l < laneCount_; ++l) {
        if ((laneMask & (1u << l)) == 0) continue;
        Lane& lane = lanes_[static_cast<std::size_t>(l)];
        if (lane.job == nullptr) continue;
        KlattState& s = lane.state;
        const int first = s.sampleIndex;
        // ResetPeriod must see the position in the frame: sample 5 of a block that began at 40 is
        // 45. The old index is put back afterwards because EndBlock adds the whole block length to
        // it.
        s.sampleIndex = first + sample;
        ResetPeriod(s, lane.carry, lane.frame.data());
        s.sampleIndex = first;
        g_.periodLength.lane[l] = s.periodLength;
        g_.openLength.lane[l] = s.openLength;
        g_.openFrom.lane[l] = s.openFrom;
        g_.noiseModulationPoint.lane[l] = s.noiseModulationPoint;
        g_.pulseA.lane[l] = s.pulseA;
        g_.pulseB.lane[l] = s.pulseB;
        g_.tiltGain.lane[l] = s.tiltGain;
        g_.tiltDecay.lane[l] = s.tiltDecay;
        g_.voicingGain.lane[l] = s.voicingGain;
        g_.breathinessGain.lane[l] = s.breathinessGain;
        g_.unvoicedPeriod.lane[l] = lane.frame[kF0] <= 0 ? 1.0 : 0.0;
        // Copied whatever the source model, so no value of an earlier period's pulse remains in
        // the lane.
        const KlattModelPulse& p = s.modelPulse;
        g_.sourceModel.lane[l] = p.model;
        g_.pulseTe.lane[l] = p.te;
        g_.pulseInverseTe.lane[l] = p.inverseTe;
        g_.pulseAmplitude.lane[l] = p.amplitude;
        g_.pulseOpenSteps.lane[l] = p.openSteps;
        g_.pulseEndStep.lane[l] = p.endStep;
        g_.lfK1.lane[l] = p.k1;
        g_.lfK2.lane[l] = p.k2;
        g_.lfCurrent.lane[l] = p.current;
        g_.lfPrevious.lane[l] = p.previous;
        g_.lfOpenGain.lane[l] = p.openGain;
        g_.lfR.lane[l] = p.r;
        g_.lfDecay.lane[l] = p.decay;
        g_.lfFloor.lane[l] = p.floor;
        g_.lfReturnGain.lane[l] = p.returnGain;
        g_.lfFirstValue.lane[l] = p.firstValue;
        g_.lfClosingValue.lane[l] = p.closingValue;
        g_.pulseOffset.lane[l] = p.offset;
    }
}

void LaneControl::EndBlock(int count) {
    for (int l = 0; l < laneCount_; ++l) {
        Lane& lane = lanes_[static_cast<std::size_t>(l)];
        if (lane.job == nullptr) continue;
        std::int16_t* out = lane.job->samples.data() + lane.written;
        for (int i = 0; i < count; ++i) {
            out[i] = static_cast<std::int16_t>(ClipToSample(g_.output[i].lane[l]));
        }
        lane.written += static_cast<std::size_t>(count);
        lane.state.sampleIndex += count;
        // A finished job gets no further set-up, as frameIndex could then point past its last
        // frame; BeginBlock refills the lane instead. Otherwise the set-up returns sampleIndex to
        // 0, which keeps the next block's length above zero.
        if (lane.state.sampleIndex == lane.state.samplesPerFrame && lane.written < lane.total) {
            ++lane.frameIndex;
            SetUpLaneFrame(l);
        }
    }
}

// A result of 0 means that no lane has a job left and the run is over.
int BeginLaneBlock(LaneControl& control) {
    return control.BeginBlock();
}

void ResetLanePeriods(LaneControl& control, unsigned laneMask, int sample) {
    control.ResetPeriods(laneMask, sample);
}

// count must be the value BeginLaneBlock returned, since the noise was drawn and the frame ends
// were checked for that length.
void EndLaneBlock(LaneControl& control, int count) {
    control.EndBlock(count);
}

}  // namespace larkspur::klatt
