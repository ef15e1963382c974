/*
 * Builds one shared worker pool on the first call and returns it thereafter.
 */
#include "gui/views/analysis_threads.h"

#include <thread>

namespace larkspur::gui {

WorkerPool& DesktopAnalysisThreads() {
    static WorkerPool threads(static_cast<int>(std::thread::hardware_concurrency()) - 1);
    return threads;
}

}  // namespace larkspur::gui
