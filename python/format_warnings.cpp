/*
 * Creates the warning category on the module and raises notes under it, looking the category up by
 * import when needed instead of keeping a reference.
 */
#include "format_warnings.h"

namespace py = pybind11;

namespace larkspur::python {

void BindFormatWarning(py::module_& m) {
    // The call returns a new reference, so the object takes it over; borrowing it would leak one
    // count.
    m.attr("FormatWarning") = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
        "larkspur.FormatWarning",
        "A table file of another format held something this program has no counterpart for "
        "(or that was converted), or the format a table was written in cannot hold all of it.",
        PyExc_UserWarning, nullptr));
}

void WarnFormatNotes(const std::string& path, const std::vector<std::string>& notes) {
    if (notes.empty()) return;
    const py::object category = py::module_::import("larkspur").attr("FormatWarning");
    for (const std::string& note : notes) {
        const std::string text = path + ": " + note;
        if (PyErr_WarnEx(category.ptr(), text.c_str(), 1) != 0) throw py::error_already_set();
    }
}

}  // namespace larkspur::python
