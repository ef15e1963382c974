#pragma once
// The per-table half of the batch path: which table each lane carries, its frame, its
// scalar state for period resets and frame set-up, and where its samples go.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "synthesis/klatt_batch.h"
#include "synthesis/klatt_coefficient_memo.h"
#include "synthesis/klatt_lane_signals.h"
#include "synthesis/parameter_set.h"

namespace larkspur::klatt {

class LaneControl {
  public:
    // The lanes take the jobs in order; `lanes` is at most kMaxLanes. Every job must have 5 or
    // 8 cascade formants, as the kernel that runs them is made for one count.
    LaneControl(std::span<KlattBatchJob* const> jobs, int lanes, LaneSignals& signals);

    int BeginBlock();
    void ResetPeriods(unsigned laneMask, int sample);
    void EndBlock(int count);

  private:
    struct Lane {
        KlattBatchJob* job = nullptr;  // null while the lane is idle
        KlattState state;
        KlattCarry carry;
        KlattCoefficientMemo memo;
        std::array<std::int32_t, kParameterCount> frame{};
        std::size_t frameIndex = 0;
        std::size_t written = 0;  // samples stored so far
        std::size_t total = 0;    // samples the job takes
    };

    void Refill(int lane);
    void Start(int lane, KlattBatchJob& job);
    void Idle(int lane);
    void SetUpLaneFrame(int lane);

    std::span<KlattBatchJob* const> jobs_;
    std::size_t nextJob_ = 0;
    int laneCount_;
    LaneSignals& g_;
    std::array<Lane, kMaxLanes> lanes_;
};

}  // namespace larkspur::klatt
