// larkspur-cli config init FILE [--force] [--limit SYM=MIN:MAX]... | config show FILE: write a
// configuration file of the factory settings (or of those of --config), with the parameter
// limits given changed, or list every field of one.
#include "cmd_config.h"

#include <charconv>
#include <filesystem>
#include <iostream>

#include "config_listing.h"
#include "document/document_configuration.h"
#include "document/whole_file.h"
#include "frontend/arg_reader.h"
#include "frontend/command_errors.h"
#include "frontend/document_factory.h"
#include "frontend/file_plan.h"

namespace larkspur::cli {

namespace {

constexpr const char* kUsage =
    "usage: config init FILE [--force] [--limit SYM=MIN:MAX]... | config show FILE";

struct LimitChange {
    int row = 0;
    int minimum = 0;
    int maximum = 0;
};

int ParseLimitValue(const std::string& text, const std::string& item) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        throw UsageError("--limit takes SYM=MIN:MAX with whole numbers, not '" + item + "'");
    }
    return value;
}

// "f2=0:4000": the parameter's new lower and upper limit.
LimitChange ParseLimit(const std::string& item) {
    const std::size_t equals = item.find('=');
    const std::size_t colon = item.find(':', equals == std::string::npos ? 0 : equals);
    if (equals == std::string::npos || colon == std::string::npos) {
        throw UsageError("--limit takes SYM=MIN:MAX, not '" + item + "'");
    }
    const std::string symbol = item.substr(0, equals);
    const int row = FindParameterExact(symbol);
    if (row < 0) throw UsageError("--limit: unknown parameter '" + symbol + "'");
    LimitChange change{row, ParseLimitValue(item.substr(equals + 1, colon - equals - 1), item),
                       ParseLimitValue(item.substr(colon + 1), item)};
    if (change.minimum > change.maximum) {
        throw UsageError("--limit " + item + ": the minimum is above the maximum");
    }
    return change;
}

// Every "--limit SYM=MIN:MAX", taken from args in the order given.
std::vector<LimitChange> TakeLimits(Args& args) {
    std::vector<LimitChange> changes;
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] != "--limit") {
            ++i;
            continue;
        }
        if (i + 1 >= args.size()) throw UsageError("--limit needs SYM=MIN:MAX");
        changes.push_back(ParseLimit(args[i + 1]));
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i + 2));
    }
    return changes;
}

int RunInit(Args args, const std::optional<std::string>& config) {
    const bool force = TakeFlag(args, "--force");
    const std::vector<LimitChange> limits = TakeLimits(args);
    RejectUnknownOptions(args);
    if (args.size() != 1) throw UsageError(kUsage);
    const std::string& path = args[0];
    FilePlan().ReadConfiguration(config ? &*config : nullptr).Write(path).Check();
    std::error_code ignored;
    if (!force && std::filesystem::exists(path, ignored)) {
        throw InputError(path, "already exists (use --force to replace it)");
    }
    const auto doc = MakeDocument(config);
    for (const LimitChange& change : limits) {
        ParameterInfo& record =
            doc->currentChannel.parameters[static_cast<std::size_t>(change.row)];
        record.minimum = change.minimum;
        record.maximum = change.maximum;
    }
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
