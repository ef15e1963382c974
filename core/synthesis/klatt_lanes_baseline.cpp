// The batch kernel for the baseline instruction set of the build.
#include "synthesis/klatt_lane_kernel.h"

namespace larkspur::klatt {

void RunLaneKernelBaseline(int lanes, int formants, LaneSignals& signals, LaneControl& control) {
    RunLaneKernel(lanes, formants, signals, control);
}

}  // namespace larkspur::klatt
