/*
 * Answers the switches that only print text, --help (or -h) and --version, and returns exit code 0
 * for them; any other command line yields no value, so that main goes on to its other ways of
 * starting.
 */
#include "gui/app/information_switches.h"

#include <cstring>
#include <iostream>

namespace larkspur::gui {

namespace {

constexpr const char* kUsage =
    "Usage: larkspur [FILE...]\n"
    "       larkspur --export spectrogram|tracks|fftlpc FILE -o OUT [OPTIONS]\n"
    "       larkspur --help | --version\n"
    "\n"
    "The Larkspur workbench: build synthetic speech by hand with the Klatt formant\n"
    "synthesizer. Each FILE (a .kpf parameter table or a recording) opens in a window.\n"
    "\n"
    "  --export KIND FILE -o OUT  draw a window's picture into a PNG, BMP, PDF or SVG file\n"
    "                             without a display (larkspur --export --help for its options)\n"
    "  --help                     print this text and exit\n"
    "  --version                  print the version and exit\n"
    "\n"
    "The batch tool larkspur-cli does the same work on tables and recordings without a\n"
    "window (larkspur-cli --help). Manual pages: larkspur(1), larkspur-cli(1).\n";

}  // namespace

std::optional<int> RunInformationSwitch(int argc, char** argv) {
    // Exactly one argument may follow the program name. `larkspur --export --help` has argc 3 and
    // passes through, so the export code can answer it with its own text.
    if (argc != 2) return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::cout << kUsage;
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::cout << "larkspur " << LARKSPUR_VERSION << "\n"
                  << "License GPL-3.0-or-later: GNU General Public License, version 3 or later\n";
        return 0;
    }
    return std::nullopt;
}

}  // namespace larkspur::gui
