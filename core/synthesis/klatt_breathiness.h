#pragma once
// The breathiness noise of a period with a flow model (ss 1 and 2): how much of the frame's
// breathiness reaches each sample of the period.
//
// From Klatt & Klatt (1990): breathiness noise arises at the glottis while it is open; the
// classic engine adds it at full strength over the whole open phase, after the tilt filter.
// Measured from Praat's KlattGrid phonation, and followed here for a flow model: the noise's
// amplitude is the frame's breathiness times the flow over its peak, rising from 0 at the
// opening to 1 at the peak and back to 0 at the closure (Praat's breathiness amplitude is the
// noise's peak at the flow's peak; there is none in the closed phase); it goes through the tilt
// filter with the voicing (Praat's tilt lowers it as much as the voicing); and its level does
// not follow the voicing amplitude (which the KlattGrid import allows for, as atu is added here
// before av scales the voicing). The flow's shape is that of KLGLOTT88 over the open phase for
// either model, at the position of the voicing heard (a model's decimation delays it against
// the period's count).
//
// Threads: plain functions. Throws: nothing.

#include <algorithm>
#include <cstdint>

#include "synthesis/klatt_model_pulse.h"

namespace larkspur::klatt {

// The KLGLOTT88 flow x^2 (1 - x) over its peak 4/27 at x = 2/3.
inline constexpr double kFlowPeakScale = 6.75;

// The flow over its peak at `position` quarter samples into a model pulse's period (of the
// voicing heard, which the decimation delays against the period's count): 0 before the opening
// and from the end of the open phase on. For a pulse with te > 0.
inline double BreathinessFlowShare(const KlattModelPulse& pulse, std::int32_t position) {
    const double x =
        std::clamp((static_cast<double>(position) - pulse.offset) / pulse.te, 0.0, 1.0);
    return kFlowPeakScale * x * x * (1.0 - x);
}

}  // namespace larkspur::klatt
