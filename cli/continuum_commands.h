#pragma once
// The stimulus commands of the batch tool: continua between two tables, and the check of a
// stimulus's measured acoustics against its table.

#include "commands.h"

namespace larkspur::cli {

int RunContinuum(const Args& args);
int RunCheck(const Args& args);

}  // namespace larkspur::cli
