#pragma once
// Small helpers for reading a command's arguments.

#include <string>

#include "frontend/args.h"

namespace larkspur::frontend {

// Removes "NAME VALUE" from args and returns VALUE, or the fallback when NAME is absent. An
// empty VALUE is a usage error: an empty file name must never read as "no file"; so is NAME
// given twice, since only one of its values could be used.
std::string TakeOption(Args& args, const std::string& name, const std::string& fallback = {});
// Removes a flag from args; true when it was there.
bool TakeFlag(Args& args, const std::string& name);
// Reads a whole positive number for an option, or raises a usage error naming it.
int ParsePositive(const std::string& text, const std::string& what);
// Fails with a usage error when an argument that starts with "-" is left over.
void RejectUnknownOptions(const Args& args);

}  // namespace larkspur::frontend
