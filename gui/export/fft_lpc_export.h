#pragma once
// `--export fftlpc`: the picture an FFT/LPC window's form of the requested client size shows for
// one table column, its controls included: the synthesized spectrum and, for a sound file, the
// recording's beside it or overlaid.

#include "gui/export/export_mode.h"

namespace larkspur::gui {

// --column N (0 when absent) and --signal synthesized|recording: "synthesized" leaves a sound
// file's recording out, "recording" insists on one; without it a sound file shows both.
ExportMode FftLpcExportMode();

}  // namespace larkspur::gui
