#pragma once
// The values the core forced into their limits (or read outside them), told in the main
// window's status bar: one line for all that are new, with the way to widen a limit.

#include <QString>
#include <vector>

#include "document/clamp_log.h"

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

// "f2: 3200 is above its maximum 3000 and was set to 3000; ... - widen the limits under
// Options > Parameters... > Parameters Default Settings and open the file again" (cells keep
// the limits they were made with); empty for none.
QString ClampNoticeText(const std::vector<ClampRecord>& records);

// Shows the records as the document's notice (the status bar); nothing when there are none.
void NoticeClamps(CLarkspurDoc& doc, const std::vector<ClampRecord>& records);

// Shows the document's clamps not yet reported.
void NoticeClamps(CLarkspurDoc& doc);

}  // namespace larkspur::gui
