#pragma once
// What a table file of another format held that has no counterpart here, or what a format
// cannot hold of a table, raised in Python as larkspur.FormatWarning, one warning a line.

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace larkspur::python {

// Adds larkspur.FormatWarning, a UserWarning.
void BindFormatWarning(pybind11::module_& m);

// Warns "PATH: NOTE" for each note. Needs the GIL; raises when a warnings filter turns the
// warning into an error.
void WarnFormatNotes(const std::string& path, const std::vector<std::string>& notes);

}  // namespace larkspur::python
