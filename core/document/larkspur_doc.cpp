#include "document/larkspur_doc.h"

#include "document/document_configuration.h"

namespace larkspur {

CLarkspurDoc::CLarkspurDoc() {
    table.Rebuild(currentChannel.columnCount, currentChannel.parameters, true);
    table.ApplyRowHeights(currentChannel.parameters);
}

CLarkspurDoc::CLarkspurDoc(std::string path) : CLarkspurDoc() {
    configurationPath = std::move(path);
    ConfigureNewDocument(*this);
}

CLarkspurDoc::~CLarkspurDoc() {
    if (configurationPath.empty()) return;
    try {
        WriteConfigurationFile(*this, configurationPath);
    } catch (...) {
        // Nothing can report a failure while the document goes away; the file stays as it was.
    }
}

int CLarkspurDoc::ColumnsFor(double fileLengthMs, int intervalMs) {
    if (intervalMs <= 0) return 0;
    return static_cast<int>(fileLengthMs / intervalMs);
}

}  // namespace larkspur
