#include "analysis_commands.h"
#include "cli_commands.h"
#include "commands.h"

namespace larkspur::cli {

const std::vector<Command>& AllCommands() {
    // clang-format off
    static const std::vector<Command> commands = {
        {"analyze", "analyze IN [--pitch|--formants|--spectrogram OUT.tsv] [--spectrum MS OUT.tsv]   analyse a signal", RunAnalyze},
        {"trace", "trace IN.wav -o OUT.kpf [--width W --height H]   trace a recording into a table", RunTrace},
        {"convert", "convert IN.kpf -o OUT.kpf [--all | --selected]   rewrite a parameter file", RunConvert},
    };
    // clang-format on
    return commands;
}

}  // namespace larkspur::cli
