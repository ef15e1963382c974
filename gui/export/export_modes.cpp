#include "export/export_modes.h"

#include "export/spectrogram_export.h"

namespace larkspur::gui {

const std::vector<ExportMode>& ExportModes() {
    static const std::vector<ExportMode> modes = {
        SpectrogramExportMode(),
    };
    return modes;
}

}  // namespace larkspur::gui
