/*
 * Turns a progress kind into its fixed caption, a string literal that callers must not free.
 */
#include "document/progress.h"

namespace larkspur {

const char* ProgressText(ProgressKind kind) {
    switch (kind) {
        case ProgressKind::BuildingTable:
            return " Building the SpreadSheet table... ";
        case ProgressKind::Spectrogram:
            return " Processing Spectrogram... ";
        case ProgressKind::Pitch:
            return " Processing Pitch... ";
        case ProgressKind::Synthesizing:
            return " Synthesizing... ";
        case ProgressKind::Continuum:
            return " Making Continuum... ";
        // None and values outside the enum land here, giving an empty text, never null.
        default:
            return "";
    }
}

}  // namespace larkspur
