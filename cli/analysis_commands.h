#pragma once
// The analysis commands of the batch tool.

#include "commands.h"

namespace larkspur::cli {

int RunAnalyze(const Args& args);
int RunTrace(const Args& args);

}  // namespace larkspur::cli
