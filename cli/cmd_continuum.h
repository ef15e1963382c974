#pragma once
// larkspur-cli continuum: the steps of a stimulus continuum between two tables.

#include "commands.h"

namespace larkspur::cli {

int RunContinuum(const Args& args);

}  // namespace larkspur::cli
