#include "clamp_report.h"

#include <iostream>

#include "document/larkspur_doc.h"

namespace larkspur::cli {

std::string ClampReport(const std::string& name, const std::vector<ClampRecord>& records) {
    if (records.empty()) return {};
    std::string text;
    for (const ClampRecord& record : records) text += name + ": " + ClampText(record) + "\n";
    const std::string symbol =
        FactoryParameters()[static_cast<std::size_t>(records.front().row)].symbol;
    return text + name +
           ": to allow such values, widen the limits in a configuration file and give it with "
           "--config FILE (larkspur-cli config init FILE --limit " +
           symbol + "=MIN:MAX writes one; --limit may be given for each parameter)\n";
}

void ReportClamps(const std::string& name, const std::vector<ClampRecord>& records) {
    std::cerr << ClampReport(name, records);
}

void ReportClamps(const std::string& name, CLarkspurDoc& doc) {
    ReportClamps(name, doc.clamps.TakeNew());
}

}  // namespace larkspur::cli
