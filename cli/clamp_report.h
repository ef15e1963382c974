#pragma once
// The values the core forced into their limits (or read outside them), written on stderr once
// per run and parameter, with the way a batch run widens a limit.

#include <string>
#include <vector>

#include "document/clamp_log.h"

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::cli {

// The lines for the records: "NAME: f2: 3200 is above its maximum 3000 and was set to 3000"
// for each, then one line saying how to widen the limits with a configuration file. Empty for
// no records.
std::string ClampReport(const std::string& name, const std::vector<ClampRecord>& records);

// Writes the ClampReport of the records on stderr.
void ReportClamps(const std::string& name, const std::vector<ClampRecord>& records);

// Writes the document's clamps not yet reported.
void ReportClamps(const std::string& name, CLarkspurDoc& doc);

}  // namespace larkspur::cli
