#pragma once
// Makes the documents the front ends' commands work on: factory settings, or those of a
// configuration file given with --config.

#include <memory>
#include <optional>
#include <string>

#include "document/configuration_file.h"
#include "document/larkspur_doc.h"
#include "frontend/args.h"

namespace larkspur::frontend {

// Removes "--config FILE" from args (anywhere) and returns FILE when it was given.
std::optional<std::string> TakeConfigOption(Args& args);

// A new document with the factory settings overlaid by the configuration file, if any, as the
// program overlays a new document with its configuration file. The document never writes the
// file back.
std::unique_ptr<CLarkspurDoc> MakeDocument(const std::optional<std::string>& configPath);

// Reads a configuration file and its side file of extended records; raises InputError naming
// the file when it can't be read, is short or carries another version text. A side file that is
// refused is said on stderr and the extended rows keep their factory records.
ConfigurationRecord ReadConfigurationOrFail(const std::string& path);

}  // namespace larkspur::frontend
