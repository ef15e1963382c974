#include "commands.h"

int main(int argc, char** argv) {
    return larkspur::cli::RunCli(larkspur::cli::Args(argv + 1, argv + argc));
}
