#pragma once
// `--export spectrogram`: the picture a spectrogram pane of the requested client size draws
// for the synthesized signal or the recording, with its bands, grids and dots, and a TextGrid's
// labels in a strip under it.

#include "gui/export/export_mode.h"

namespace larkspur::gui {

// --signal synthesized|recording; a sound file defaults to its recording, a parameter file to
// the synthesis of its table. --textgrid FILE: the labels under the picture.
ExportMode SpectrogramExportMode();

}  // namespace larkspur::gui
