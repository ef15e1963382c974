/*
 * Turns the values a document has logged as clamped into Python warnings. WarnClamps takes the
 * records not yet reported, words them with ClampWarningText and raises them in the category that
 * BindClampWarning adds, so the binding has to run first.
 */
#include "clamp_warnings.h"

#include "document_handle.h"

namespace py = pybind11;

namespace larkspur::python {

void BindClampWarning(py::module_& m) {
    // The module holds the category, so warnings filters and tests can name it.
    m.attr("ClampWarning") = py::reinterpret_steal<py::object>(
        PyErr_NewExceptionWithDoc("larkspur.ClampWarning",
                                  "A table value was forced into its parameter's limits, or a "
                                  "file holds one outside them.",
                                  PyExc_UserWarning, nullptr));
}

std::string ClampWarningText(const ClampRecord& record) {
    const std::string symbol = FactoryParameters()[static_cast<std::size_t>(record.row)].symbol;
    return ClampText(record) + "; to allow such values, widen " + symbol +
           "'s limits in a configuration file and pass it as config= (larkspur-cli config init "
           "FILE --limit " +
           symbol + "=MIN:MAX writes one)";
}

void WarnClamps(DocumentHandle& handle) {
    const std::vector<ClampRecord> records = handle.doc().clamps.TakeNew();
    if (records.empty()) return;
    // Looked up only when there is something to report.
    const py::object category = py::module_::import("larkspur").attr("ClampWarning");
    for (const ClampRecord& record : records) {
        // Nonzero means a filter made the warning an error; Python has it set already, and
        // error_already_set carries it on.
        if (PyErr_WarnEx(category.ptr(), ClampWarningText(record).c_str(), 1) != 0) {
            throw py::error_already_set();
        }
    }
}

}  // namespace larkspur::python
