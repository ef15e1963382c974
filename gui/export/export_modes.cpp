/*
 * Builds the mode table once, on first use; references to its entries stay valid for the rest of
 * the run.
 */
#include "export/export_modes.h"

#include "export/fftlpc_export.h"
#include "export/sonogram_export.h"
#include "export/tracks_export.h"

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
