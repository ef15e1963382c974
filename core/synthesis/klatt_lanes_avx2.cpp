// The batch kernel compiled for AVX2 (the build gives this file -mavx2; it has no fused
// multiply-add, whose single rounding would change the samples).
#include "synthesis/klatt_lane_kernel.h"

namespace larkspur::klatt {

void RunLaneKernelAvx2(int lanes, int formants, LaneSignals& signals, LaneControl& control) {
    RunLaneKernel(lanes, formants, signals, control);
}

}  // namespace larkspur::klatt
