/*
 * Finds the command named by the first argument, runs it with the rest, and turns whatever it
 * throws into a message on stderr and an exit code. Commands can therefore throw from any depth
 * and return normally only with a code of their own.
 */
#include <cstdio>
#include <exception>
#include <iostream>

#include "commands.h"
#include "common/larkspur_error.h"
#include "document/whole_file.h"
#include "frontend/command_errors.h"

namespace larkspur::cli {

namespace {

// The stream is the caller's choice: requested help goes to stdout with code 0, while a call
// without arguments gets the same text on stderr with code 2.
void PrintHelp(std::ostream& out) {
    out << "Usage: larkspur-cli COMMAND [ARGS...]\n\n"
           "Batch tool of the Larkspur Klatt synthesis workbench.\n\nCommands:\n";
    for (const Command& command : AllCommands()) out << "  " << command.synopsis << "\n";
    out << "\nEvery command also takes --config FILE: documents start from that configuration\n"
           "file instead of the factory settings (the file is only read).\n"
           "\nExit codes: 0 success, 1 bad input, 2 bad usage.\n";
}

}  // namespace

int RunCli(const Args& args) {
    if (args.empty()) {
        PrintHelp(std::cerr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(std::cout);
        return 0;
    }
    for (const Command& command : AllCommands()) {
        if (args[0] != command.name) continue;
        // Help counts only as the sole argument after the command; in "info --help x" the command
        // receives both words itself.
        const bool wantsHelp = args.size() == 2 && (args[1] == "--help" || args[1] == "-h");
        if (wantsHelp && !command.hasOwnHelp) {
            std::cout << "Usage: larkspur-cli " << command.synopsis
                      << "\n  [--config FILE] start from that configuration file\n";
            return 0;
        }
        // The first matching handler wins, so the specific types must stay above LarkspurError and
        // std::exception.
        try {
            return command.run(Args(args.begin() + 1, args.end()));
        } catch (const UsageError& e) {
            std::cerr << "larkspur-cli " << command.name << ": " << e.what() << "\n";
            return 2;
        } catch (const InputError& e) {
            std::cerr << e.what() << "\n";
            return 1;
        } catch (const FileOpenError& e) {
            std::cerr << e.what() << "\n";
            return 1;
        } catch (const LarkspurError& e) {
            // Every other failure the core reports for the user.
            std::cerr << "larkspur-cli " << command.name << ": " << e.what() << "\n";
            return 1;
        } catch (const std::exception& e) {
            // Out of memory and the like.
            std::cerr << "larkspur-cli " << command.name << ": " << e.what() << "\n";
            return 1;
        }
    }
    std::cerr << "larkspur-cli: unknown command '" << args[0] << "' (see --help)\n";
    return 2;
}

}  // namespace larkspur::cli
