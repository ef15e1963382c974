#pragma once
// `--export spectrogram`: the picture a spectrogram pane of the requested client size draws
// for the synthesized signal or the recording, with its bands, grids and dots.

#include "gui/export/export_mode.h"

namespace larkspur::gui {

// --signal synthesized|recording; a sound file defaults to its recording, a parameter file to
// the synthesis of its table.
ExportMode SpectrogramExportMode();

}  // namespace larkspur::gui
