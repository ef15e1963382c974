#include "commands.h"
#include "document/temporary_files.h"

int main(int argc, char** argv) {
    // An interrupted command removes its half-written temporary files.
    larkspur::InstallTemporaryFileCleanup();
    return larkspur::cli::RunCli(larkspur::cli::Args(argv + 1, argv + argc));
}
