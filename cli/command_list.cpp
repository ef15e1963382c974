/*
 * Holds the table that ties each command word to its help text and the function that runs it.
 * RunCli searches it by name, and PrintHelp walks the same entries, so a command added here is
 * both runnable and listed.
 */
#include "cmd_analyze.h"
#include "cmd_check.h"
#include "cmd_config.h"
#include "cmd_continuum.h"
#include "cmd_convert.h"
#include "cmd_edit.h"
#include "cmd_info.h"
#include "cmd_synth.h"
#include "cmd_trace.h"
#include "commands.h"

namespace larkspur::cli {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Only "edit" sets the last field, which makes RunCli pass "edit --help" on to RunEdit
// instead of printing the synopsis.
const std::vector<Command>& AllCommands() {
    // clang-format off
    static const std::vector<Command> commands = {
        {"synth", "synth IN... -o OUT [-j N] [--exact-pitch] | synth --new -o OUT.wav   synthesize tables into WAVE files", RunSynth},
        {"info", "info FILE   describe a parameter file, a recording or a TextGrid", RunInfo},
        {"analyze", "analyze IN [--pitch|--formants|--spectrogram OUT.tsv] [--spectrum MS OUT.tsv] [--pitch-method M]   analyse a signal", RunAnalyze},
        {"trace", "trace IN.wav -o OUT.kpf [--width W --height H] [--copy] [--pitch-method M]   trace a recording into a table", RunTrace},
        {"convert", "convert IN -o OUT.kpf|OUT.klp|OUT.KlattGrid [--all | --selected]   rewrite a table file in the format OUT names", RunConvert},
        {"edit", "edit IN -o OUT.kpf [--wav OUT.wav] OP...   apply editing commands to a table (see edit --help)", RunEdit, true},
        {"continuum", "continuum A.kpf B.kpf --steps N -o DIR [--params P[:SCALE],...] [--scale S] [--wav] [--exact-pitch]   make a stimulus continuum", RunContinuum},
        {"check", "check IN.kpf [--tsv OUT.tsv] [--max-error PCT] [--exact-pitch]   measure a stimulus against its table", RunCheck},
        {"config", "config init FILE [--force] [--limit SYM=MIN:MAX]... | config show FILE   write or list a configuration file", RunConfig},
    };
    // clang-format on
    return commands;
}

}  // namespace larkspur::cli
