#pragma once
// `larkspur --help` and `larkspur --version`: printed on standard output before any window
// or display is opened, so both work on a machine without a display.

#include <optional>

namespace larkspur::gui {

// The exit code when the command line is one of these switches (after printing its text);
// nothing for any other command line.
std::optional<int> RunInformationSwitch(int argc, char** argv);

}  // namespace larkspur::gui
