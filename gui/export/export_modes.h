#pragma once
// The modes `larkspur --export` knows, in the order its usage text lists them.

#include <vector>

#include "gui/export/export_mode.h"

namespace larkspur::gui {

const std::vector<ExportMode>& ExportModes();

}  // namespace larkspur::gui
