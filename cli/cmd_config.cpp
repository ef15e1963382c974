// larkspur-cli config init FILE [--force] | config show FILE: write a configuration file of the
// factory settings (or of those of --config), or list every field of one.
#include "cmd_config.h"

#include <filesystem>
#include <iostream>

#include "arg_reader.h"
#include "cli_errors.h"
#include "config_listing.h"
#include "document/document_configuration.h"
#include "document/whole_file.h"
#include "document_factory.h"
#include "file_plan.h"

namespace larkspur::cli {

namespace {

constexpr const char* kUsage = "usage: config init FILE [--force] | config show FILE";

int RunInit(Args args, const std::optional<std::string>& config) {
    const bool force = TakeFlag(args, "--force");
    RejectUnknownOptions(args);
    if (args.size() != 1) throw UsageError(kUsage);
    const std::string& path = args[0];
    // The plan is checked before --force is looked at, so --force does not lift its refusal of an
    // output that is also the --config file.
    FilePlan().ReadConfiguration(config ? &*config : nullptr).Write(path).Check();
    // With an error code, exists() returns false instead of throwing when the path can't be
    // examined. The run then goes on, and the write itself succeeds or fails.
    std::error_code ignored;
    if (!force && std::filesystem::exists(path, ignored)) {
        throw InputError(path, "already exists (use --force to replace it)");
    }
    const auto doc = MakeDocument(config);
    try {
        WriteConfigurationFile(*doc, path);
    } catch (const FileOpenError& e) {
        throw InputError(path, "cannot write: " + e.reason());
    } catch (const FileError& e) {
        throw InputError(path, e.what());
    }
    return 0;
}

int RunShow(Args args, const std::optional<std::string>& config) {
    RejectUnknownOptions(args);
    // Exactly one file has to be named, either after "show" or with --config. Two files, none, or
    // one of each kind give the usage text.
    if (args.size() > 1 || (args.empty() && !config) || (!args.empty() && config)) {
        throw UsageError(kUsage);
    }
    const std::string path = args.empty() ? *config : args[0];
    FilePlan().Read(path).Check();
    std::cout << ListConfiguration(ReadConfigurationOrFail(path));
    return 0;
}

}  // namespace

int RunConfig(const Args& arguments) {
    Args args = arguments;
    // Taken out before the action is read, so the option may also come first: "--config F init G"
    // leaves "init G". The action is then dropped too, which makes args[0] the file in RunInit and
    // RunShow.
    const auto config = TakeConfigOption(args);
    if (args.empty()) throw UsageError(kUsage);
    const std::string action = args[0];
    args.erase(args.begin());
    if (action == "init") return RunInit(args, config);
    if (action == "show") return RunShow(args, config);
    throw UsageError("unknown config action '" + action + "'; " + kUsage);
}

}  // namespace larkspur::cli
