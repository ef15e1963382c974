#pragma once
// "--pitch-method cepstral|autocorrelation" of the analysis commands.

#include <optional>

#include "frontend/args.h"

namespace larkspur {
struct Settings;
}

namespace larkspur::frontend {

// Removes the option from args and returns the pitchMethod value it asks for (0 cepstral,
// 1 autocorrelation), or nothing when absent; an unknown method is a usage error.
std::optional<int> TakePitchMethodOption(Args& args);

// Sets the settings' pitch method when the option was given, for every track: the copy
// synthesis's (copyPitchMethod, autocorrelation unless chosen) as well.
void ApplyPitchMethod(const std::optional<int>& method, Settings& settings);

}  // namespace larkspur::frontend
