/*
 * Takes the --config option out of an argument list and makes the document a command works on.
 */
#include "document_factory.h"

#include "cli_errors.h"

namespace larkspur::cli {

std::optional<std::string> TakeConfigOption(Args& args) {
    std::optional<std::string> path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--config") continue;
        if (i + 1 >= args.size()) throw UsageError("--config needs a file");
        path = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i + 2));
        // After the erase the next argument sits at i, so the step back cancels the loop's ++i,
        // even from 0, where the unsigned index wraps and returns. With --config a --config b, b
        // wins.
        --i;
    }
    return path;
}

std::unique_ptr<CLarkspurDoc> MakeDocument(const std::optional<std::string>& configPath) {
    auto doc = std::make_unique<CLarkspurDoc>();
    if (configPath) {
        // Reading configuration files comes with the settings work; until then refuse clearly.
        throw InputError(*configPath, "configuration files are not supported yet");
    }
    return doc;
}

}  // namespace larkspur::cli
