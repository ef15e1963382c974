#pragma once
// The engine's once-per-frame set-up.
//
// Threads: works on the one engine state it is given; different states may be set up at once.
// Throws: nothing.

#include <cstdint>

#include "synthesis/klatt_engine.h"

namespace larkspur::klatt {

// Reduces the frame's av by 7 (not below 0) and its gain by 3 (0 or below becomes 57), both
// kept in the frame, sets the frame's gains and the coefficients of every filter section but
// the glottal low-pass (through the memo), with the tracheal pair and the open-phase F1 where
// the frame asks for them, and starts the frame at its first sample.
void SetUpFrame(KlattState& s, std::int32_t* frame, KlattCoefficientMemo& memo);

}  // namespace larkspur::klatt
