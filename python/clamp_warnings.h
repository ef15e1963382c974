#pragma once
// The values the core forced into their limits (or read outside them), raised in Python as
// larkspur.ClampWarning: once per table and parameter, with the way to widen the limit.

#include <pybind11/pybind11.h>

#include <string>

#include "document/clamp_log.h"

namespace larkspur::python {

struct DocumentHandle;

// Adds larkspur.ClampWarning, a UserWarning.
void BindClampWarning(pybind11::module_& m);

// "f2: 3200 is above its maximum 3000 and was set to 3000; " and how to widen the limit.
std::string ClampWarningText(const ClampRecord& record);

// Warns with each of the table's clamps not yet reported. Needs the GIL; raises when a warnings
// filter turns the warning into an error.
void WarnClamps(DocumentHandle& handle);

}  // namespace larkspur::python
