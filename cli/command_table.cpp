/*
 * Builds a shorter command table of four entries, none with its own help text. It defines the same
 * AllCommands as command_list.cpp, so a program links one or the other, and shared commands need
 * both kept in step.
 */
#include "cli_commands.h"
#include "cmd_config.h"
#include "commands.h"

namespace larkspur::cli {

const std::vector<Command>& AllCommands() {
    // clang-format off
    static const std::vector<Command> commands = {
        {"synth", "synth IN... -o OUT [-j N] | synth --new -o OUT.wav   synthesize tables into WAVE files", RunSynth},
        {"info", "info FILE   describe a parameter file or a WAVE file", RunInfo},
        {"convert", "convert IN.kpf -o OUT.kpf [--all | --selected]   rewrite a parameter file", RunConvert},
        {"config", "config init FILE [--force] | config show FILE   write or list a configuration file", RunConfig},
    };
    // clang-format on
    return commands;
}

}  // namespace larkspur::cli
