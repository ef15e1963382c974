#include "document/larkspur_doc.h"

namespace larkspur {

CLarkspurDoc::CLarkspurDoc() {
    table.Rebuild(currentChannel.columnCount, currentChannel.parameters, true);
    table.ApplyRowHeights(currentChannel.parameters);
}

int CLarkspurDoc::ColumnsFor(double fileLengthMs, int intervalMs) {
    if (intervalMs <= 0) return 0;
    return static_cast<int>(fileLengthMs / intervalMs);
}

}  // namespace larkspur
