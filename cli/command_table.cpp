#include "commands.h"

namespace larkspur::cli {

const std::vector<Command>& AllCommands() {
    static const std::vector<Command> commands = {};
    return commands;
}

}  // namespace larkspur::cli
