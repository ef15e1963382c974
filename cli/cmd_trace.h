#pragma once
// larkspur-cli trace: automatic copy synthesis: trace a recording into a parameter table.

#include "commands.h"

namespace larkspur::cli {

int RunTrace(const Args& args);

}  // namespace larkspur::cli
