#pragma once
// larkspur-cli analyze: pitch, formant, spectrogram and FFT/LPC spectrum tables of a signal as TSV.

#include "commands.h"

namespace larkspur::cli {

int RunAnalyze(const Args& args);

}  // namespace larkspur::cli
