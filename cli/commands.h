#pragma once
// The batch tool's commands. Each takes its arguments after the command word and returns the
// process exit code: 0 success, 1 bad input, 2 bad usage.

#include <vector>

#include "frontend/args.h"

namespace larkspur::cli {

// The commands read their arguments, open their documents and raise their errors with what the
// front ends share, as if it were the tool's own.
using namespace larkspur::frontend;

struct Command {
    const char* name;
    const char* synopsis;  // one line for --help
    int (*run)(const Args& args);
    bool hasOwnHelp = false;  // the command prints its own "--help"; otherwise its synopsis
};

// Every command the tool knows, in the order --help lists them.
const std::vector<Command>& AllCommands();

// Runs the tool on argv[1..]; what main calls.
int RunCli(const Args& args);

}  // namespace larkspur::cli
