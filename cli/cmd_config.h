#pragma once
// larkspur-cli config: write a factory configuration file, or list one.

#include "commands.h"

namespace larkspur::cli {

int RunConfig(const Args& args);

}  // namespace larkspur::cli
