#pragma once
// The parts of the larkspur module, each adding its classes and functions.

#include <pybind11/pybind11.h>

namespace larkspur::python {

void BindTable(pybind11::module_& m);
void BindSound(pybind11::module_& m);
void BindAnalysis(pybind11::module_& m);
void BindTextGrid(pybind11::module_& m);

}  // namespace larkspur::python
