#pragma once
// larkspur-cli edit: apply editing commands to a table and write the result.

#include "commands.h"

namespace larkspur::cli {

int RunEdit(const Args& args);

}  // namespace larkspur::cli
