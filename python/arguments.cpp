/*
 * Checks and converts Python arguments before the core sees them, raising ModuleError with the
 * argument's name in the message. Row values and samples both pass through NumbersOf, which yields
 * one contiguous float64 array, so the loops after it can walk a plain pointer. Paths and the
 * place for new columns are converted on their own, without that array step.
 */
#include "arguments.h"

#include <climits>
#include <cmath>
#include <sstream>

#include "document_handle.h"

namespace py = pybind11;

namespace larkspur::python {

namespace {

using Numbers = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The numbers of an array-like as a C-contiguous float64 array (a copy when the caller's is
// of another type or layout); ModuleError naming argument when they are not numbers.
Numbers NumbersOf(const py::handle& values, const std::string& argument) {
    // ensure returns an empty array and clears the Python error when the conversion fails, so the
    // ModuleError below is the one the caller sees.
    Numbers numbers = Numbers::ensure(values);
    if (!numbers) {
        throw ModuleError(argument + " must be a number or an array of numbers, not " +
                          py::repr(values).cast<std::string>().substr(0, 80));
    }
    return numbers;
}

}  // namespace

std::string NumberText(double value) {
    // Default stream formatting keeps six significant digits: 40000.7 stays as it is, 1234567
    // becomes 1.23457e+06.
    std::ostringstream text;
    text << value;
    return text.str();
}

RowInput RowInputOf(const std::string& symbol, const py::handle& values) {
    const std::string argument = "the values for " + symbol;
    RowInput input{NumbersOf(values, argument), false};
    if (input.values.ndim() > 1) {
        throw ModuleError(argument + " must be one value or a one-dimensional array, not " +
                          std::to_string(input.values.ndim()) + "-dimensional");
    }
    // Zero dimensions means a bare number; a list of one value has one dimension and is not a
    // scalar.
    input.scalar = input.values.ndim() == 0;
    const double* data = input.values.data();
    for (py::ssize_t i = 0; i < input.values.size(); ++i) {
        if (std::isnan(data[i])) {
            throw ModuleError(argument + " must be numbers, not NaN or None" +
                              (input.scalar ? std::string() : " (at " + std::to_string(i) + ")"));
        }
    }
    return input;
}

std::vector<std::int16_t> SamplesOf(const py::handle& samples) {
    const Numbers numbers = NumbersOf(samples, "samples");
    if (numbers.ndim() != 1) throw ModuleError("samples must be a one-dimensional array");
    std::vector<std::int16_t> whole(static_cast<std::size_t>(numbers.size()));
    const double* data = numbers.data();
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // Halves round away from zero, and the range is tested after rounding: 32767.4 is accepted
        // as 32767, while 32767.5 becomes 32768 and is refused.
        const double rounded = std::round(data[i]);
        if (std::isnan(rounded)) {
            throw ModuleError("samples[" + std::to_string(i) +
                              "] is NaN or None: every sample must be a number");
        }
        // Tested before the cast, because converting an out-of-range double to a 16-bit integer is
        // undefined. Infinities are refused here too.
        if (!(rounded >= INT16_MIN && rounded <= INT16_MAX)) {
            throw ModuleError("samples[" + std::to_string(i) + "] is " + NumberText(data[i]) +
                              ", outside the 16-bit range -32768..32767: scale or clip the "
                              "samples first");
        }
        whole[i] = static_cast<std::int16_t>(rounded);
    }
    return whole;
}

std::string PathArgument(const std::filesystem::path& path, const char* argument) {
    if (path.empty()) throw ModuleError(std::string(argument) + " is empty: give a file name");
    return path.string();
}

AddTimePlace AddTimePlaceOf(const py::handle& at) {
    if (py::isinstance<py::str>(at)) {
        const auto where = at.cast<std::string>();
        if (where == "begin") return {AddPosition::Beginning};
        if (where == "end") return {AddPosition::End};
        throw ModuleError("at is \"begin\", \"end\" or a column, not '" + where + "'");
    }
    // Python's bool is a kind of int and would pass PyIndex_Check, so it is refused first.
    if (py::isinstance<py::bool_>(at) || !PyIndex_Check(at.ptr())) {
        throw ModuleError("at is \"begin\", \"end\" or a column, not " +
                          py::repr(at).cast<std::string>().substr(0, 80));
    }
    // PyNumber_Index returns a new reference, which reinterpret_steal takes over without adding
    // another.
    const auto index = py::reinterpret_steal<py::object>(PyNumber_Index(at.ptr()));
    if (!index) throw py::error_already_set();
    int overflow = 0;
    const long long column = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    // An integer too large for long long is pinned to the end of the range on its own side instead
    // of raising.
    if (overflow != 0) return {AddPosition::SelectedColumn, overflow > 0 ? LLONG_MAX : LLONG_MIN};
    return {AddPosition::SelectedColumn, column};
}

}  // namespace larkspur::python
