#include "cli_commands.h"
#include "cmd_config.h"
#include "commands.h"

namespace larkspur::cli {

const std::vector<Command>& AllCommands() {
    // clang-format off
    static const std::vector<Command> commands = {
        {"convert", "convert IN.kpf -o OUT.kpf [--all | --selected]   rewrite a parameter file", RunConvert},
        {"config", "config init FILE [--force] | config show FILE   write or list a configuration file", RunConfig},
    };
    // clang-format on
    return commands;
}

}  // namespace larkspur::cli
