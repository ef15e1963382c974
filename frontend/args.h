#pragma once
// The words a front end's command is given after its name, as the front ends pass them on.

#include <string>
#include <vector>

namespace larkspur::frontend {

using Args = std::vector<std::string>;

}  // namespace larkspur::frontend
