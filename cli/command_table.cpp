#include "cli_commands.h"
#include "commands.h"

namespace larkspur::cli {

const std::vector<Command>& AllCommands() {
    // clang-format off
    static const std::vector<Command> commands = {
        {"convert", "convert IN.kpf -o OUT.kpf [--all | --selected]   rewrite a parameter file", RunConvert},
    };
    // clang-format on
    return commands;
}

}  // namespace larkspur::cli
