#pragma once
// --textgrid FILE of the spectrogram and tracks pictures: the TextGrid whose labels the strip
// under the picture shows.

#include <optional>

#include "document/textgrid.h"
#include "gui/export/export_mode.h"

namespace larkspur::gui {

// Takes --textgrid out of args and reads the file (listed among the input's other reads);
// nullopt without the option. Throws frontend::InputError naming the file and the fault when it is
// no readable TextGrid.
std::optional<TextGrid> TakeTextGridOption(ExportInput& input, frontend::Args& args);

}  // namespace larkspur::gui
