// Praat TextGrids from Python: read_textgrid(path) gives the tiers as Python lists, read by the
// reader larkspur-cli info and the desktop program use.
#include <pybind11/pybind11.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>

#include "bindings.h"
#include "document/textgrid_reader.h"
#include "document_handle.h"

namespace py = pybind11;

namespace larkspur::python {

namespace {

// Interval tiers' labels are (start, end, text) tuples, point tiers' (time, mark).
py::list Labels(const TextGridTier& tier) {
    py::list labels;
    for (const TextGridLabel& label : tier.labels) {
        if (tier.kind == TierKind::Interval) {
            labels.append(py::make_tuple(label.startS, label.endS, label.text));
        } else {
            labels.append(py::make_tuple(label.startS, label.text));
        }
    }
    return labels;
}

py::list ReadTextGrid(const std::filesystem::path& path) {
    TextGrid grid;
    {
        py::gil_scoped_release release;
        grid = Guarded([&] { return ReadTextGridFile(path.string()); });
    }
    py::list tiers;
    for (const TextGridTier& tier : grid.tiers) {
        py::dict entry;
        entry["name"] = tier.name;
        entry["kind"] = tier.kind == TierKind::Interval ? "interval" : "point";
        entry["start"] = tier.startS;
        entry["end"] = tier.endS;
        entry["labels"] = Labels(tier);
        tiers.append(entry);
    }
    return tiers;
}

}  // namespace

void BindTextGrid(py::module_& m) {
    m.def("read_textgrid", &ReadTextGrid, py::arg("path"),
          "Reads a Praat TextGrid (long or short text format; UTF-8, UTF-16 or Latin-1) and "
          "returns its tiers in order, each a dict: 'name', 'kind' ('interval' or 'point'), "
          "'start' and 'end' in seconds, and 'labels', a list of (start, end, text) tuples for "
          "an interval tier or (time, mark) tuples for a point tier. Raises larkspur.Error "
          "with the line and reason for a malformed file.");
}

}  // namespace larkspur::python
