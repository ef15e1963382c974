/*
 * Turns the method's name into the numbers the settings hold; without the option both fields stay
 * as they were.
 */
#include "frontend/pitch_method_option.h"

#include "document/settings.h"
#include "frontend/arg_reader.h"
#include "frontend/command_errors.h"

namespace larkspur::frontend {

std::optional<int> TakePitchMethodOption(Args& args) {
    const std::string method = TakeOption(args, "--pitch-method");
    // TakeOption refuses an empty value, so empty here means the option was not given.
    if (method.empty()) return std::nullopt;
    if (method == "cepstral") return 0;
    if (method == "autocorrelation") return 1;
    throw UsageError("--pitch-method must be cepstral or autocorrelation, not '" + method + "'");
}

void ApplyPitchMethod(const std::optional<int>& method, Settings& settings) {
    if (!method) return;
    settings.pitchMethod = *method;
    // This field is numbered the other way round: cepstral sets pitchMethod 0 and copyPitchMethod
    // 1, autocorrelation 1 and 0.
    settings.copyPitchMethod = *method == 1 ? 0 : 1;
}

}  // namespace larkspur::frontend
