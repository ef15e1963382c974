/*
 * Gathers the export modes in one list, built on the first call and handed out by reference after
 * that.
 */
#include "gui/export/export_modes.h"

#include "gui/export/fft_lpc_export.h"
#include "gui/export/spectrogram_export.h"
#include "gui/export/tracks_export.h"

namespace larkspur::gui {

const std::vector<ExportMode>& ExportModes() {
    static const std::vector<ExportMode> modes = {
        SpectrogramExportMode(),
        TracksExportMode(),
        FftLpcExportMode(),
    };
    return modes;
}

}  // namespace larkspur::gui
