/*
 * Joins the queued notices into one for the target.
 */
#include "gui/app/notice_collector.h"

namespace larkspur::gui {

void NoticeCollector::Flush() {
    if (notices_.empty()) return;
    std::string joined;
    for (const std::string& notice : notices_) {
        if (!joined.empty()) joined += "; ";
        joined += notice;
    }
    // Emptied before the call, so notices arriving during it stay queued.
    notices_.clear();
    target_.Notice(joined);
}

}  // namespace larkspur::gui
