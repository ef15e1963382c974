/*
 * Turns --pitch-method into an optional number and applies it to the pitch settings; an empty
 * value means no choice and changes nothing.
 */
#include "pitch_method_option.h"

#include "arg_reader.h"
#include "cli_errors.h"
#include "document/settings.h"

namespace larkspur::cli {

std::optional<int> TakePitchMethodOption(Args& args) {
    const std::string method = TakeOption(args, "--pitch-method");
    if (method.empty()) return std::nullopt;
    if (method == "cepstral") return 0;
    if (method == "autocorrelation") return 1;
    throw UsageError("--pitch-method must be cepstral or autocorrelation, not '" + method + "'");
}

void ApplyPitchMethod(const std::optional<int>& method, Settings& settings) {
    if (!method) return;
    settings.pitchMethod = *method;
    // The two fields count in opposite senses: autocorrelation is stored as pitchMethod 1 and
    // copyPitchMethod 0.
    settings.copyPitchMethod = *method == 1 ? 0 : 1;
}

}  // namespace larkspur::cli
