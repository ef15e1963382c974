#pragma once
// The command line `larkspur --export MODE FILE -o OUT.png|.bmp|.pdf|.svg [--width W]
// [--height H] [--config CFG] [mode options]`, run without a window and without a display.

#include <string>
#include <vector>

namespace larkspur::gui {

inline constexpr const char* kExportSwitch = "--export";
inline constexpr int kDefaultExportWidth = 800;
inline constexpr int kDefaultExportHeight = 500;

// Whether the command line asks for an export (its first argument is --export).
bool IsExportCommandLine(int argc, char** argv);

// Runs the export on the arguments after --export; needs a QApplication. Returns the exit
// code: 0 written, 1 bad input or an output that cannot be written, 2 bad usage; on failure
// one line goes to stderr and no output file is left.
int RunPictureExport(const std::vector<std::string>& args);

}  // namespace larkspur::gui
