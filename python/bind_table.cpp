// larkspur.Table: a parameter table opened, made, edited and saved through the core, with the
// operations of `larkspur-cli edit`.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <limits>
#include <string>

#include "arguments.h"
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
#include "format_warnings.h"

namespace py = pybind11;

namespace larkspur::python {

namespace {

using OptionalPath = std::optional<std::filesystem::path>;

// An absent path stays absent, which leaves the opening call to use the factory settings.
std::optional<std::string> ConfigText(const OptionalPath& config) {
    if (!config) return std::nullopt;
    return PathArgument(*config, "config");
}

DocumentHandle ReadTable(const std::filesystem::path& path, const OptionalPath& config) {
    const std::string file = PathArgument(path, "path");
    // Both paths are turned into strings before the interpreter lock is released, so a bad
    // argument is raised before OpenDocument runs.
    const std::optional<std::string> settings = ConfigText(config);
    std::vector<std::string> notes;
    // The lambda confines the release to the opening itself: the interpreter lock is back when it
    // returns, as the warnings below need it.
    DocumentHandle handle = [&] {
        py::gil_scoped_release release;
        return Guarded([&] {
            return DocumentHandle{
                frontend::OpenDocument(file, settings, UndoSnapshot::Recorded, &notes)};
        });
    }();
    WarnFormatNotes(file, notes);
    // A warnings filter that makes errors of warnings raises here, and the caller then gets no
    // table.
    WarnClamps(handle);
    return handle;
}

// Applies the File Options dialog with changed values; a refusal is raised with its message.
void ApplyOptions(DocumentHandle& handle, const FileOptionsValues& values) {
    // Failures come two ways: exceptions are converted by Guarded, while a refusal comes back as
    // an Outcome and becomes a ModuleError in RaiseRefusal. Neither touches Python, so SetGeometry
    // can call this without the interpreter lock.
    RaiseRefusal(Guarded([&] { return ApplyFileOptions(handle.doc(), values); }));
}

// Changes length, interval or both in one pass through File Options; a value not given keeps what
// FillFileOptions read from the document.
void SetGeometry(DocumentHandle& handle, std::optional<int> lengthMs,
                 std::optional<int> intervalMs) {
    FileOptionsValues values = FillFileOptions(handle.doc());
    // Only a length change is turned down here; a new interval alone passes on to ApplyOptions.
    if (lengthMs && !values.fileLengthEnabled) {
        throw ModuleError("a table made from a WAVE file keeps its length");
    }
    if (intervalMs) values.intervalMs = *intervalMs;
    if (lengthMs) values.fileLengthMs = *lengthMs;
    py::gil_scoped_release release;
    ApplyOptions(handle, values);
}

// Opens a default document first and then re-grids it when columns or interval_ms was given,
// because the configured interval may be needed to turn columns into milliseconds.
DocumentHandle NewTable(std::optional<int> columns, std::optional<int> intervalMs,
                        const OptionalPath& config) {
    DocumentHandle handle{
        Guarded([&] { return frontend::NewDocument(ConfigText(config), UndoSnapshot::Recorded); })};
    if (columns && *columns <= 0) throw ModuleError("columns must be 1 or more");
    if (columns || intervalMs) {
        // Without interval_ms the new document's own interval counts. With 100 columns and an
        // interval of 5 ms the length becomes 500 ms.
        const int interval = intervalMs.value_or(handle.doc().currentChannel.intervalMs);
        std::optional<int> length;
        if (columns) {
            // Widened before multiplying: 500000000 columns of 5 ms make 2500000000, which no
            // longer fits a 32-bit int and would overflow before the check could see it.
            const long long ms = static_cast<long long>(*columns) * interval;
            if (ms > std::numeric_limits<int>::max())
                throw ModuleError("columns x interval_ms must stay below " +
                                  std::to_string(std::numeric_limits<int>::max()) + " ms");
            length = static_cast<int>(ms);
        }
        // When only interval_ms was given, length is empty and SetGeometry leaves the document's
        // length value as it is.
        SetGeometry(handle, length, interval);
    }
    WarnClamps(handle);
    return handle;
}

void WriteTable(DocumentHandle& handle, const std::filesystem::path& path,
                std::optional<bool> allParameters) {
    const std::string file = PathArgument(path, "path");
    // An explicit True or False wins, even False over a table that saves all parameters; only None
    // falls back on the document's flag.
    const bool all = allParameters.value_or(handle.doc().saveAllParameters);
    std::vector<std::string> notes;
    {
        py::gil_scoped_release release;
        notes = Guarded([&] { return frontend::SaveTable(handle.doc(), file, all); });
    }
    WarnFormatNotes(file, notes);
}

py::array_t<double> RowValues(const DocumentHandle& handle, const std::string& symbol) {
    const int row = RowOf(symbol);
    const CellTable& table = handle.doc().table;
    // A fresh array each time, so writing to it in Python changes nothing in the table;
    // __setitem__ is the way back.
    py::array_t<double> values(table.ColumnCount());
    // This view skips bounds checks. That holds because the array is sized by the same ColumnCount
    // that ends the loop.
    auto out = values.mutable_unchecked<1>();
    for (int c = 0; c < table.ColumnCount(); ++c) out(c) = table.GetCellValue(c, row);
    return values;
}

// Every value is forced into its cell's limits as a typed value is (a ClampWarning says so);
// one undo step for the row.
// The values are converted before the table's turn is taken (a caller's __array__ may read
// the table).
void SetRowValues(DocumentHandle& handle, const std::string& symbol, const py::object& values) {
    // An unknown symbol is refused before the values are converted, so no caller code runs for it.
    const int row = RowOf(symbol);
    const RowInput input = RowInputOf(symbol, values);
    // Held to the end of the function, so the column count checked next stays true while the cells
    // are written and the snapshot is recorded.
    const TableTurn turn(handle.turns);
    CLarkspurDoc& doc = handle.doc();
    const int columns = doc.table.ColumnCount();
    // Checked before the first cell is written, so a row of the wrong length leaves the table as
    // it was. A scalar is let through whatever the column count.
    if (!input.scalar && input.values.shape(0) != columns) {
        throw ModuleError("a row of " + symbol + " needs " + std::to_string(columns) +
                          " values (one per column) or one value for all");
    }
    const double* data = input.values.data();
    for (int c = 0; c < columns; ++c) {
        const Cell& cell = doc.table.At(c, row);
        const double value = input.scalar ? data[0] : data[c];
        // Limits belong to the cell, so each column is forced separately, with doc.clamps as the
        // log: with a maximum of 3000, a value of 3200 is stored as 3000.
        doc.table.SetCellValue(c, row, ForceIntoCellLimits(value, cell, row, doc.clamps));
    }
    // The cells were written directly rather than through an editing command, so the flags and the
    // undo snapshot are taken care of here.
    doc.modified = true;
    doc.currentChannel.tableChanged = true;
    // One snapshot after the loop, not one per cell, is what makes the row a single undo step.
    Guarded([&] { RecordSnapshot(doc); });
    // Comes last because it can raise; by then the row is stored and its snapshot recorded.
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
    // last=4 alone selects 0 to 4, and first=3 alone selects just column 3.
    const int a = first.value_or(0);
    const int b = last.value_or(a);
    CheckColumn(doc, a);
    CheckColumn(doc, b);
    // Bounds may come in either order: first=7, last=3 selects the same block as 3 to 7. The same
    // row is passed twice, so the block never spans rows.
    OnBlockSelected(selection, std::max(a, b), row, std::min(a, b), row);
    return selection;
}

// Returns a copy, so later edits of the table do not reach it. The records are indexed by table
// row, and RowOf throws rather than give a negative one, which keeps the cast sound.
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
    // Starts from the present selection, so rows not named keep their state and the synthesis
    // method is carried over unchanged.
    ParametersSelectionValues values = FillParametersSelection(handle.doc());
    for (const std::string& symbol : symbols)
        values.shown[static_cast<std::size_t>(RowOf(symbol))] = shown;
    // An unknown symbol throws in the loop, before this, so no part of such a list is applied.
    Guarded([&] { ApplyParametersSelection(handle.doc(), values); });
}

void SetMethod(DocumentHandle& handle, const std::string& method) {
    ParametersSelectionValues values = FillParametersSelection(handle.doc());
    // The names are matched exactly and are the two that Method returns, so a value read can be
    // written back.
    if (method == "cascade-parallel") {
        values.method = SynthesisMethod::CascadeParallel;
    } else if (method == "parallel") {
        values.method = SynthesisMethod::ParallelOnly;
    } else {
        throw ModuleError("method is cascade-parallel or parallel, not '" + method + "'");
    }
    Guarded([&] { ApplyParametersSelection(handle.doc(), values); });
}

// The place is read before the table's turn is taken (an index may be Python code).
void AddTime(DocumentHandle& handle, int ms, const py::object& at) {
    const AddTimePlace place = AddTimePlaceOf(at);
    const TableTurn turn(handle.turns);
    const int interval = handle.doc().currentChannel.intervalMs;
    // Less than one interval would make no column: at 5 ms per column, 4 is refused and 5 passes
    // this check.
    if (ms < interval) {
        throw ModuleError("ms must be at least the interval (" + std::to_string(interval) +
                          " ms) to add a column, not " + std::to_string(ms));
    }
    // Stays empty for the begin and end positions, where place.position alone tells AddColumn
    // where the columns go.
    SelectionState selection;
    if (place.position == AddPosition::SelectedColumn) {
        CheckColumn(handle.doc(), place.column);
        // Cast only after CheckColumn has bounded the index, so a huge one is refused instead of
        // being cut down to some valid column.
        OnColumnSelected(selection, static_cast<int>(place.column));
    }
    // Declared after turn, so it ends first: the interpreter lock is held again before another
    // call can take the table.
    py::gil_scoped_release release;
    RaiseRefusal(Guarded([&] { return AddColumn(handle.doc(), selection, ms, place.position); }));
}

// Shared path of the row commands: checks the arguments and builds the selection, then runs
// command on it without the interpreter lock. A command passed here must therefore not touch
// Python objects.
template <typename Command>
void OnSelection(DocumentHandle& handle, const std::string& symbol, std::optional<int> first,
                 std::optional<int> last, Command command) {
    SelectionState selection = RowSelection(handle.doc(), symbol, first, last);
    py::gil_scoped_release release;
    Guarded([&] { command(handle.doc(), selection); });
}

int Columns(const DocumentHandle& h) {
    return h.doc().table.ColumnCount();
}

int IntervalMs(const DocumentHandle& h) {
    return h.doc().currentChannel.intervalMs;
}

void SetIntervalMs(DocumentHandle& h, int ms) {
    SetGeometry(h, std::nullopt, ms);
}

double LengthMs(const DocumentHandle& h) {
    return h.doc().currentChannel.fileLengthMs;
}

void SetLengthMs(DocumentHandle& h, int ms) {
    SetGeometry(h, ms, std::nullopt);
}

double SampleRate(const DocumentHandle& h) {
    return h.doc().currentChannel.sampleRate;
}

std::string Method(const DocumentHandle& h) {
    return h.doc().currentChannel.cascadeParallel ? "cascade-parallel" : "parallel";
}

std::vector<std::string> Symbols(const DocumentHandle& h) {
    std::vector<std::string> symbols;
    for (const ParameterInfo& p : h.doc().currentChannel.parameters) symbols.push_back(p.symbol);
    return symbols;
}

std::vector<std::string> ShownSymbols(const DocumentHandle& h) {
    std::vector<std::string> symbols;
    for (const ParameterInfo& p : h.doc().currentChannel.parameters) {
        if (p.shown) symbols.push_back(p.symbol);
    }
    return symbols;
}

py::dict Parameter(const DocumentHandle& h, const std::string& symbol) {
    return RecordDict(Record(h, symbol));
}

void SetCell(DocumentHandle& h, const std::string& symbol, int column, const std::string& text) {
    const int row = RowOf(symbol);
    // Symbol and column are checked first, so ApplyTypedEdit gets a cell that exists; the text
    // itself is passed on unread.
    CheckColumn(h.doc(), column);
    Guarded([&] { ApplyTypedEdit(h.doc(), column, row, text, NumberFormat{}); });
    // The edit is already made when this runs, so a warning raised as an error does not take it
    // back.
    WarnClamps(h);
}

void Anchor(DocumentHandle& h, const std::string& s, std::optional<int> a, std::optional<int> b) {
    OnSelection(h, s, a, b,
                [](CLarkspurDoc& d, SelectionState& sel) { AddAnchorsToSelection(d, sel); });
}

void Unanchor(DocumentHandle& h, const std::string& s, std::optional<int> a, std::optional<int> b) {
    OnSelection(h, s, a, b,
                [](CLarkspurDoc& d, SelectionState& sel) { RemoveAnchorsFromSelection(d, sel); });
}

void UnanchorAll(DocumentHandle& h) {
    Guarded([&] { RemoveAllAnchors(h.doc()); });
}

void Interpolate(DocumentHandle& h, const std::string& s, std::optional<int> a,
                 std::optional<int> b) {
    OnSelection(h, s, a, b,
                [](CLarkspurDoc& d, SelectionState& sel) { InterpolateSelection(d, sel); });
}

void InterpolateAll(DocumentHandle& h) {
    py::gil_scoped_release release;
    Guarded([&] { InterpolateAllCommand(h.doc()); });
}

void Add(DocumentHandle& h, const std::string& s, int amount, std::optional<int> a,
         std::optional<int> b) {
    OnSelection(h, s, a, b,
                [amount](CLarkspurDoc& d, SelectionState& sel) { AddSubtract(d, sel, amount); });
    WarnClamps(h);
}

void SetDefaults(DocumentHandle& h, const std::string& s, std::optional<int> a,
                 std::optional<int> b) {
    OnSelection(h, s, a, b,
                [](CLarkspurDoc& d, SelectionState& sel) { SetToDefaultValues(d, sel); });
}

void RemoveColumnAt(DocumentHandle& h, int column) {
    CheckColumn(h.doc(), column);
    SelectionState selection;
    // RemoveColumn works on a selection, so the column is selected in a temporary one first; a
    // refusal comes back as an Outcome and is raised.
    OnColumnSelected(selection, column);
    RaiseRefusal(Guarded([&] { return RemoveColumn(h.doc(), selection); }));
}

void Show(DocumentHandle& h, const std::vector<std::string>& symbols) {
    SetShown(h, symbols, true);
}

void Hide(DocumentHandle& h, const std::vector<std::string>& symbols) {
    SetShown(h, symbols, false);
}

bool HasUndo(const DocumentHandle& h) {
    return CanUndo(h.doc());
}

bool HasRedo(const DocumentHandle& h) {
    return CanRedo(h.doc());
}

void UndoStep(DocumentHandle& h) {
    // Asking CanUndo first turns an empty history into an error the caller sees.
    if (!CanUndo(h.doc())) throw ModuleError("there is nothing to undo here");
    Guarded([&] { Undo(h.doc()); });
}

void RedoStep(DocumentHandle& h) {
    if (!CanRedo(h.doc())) throw ModuleError("there is nothing to redo here");
    Guarded([&] { Redo(h.doc()); });
}

}  // namespace

// Every method and property takes the table's turn (InTurn, or inside those that convert
// Python arguments first), so that calls from several threads on one table run one by one.
void BindTable(py::module_& m) {
    // One description shared by the methods that take a symbol; first and last default to None,
    // which RowSelection reads as the whole row.
    const auto sym = py::arg("symbol");
    const auto first = py::arg("first") = py::none();
    const auto last = py::arg("last") = py::none();
    // No constructor is bound, so calling Table() fails and a table comes from read or new. Those
    // two need no turn: no other thread can reach a table still being made.
    py::class_<DocumentHandle>(m, "Table",
                               "A parameter table: 58 parameter rows (the classic 48, then the "
                               "voice-quality rows ss, sq, fl, di, ftp, btp, ftz, btz, df1 and "
                               "db1, hidden at first) by time columns, opened, edited, saved and "
                               "synthesized as the desktop program does; rows are addressed by "
                               "symbol (table[\"di\"]). Calls on one table from several threads "
                               "take turns.")
        .def_static("read", &ReadTable, py::arg("path"), py::arg("config") = py::none(),
                    "Opens a .kpf parameter file (either form), a Klatt parameter file (.klp), a "
                    "Praat KlattGrid or a WAVE recording, with the factory settings or those of a "
                    "configuration "
                    "file; what such a file holds without counterpart is a larkspur.FormatWarning.")
        .def_static("new", &NewTable, py::arg("columns") = py::none(),
                    py::arg("interval_ms") = py::none(), py::arg("config") = py::none(),
                    "A new table of default values; columns and interval_ms change the factory "
                    "(or configuration) geometry as the File Options dialog does.")
        .def("write", InTurn(&WriteTable), py::arg("path"), py::arg("all_parameters") = py::none(),
             "Saves the table in the format the name's extension says: .klp as a Klatt "
             "parameter file, .KlattGrid as a Praat KlattGrid (what it cannot hold is a "
             "larkspur.FormatWarning), otherwise .kpf "
             "with all parameters or only the shown ones (default: the table's own form).")
        .def_property_readonly("columns", InTurn(&Columns))
        .def_property("interval_ms", InTurn(&IntervalMs), InTurn(&SetIntervalMs),
                      "Milliseconds per column; setting it re-grids the table as File Options "
                      "does.")
        .def_property("length_ms", InTurn(&LengthMs), InTurn(&SetLengthMs),
                      "The table's length; set, it is rounded down to a multiple of the "
                      "interval.")
        .def_property_readonly("sample_rate", InTurn(&SampleRate))
        .def_property("method", InTurn(&Method), InTurn(&SetMethod),
                      "\"cascade-parallel\" or \"parallel\".")
        .def_property_readonly("symbols", InTurn(&Symbols),
                               "The parameter symbols in row order: larkspur.PARAMETER_SYMBOLS, "
                               "the voice-quality ones (larkspur.VOICE_QUALITY_SYMBOLS) last.")
        .def_property_readonly("shown_symbols", InTurn(&ShownSymbols),
                               "The symbols of the shown rows.")
        .def("parameter", InTurn(&Parameter), sym,
             "The record of a parameter: symbol, description, default, minimum, maximum, shown.")
        .def("__getitem__", InTurn(&RowValues), sym, "A copy of the row's values, one per column.")
        .def("__setitem__", &SetRowValues, sym, py::arg("values"),
             "Writes the row (one value per column, or one for all: a number, a list or any "
             "numpy array), each value forced into its cell's limits; NaN and None are "
             "refused. One undo step.")
        .def("set", InTurn(&SetCell), sym, py::arg("column"), py::arg("text"),
             "Types text into a cell, as the table view reads it (\",\" groups digits), with "
             "automatic anchoring and interpolation when they are on.")
        .def("anchors", InTurn(&RowAnchors), sym, "The row's anchor flags, one per column.")
        .def("anchor", InTurn(&Anchor), sym, first, last,
             "Anchors the row, or its columns first..last.")
        .def("unanchor", InTurn(&Unanchor), sym, first, last,
             "Removes the anchors of the row, or of its columns first..last.")
        .def("unanchor_all", InTurn(&UnanchorAll))
        .def("interpolate", InTurn(&Interpolate), sym, first, last,
             "Interpolates the row (or its columns first..last) between its anchors.")
        .def("interpolate_all", InTurn(&InterpolateAll),
             "Interpolates every row between its anchors.")
        .def("add", InTurn(&Add), sym, py::arg("amount"), first, last,
             "Adds amount (negative: subtracts) to the row or to columns first..last.")
        .def("set_defaults", InTurn(&SetDefaults), sym, first, last,
             "Sets the row (or columns first..last) to the parameter's default.")
        .def("add_time", &AddTime, py::arg("ms"), py::arg("at") = "end",
             "Adds ms of columns (at least one interval) at \"begin\", \"end\" or before a "
             "column.")
        .def("remove_column", InTurn(&RemoveColumnAt), py::arg("column"))
        .def("show", InTurn(&Show), py::arg("symbols"), "Shows the rows of the symbols.")
        .def("hide", InTurn(&Hide), py::arg("symbols"), "Hides the rows of the symbols.")
        .def_property_readonly("can_undo", InTurn(&HasUndo))
        .def_property_readonly("can_redo", InTurn(&HasRedo))
        .def("undo", InTurn(&UndoStep))
        .def("redo", InTurn(&RedoStep));
}

}  // namespace larkspur::python
