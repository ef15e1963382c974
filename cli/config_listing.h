#pragma once
// The "name: value" listing of a configuration file, one field a line, in file order, under the
// field names of the settings.

#include <string>

#include "document/configuration_file.h"

namespace larkspur::cli {

std::string ListConfiguration(const ConfigurationRecord& record);

}  // namespace larkspur::cli
