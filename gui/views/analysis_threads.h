#pragma once
// The threads the desktop program's analyses run on (the spectrogram and tracing panes, the
// stimulus check, spectrogram pictures): one set for the whole program, started when an
// analysis first needs them and kept until the program ends, so that no analysis starts and
// stops threads of its own each time a pane is drawn.

#include "analysis/worker_pool.h"

namespace larkspur::gui {

// As many threads as the machine has cores, less the one that asks (it works too).
WorkerPool& DesktopAnalysisThreads();

}  // namespace larkspur::gui
