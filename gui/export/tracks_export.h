#pragma once
// `--export tracks`: the picture the graphical entry pane of the requested client size draws
// for the table: its tracks over the bands and grids, and over a recording's spectrogram and
// pitch (the tracing pane) when the document has one or --recording names one.

#include "gui/export/export_mode.h"

namespace larkspur::gui {

// [--recording REC.wav] [--amplitude av|apv|a1f|...|a5f|ss|sq|fl|di|ftp|btp|ftz|btz|df1|db1]:
// the recording to trace over, and the track the amplitude band shows (none, as in a window
// just opened; a voice-quality parameter on the scale of its limits). --textgrid FILE: the
// labels in a strip under the bands.
ExportMode TracksExportMode();

}  // namespace larkspur::gui
