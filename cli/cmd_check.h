#pragma once
// larkspur-cli check: a stimulus's measured F0 and formants against its table.

#include "commands.h"

namespace larkspur::cli {

int RunCheck(const Args& args);

}  // namespace larkspur::cli
