#pragma once
// Python arguments turned into what the core takes, each refused with a message that names
// the argument: the values written to a row, the samples of a WAVE file, file paths and the
// place add_time puts its columns.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "document/add_position.h"

namespace larkspur::python {

// The values for a row of symbol: one for every column (scalar) or one per column, as a
// C-contiguous float64 array whatever the caller gave (a list, a reversed or strided view, a
// column of a 2-D array, integers). ModuleError for anything that is not numbers, for NaN
// (None becomes NaN) and for more than one dimension.
struct RowInput {
    pybind11::array_t<double, pybind11::array::c_style | pybind11::array::forcecast> values;
    bool scalar = false;
};
RowInput RowInputOf(const std::string& symbol, const pybind11::handle& values);

// The 16-bit samples of an array of numbers: fractions rounded to the nearest whole number,
// anything outside -32768..32767 (or NaN) refused, never wrapped or clipped.
std::vector<std::int16_t> SamplesOf(const pybind11::handle& samples);

// The path as text; ModuleError naming argument when it is empty.
std::string PathArgument(const std::filesystem::path& path, const char* argument);

// Where add_time puts its columns: at the beginning, the end, or after a column (any integer,
// numpy's too; not a bool).
struct AddTimePlace {
    AddPosition position = AddPosition::End;
    long long column = 0;
};
AddTimePlace AddTimePlaceOf(const pybind11::handle& at);

// A number as Python prints it (-5, 40000.7, nan), for messages.
std::string NumberText(double value);

}  // namespace larkspur::python
