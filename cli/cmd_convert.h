#pragma once
// larkspur-cli convert: rewrite a parameter file in the all-parameters or selected-parameters form.

#include "commands.h"

namespace larkspur::cli {

int RunConvert(const Args& args);

}  // namespace larkspur::cli
