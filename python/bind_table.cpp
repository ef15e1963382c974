// larkspur.Table: a parameter table opened, made, edited and saved through the core, with the
// operations of `larkspur-cli edit`.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <limits>
#include <string>

#include "bindings.h"
#include "clamp_warnings.h"
#include "document_handle.h"
#include "editing/cell_ops.h"
#include "editing/file_options.h"
#include "editing/interpolation.h"
#include "editing/parameters_selection.h"
#include "editing/selection.h"
#include "editing/table_commands.h"
#include "editing/typed_edit.h"
#include "editing/undo.h"

namespace py = pybind11;

namespace larkspur::python {

namespace {

using OptionalPath = std::optional<std::filesystem::path>;

std::optional<std::string> PathText(const OptionalPath& path) {
    if (!path) return std::nullopt;
    return path->string();
}

DocumentHandle ReadTable(const std::filesystem::path& path, const OptionalPath& config) {
    DocumentHandle handle = [&] {
        py::gil_scoped_release release;
        return Guarded([&] {
            return DocumentHandle{
                cli::OpenDocument(path.string(), PathText(config), UndoSnapshot::Recorded)};
        });
    }();
    WarnClamps(handle);
    return handle;
}

// Applies the File Options dialog with changed values; a refusal is raised with its message.
void ApplyOptions(DocumentHandle& handle, const FileOptionsValues& values) {
    RaiseRefusal(Guarded([&] { return ApplyFileOptions(handle.doc(), values); }));
}

void SetGeometry(DocumentHandle& handle, std::optional<int> lengthMs,
                 std::optional<int> intervalMs) {
    FileOptionsValues values = FillFileOptions(handle.doc());
    if (lengthMs && !values.fileLengthEnabled) {
        throw ModuleError("a table made from a WAVE file keeps its length");
    }
    if (intervalMs) values.intervalMs = *intervalMs;
    if (lengthMs) values.fileLengthMs = *lengthMs;
    py::gil_scoped_release release;
    ApplyOptions(handle, values);
}

DocumentHandle NewTable(std::optional<int> columns, std::optional<int> intervalMs,
                        const OptionalPath& config) {
    DocumentHandle handle{
        Guarded([&] { return cli::NewDocument(PathText(config), UndoSnapshot::Recorded); })};
    if (columns && *columns <= 0) throw ModuleError("columns must be 1 or more");
    if (columns || intervalMs) {
        const int interval = intervalMs.value_or(handle.doc().currentChannel.intervalMs);
        std::optional<int> length;
        if (columns) {
            const long long ms = static_cast<long long>(*columns) * interval;
            if (ms > std::numeric_limits<int>::max())
                throw ModuleError("columns x interval_ms must stay below " +
                                  std::to_string(std::numeric_limits<int>::max()) + " ms");
            length = static_cast<int>(ms);
        }
        SetGeometry(handle, length, interval);
    }
    WarnClamps(handle);
    return handle;
}

void WriteTable(DocumentHandle& handle, const std::filesystem::path& path,
                std::optional<bool> allParameters) {
    const bool all = allParameters.value_or(handle.doc().saveAllParameters);
    py::gil_scoped_release release;
    Guarded([&] { cli::SaveTable(handle.doc(), path.string(), all); });
}

py::array_t<double> RowValues(const DocumentHandle& handle, const std::string& symbol) {
    const int row = RowOf(symbol);
    const CellTable& table = handle.doc().table;
    py::array_t<double> values(table.ColumnCount());
    auto out = values.mutable_unchecked<1>();
    for (int c = 0; c < table.ColumnCount(); ++c) out(c) = table.GetCellValue(c, row);
    return values;
}

// Every value is forced into its cell's limits as a typed value is (a ClampWarning says so);
// one undo step for the row.
void SetRowValues(DocumentHandle& handle, const std::string& symbol,
                  const py::array_t<double, py::array::forcecast>& values) {
    const int row = RowOf(symbol);
    CLarkspurDoc& doc = handle.doc();
    const int columns = doc.table.ColumnCount();
    if (values.ndim() > 1 || (values.ndim() == 1 && values.shape(0) != columns)) {
        throw ModuleError("a row of " + symbol + " needs " + std::to_string(columns) +
                          " values (one per column) or one value for all");
    }
    const bool scalar = values.ndim() == 0;
    const double* data = values.data();
    for (int c = 0; c < columns; ++c) {
        const Cell& cell = doc.table.At(c, row);
        const double value = scalar ? data[0] : data[c];
        doc.table.SetCellValue(c, row, ForceIntoCellLimits(value, cell, row, doc.clamps));
    }
    doc.modified = true;
    doc.currentChannel.tableChanged = true;
    Guarded([&] { RecordSnapshot(doc); });
    WarnClamps(handle);
}

py::array_t<bool> RowAnchors(const DocumentHandle& handle, const std::string& symbol) {
    const int row = RowOf(symbol);
    const CellTable& table = handle.doc().table;
    py::array_t<bool> anchors(table.ColumnCount());
    auto out = anchors.mutable_unchecked<1>();
    for (int c = 0; c < table.ColumnCount(); ++c) out(c) = table.GetAnchor(c, row);
    return anchors;
}

// The grid selection of a row (no columns given), of one cell or of a stretch of one row.
SelectionState RowSelection(const CLarkspurDoc& doc, const std::string& symbol,
                            std::optional<int> first, std::optional<int> last) {
    const int row = RowOf(symbol);
    SelectionState selection;
    if (!first && !last) {
        OnRowSelected(selection, row);
        return selection;
    }
    const int a = first.value_or(0);
    const int b = last.value_or(a);
    CheckColumn(doc, a);
    CheckColumn(doc, b);
    OnBlockSelected(selection, std::max(a, b), row, std::min(a, b), row);
    return selection;
}

ParameterInfo Record(const DocumentHandle& handle, const std::string& symbol) {
    return handle.doc().currentChannel.parameters[static_cast<std::size_t>(RowOf(symbol))];
}

py::dict RecordDict(const ParameterInfo& info) {
    py::dict d;
    d["symbol"] = info.symbol;
    d["description"] = info.description;
    d["default"] = info.defaultValue;
    d["minimum"] = info.minimum;
    d["maximum"] = info.maximum;
    d["shown"] = info.shown;
    return d;
}

void SetShown(DocumentHandle& handle, const std::vector<std::string>& symbols, bool shown) {
    ParametersSelectionValues values = FillParametersSelection(handle.doc());
    for (const std::string& symbol : symbols)
        values.shown[static_cast<std::size_t>(RowOf(symbol))] = shown;
    Guarded([&] { ApplyParametersSelection(handle.doc(), values); });
}

void SetMethod(DocumentHandle& handle, const std::string& method) {
    ParametersSelectionValues values = FillParametersSelection(handle.doc());
    if (method == "cascade-parallel") {
        values.method = SynthesisMethod::CascadeParallel;
    } else if (method == "parallel") {
        values.method = SynthesisMethod::ParallelOnly;
    } else {
        throw ModuleError("method is cascade-parallel or parallel, not '" + method + "'");
    }
    Guarded([&] { ApplyParametersSelection(handle.doc(), values); });
}

void AddTime(DocumentHandle& handle, int ms, const py::object& at) {
    SelectionState selection;
    AddPosition position = AddPosition::SelectedColumn;
    if (py::isinstance<py::str>(at)) {
        const auto where = at.cast<std::string>();
        if (where == "begin") {
            position = AddPosition::Beginning;
        } else if (where == "end") {
            position = AddPosition::End;
        } else {
            throw ModuleError("at is \"begin\", \"end\" or a column, not '" + where + "'");
        }
    } else {
        const int column = at.cast<int>();
        CheckColumn(handle.doc(), column);
        OnColumnSelected(selection, column);
    }
    py::gil_scoped_release release;
    RaiseRefusal(Guarded([&] { return AddColumn(handle.doc(), selection, ms, position); }));
}

template <typename Command>
void OnSelection(DocumentHandle& handle, const std::string& symbol, std::optional<int> first,
                 std::optional<int> last, Command command) {
    SelectionState selection = RowSelection(handle.doc(), symbol, first, last);
    py::gil_scoped_release release;
    Guarded([&] { command(handle.doc(), selection); });
}

}  // namespace

void BindTable(py::module_& m) {
    const auto sym = py::arg("symbol");
    const auto first = py::arg("first") = py::none();
    const auto last = py::arg("last") = py::none();
    py::class_<DocumentHandle>(m, "Table",
                               "A parameter table: 48 parameter rows by time columns, opened, "
                               "edited, saved and synthesized as the desktop program does.")
        .def_static("read", &ReadTable, py::arg("path"), py::arg("config") = py::none(),
                    "Opens a .kpf parameter file (either form) or a WAVE recording, with the "
                    "factory settings or those of a configuration file.")
        .def_static("new", &NewTable, py::arg("columns") = py::none(),
                    py::arg("interval_ms") = py::none(), py::arg("config") = py::none(),
                    "A new table of default values; columns and interval_ms change the factory "
                    "(or configuration) geometry as the File Options dialog does.")
        .def("write", &WriteTable, py::arg("path"), py::arg("all_parameters") = py::none(),
             "Saves the table as a .kpf file: all parameters or only the shown ones (default: "
             "the table's own form).")
        .def_property_readonly("columns",
                               [](const DocumentHandle& h) { return h.doc().table.ColumnCount(); })
        .def_property(
            "interval_ms",
            [](const DocumentHandle& h) { return h.doc().currentChannel.intervalMs; },
            [](DocumentHandle& h, int ms) { SetGeometry(h, std::nullopt, ms); },
            "Milliseconds per column; setting it re-grids the table as File Options does.")
        .def_property(
            "length_ms",
            [](const DocumentHandle& h) { return h.doc().currentChannel.fileLengthMs; },
            [](DocumentHandle& h, int ms) { SetGeometry(h, ms, std::nullopt); },
            "The table's length; set, it is rounded down to a multiple of the interval.")
        .def_property_readonly(
            "sample_rate",
            [](const DocumentHandle& h) { return h.doc().currentChannel.sampleRate; })
        .def_property(
            "method",
            [](const DocumentHandle& h) {
                return h.doc().currentChannel.cascadeParallel ? "cascade-parallel" : "parallel";
            },
            &SetMethod, "\"cascade-parallel\" or \"parallel\".")
        .def_property_readonly(
            "symbols",
            [](const DocumentHandle& h) {
                std::vector<std::string> symbols;
                for (const ParameterInfo& p : h.doc().currentChannel.parameters)
                    symbols.push_back(p.symbol);
                return symbols;
            },
            "The 48 parameter symbols in row order.")
        .def_property_readonly(
            "shown_symbols",
            [](const DocumentHandle& h) {
                std::vector<std::string> symbols;
                for (const ParameterInfo& p : h.doc().currentChannel.parameters) {
                    if (p.shown) symbols.push_back(p.symbol);
                }
                return symbols;
            },
            "The symbols of the shown rows.")
        .def(
            "parameter",
            [](const DocumentHandle& h, const std::string& s) { return RecordDict(Record(h, s)); },
            sym,
            "The record of a parameter: symbol, description, default, minimum, maximum, shown.")
        .def("__getitem__", &RowValues, sym, "A copy of the row's values, one per column.")
        .def("__setitem__", &SetRowValues, sym, py::arg("values"),
             "Writes the row (one value per column, or one for all), each value forced into its "
             "cell's limits; one undo step.")
        .def(
            "set",
            [](DocumentHandle& h, const std::string& s, int column, const std::string& text) {
                const int row = RowOf(s);
                CheckColumn(h.doc(), column);
                Guarded([&] { ApplyTypedEdit(h.doc(), column, row, text, NumberFormat{}); });
                WarnClamps(h);
            },
            sym, py::arg("column"), py::arg("text"),
            "Types text into a cell, as the table view reads it (\",\" groups digits), with "
            "automatic anchoring and interpolation when they are on.")
        .def("anchors", &RowAnchors, sym, "The row's anchor flags, one per column.")
        .def(
            "anchor",
            [](DocumentHandle& h, const std::string& s, std::optional<int> a,
               std::optional<int> b) {
                OnSelection(h, s, a, b, [](CLarkspurDoc& d, SelectionState& sel) {
                    AddAnchorsToSelection(d, sel);
                });
            },
            sym, first, last, "Anchors the row, or its columns first..last.")
        .def(
            "unanchor",
            [](DocumentHandle& h, const std::string& s, std::optional<int> a,
               std::optional<int> b) {
                OnSelection(h, s, a, b, [](CLarkspurDoc& d, SelectionState& sel) {
                    RemoveAnchorsFromSelection(d, sel);
                });
            },
            sym, first, last, "Removes the anchors of the row, or of its columns first..last.")
        .def("unanchor_all", [](DocumentHandle& h) { Guarded([&] { RemoveAllAnchors(h.doc()); }); })
        .def(
            "interpolate",
            [](DocumentHandle& h, const std::string& s, std::optional<int> a,
               std::optional<int> b) {
                OnSelection(h, s, a, b, [](CLarkspurDoc& d, SelectionState& sel) {
                    InterpolateSelection(d, sel);
                });
            },
            sym, first, last,
            "Interpolates the row (or its columns first..last) between its anchors.")
        .def(
            "interpolate_all",
            [](DocumentHandle& h) {
                py::gil_scoped_release release;
                Guarded([&] { InterpolateAllCommand(h.doc()); });
            },
            "Interpolates every row between its anchors.")
        .def(
            "add",
            [](DocumentHandle& h, const std::string& s, int amount, std::optional<int> a,
               std::optional<int> b) {
                OnSelection(h, s, a, b, [amount](CLarkspurDoc& d, SelectionState& sel) {
                    AddSubtract(d, sel, amount);
                });
                WarnClamps(h);
            },
            sym, py::arg("amount"), first, last,
            "Adds amount (negative: subtracts) to the row or to columns first..last.")
        .def(
            "set_defaults",
            [](DocumentHandle& h, const std::string& s, std::optional<int> a,
               std::optional<int> b) {
                OnSelection(h, s, a, b, [](CLarkspurDoc& d, SelectionState& sel) {
                    SetToDefaultValues(d, sel);
                });
            },
            sym, first, last, "Sets the row (or columns first..last) to the parameter's default.")
        .def("add_time", &AddTime, py::arg("ms"), py::arg("at") = "end",
             "Adds ms of columns at \"begin\", \"end\" or before a column.")
        .def(
            "remove_column",
            [](DocumentHandle& h, int column) {
                CheckColumn(h.doc(), column);
                SelectionState selection;
                OnColumnSelected(selection, column);
                RaiseRefusal(Guarded([&] { return RemoveColumn(h.doc(), selection); }));
            },
            py::arg("column"))
        .def(
            "show",
            [](DocumentHandle& h, const std::vector<std::string>& s) { SetShown(h, s, true); },
            py::arg("symbols"), "Shows the rows of the symbols.")
        .def(
            "hide",
            [](DocumentHandle& h, const std::vector<std::string>& s) { SetShown(h, s, false); },
            py::arg("symbols"), "Hides the rows of the symbols.")
        .def_property_readonly("can_undo", [](const DocumentHandle& h) { return CanUndo(h.doc()); })
        .def_property_readonly("can_redo", [](const DocumentHandle& h) { return CanRedo(h.doc()); })
        .def("undo",
             [](DocumentHandle& h) {
                 if (!CanUndo(h.doc())) throw ModuleError("there is nothing to undo here");
                 Guarded([&] { Undo(h.doc()); });
             })
        .def("redo", [](DocumentHandle& h) {
            if (!CanRedo(h.doc())) throw ModuleError("there is nothing to redo here");
            Guarded([&] { Redo(h.doc()); });
        });
}

}  // namespace larkspur::python
