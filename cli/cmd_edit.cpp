// larkspur-cli edit IN -o OUT.kpf [--wav OUT.wav] OP...: opens a parameter file or a WAVE file
// as the program does, applies the operations in the order given, each as the matching command
// of the table view does it (snapshots, flags and messages included; messages go to stderr),
// and writes the table in the document's own form.
#include "cmd_edit.h"

#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "audio/wave_file.h"
#include "clamp_report.h"
#include "common/outcome.h"
#include "document/parameter_file.h"
#include "document/split_string.h"
#include "document/table_format.h"
#include "editing/cell_ops.h"
#include "editing/file_options.h"
#include "editing/interpolation.h"
#include "editing/parameters_selection.h"
#include "editing/table_commands.h"
#include "editing/typed_edit.h"
#include "editing/undo.h"
#include "frontend/arg_reader.h"
#include "frontend/batch_document.h"
#include "frontend/command_errors.h"
#include "frontend/document_factory.h"
#include "frontend/file_plan.h"
#include "output_set.h"

namespace larkspur::cli {

namespace {

// Turns a list of command-line operations into edits on one open document and writes the result at
// the end. RunEdit takes out the options that are not operations, opens the input and hands the
// remaining arguments one by one to EditRun, which finds each in the kOperations table and calls
// its handler. Handlers parse their own value against the document as the earlier operations left
// it, so order matters: a column number counts in the table of that moment. Bad usage is thrown as
// a UsageError, while an edit the document turns down comes back as a refused Outcome, which
// EditRun turns into an InputError. Output files are written only after the last operation has
// succeeded.
constexpr const char* kUsage =
    "usage: edit IN -o OUT.kpf [--wav OUT.wav] [--config FILE] OP...\n"
    "  OP: --set SYM@COL=TEXT | --auto-anchor on|off | --auto-interpolate on|off |\n"
    "      --anchor SEL | --unanchor SEL | --unanchor-all | --interpolate SEL |\n"
    "      --interpolate-all | --add SEL=AMOUNT | --defaults SEL |\n"
    "      --add-time MS@begin|end|COL | --length MS | --interval MS | --show SYM,... |\n"
    "      --hide SYM,... | --method cascade-parallel|parallel | --remove-row SYM |\n"
    "      --remove-column COL | --undo | --redo\n"
    "  SEL: SYM (a row), @COL (a column) or SYM1-SYM2@C1-C2 (a block; 0-based columns)\n"
    "  SYM: a parameter symbol, f0 ... gain, or a voice-quality one: ss, sq, fl, di, ftp, btp,\n"
    "       ftz, btz, df1, db1 (hidden until --show)\n"
    "  TEXT is read as typed into a cell: \",\" groups digits, \".\" is the decimal point";

// Messages the commands would show in message boxes go to stderr, one per line, once the
// operation that showed them has finished; questions are answered Yes, as a user going ahead
// with the command would. The message of a refused operation is left out: the error that ends
// the run says it.
class StderrInteraction final : public UserInteraction {
  public:
    void Beep() override {}
    void Message(const std::string& text) override { lines_.push_back({"message: ", text}); }
    // Stores the question under its own prefix, so that Flush can tell it from a message with the
    // same text.
    bool AskYesNo(const std::string& text) override {
        lines_.push_back({"question (answered yes): ", text});
        return true;
    }

    // Writes the lines held since the last call; with a refusal, all but its own message.
    void Flush(const Outcome& outcome) {
        // An index one past the end matches no line, so everything is written unless the search
        // below finds the refusal's message.
        std::size_t skip = lines_.size();
        if (outcome.IsRefused()) {
            // Searches from the end, so only the latest message with the refusal's text is
            // dropped; an earlier one with the same text is still written. The first letter of the
            // kind rules out questions.
            for (std::size_t i = lines_.size(); i-- > 0;) {
                if (lines_[i].kind[0] == 'm' && lines_[i].text == outcome.message()) {
                    skip = i;
                    break;
                }
            }
        }
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (i != skip) std::cerr << lines_[i].kind << lines_[i].text << "\n";
        }
        // Without this, the lines of one operation would be written again after the next.
        lines_.clear();
    }

  private:
    // The kind points at a string literal, so it needs no owner; the text is a copy, because the
    // caller's string may be gone by the time of the flush.
    struct Line {
        const char* kind;
        std::string text;
    };
    std::vector<Line> lines_;
};

// Takes an optional minus and decimal digits, nothing else. The end pointer must reach the end of
// the text, so "12x" is refused although 12 was read, and a number too large for int is refused
// through the error code.
int ParseInt(const std::string& text, const std::string& what) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        throw UsageError(what + " must be a whole number, not '" + text + "'");
    }
    return value;
}

int ParseRow(const std::string& symbol, const std::string& option) {
    const int row = FindParameterRow(symbol);
    if (row < 0) throw UsageError(option + ": unknown parameter '" + symbol + "'");
    return row;
}

// Checks against the current width of the table: with 10 columns, 0 to 9 pass and 10 is refused.
int ParseColumn(const CLarkspurDoc& doc, const std::string& text, const std::string& option) {
    const int column = ParseInt(text, option + " column");
    if (column < 0 || column >= doc.table.ColumnCount()) {
        throw UsageError(option + ": column " + text + " is outside the table (" +
                         std::to_string(doc.table.ColumnCount()) + " columns)");
    }
    return column;
}

// Splits at the first separator only; later ones stay in the second part. "a" and "a=" both give
// an empty second part, so a caller that must tell them apart looks for the separator itself.
std::pair<std::string, std::string> SplitAt(const std::string& text, char separator) {
    const std::size_t at = text.find(separator);
    if (at == std::string::npos) return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}

bool ParseOnOff(const std::string& text, const std::string& option) {
    if (text == "on") return true;
    if (text == "off") return false;
    throw UsageError(option + " takes on or off, not '" + text + "'");
}

// SYM, @COL or SYM1-SYM2@C1-C2 (either range may be a single row or column) as the grid's
// selection messages would leave the selection.
SelectionState ParseSelection(const CLarkspurDoc& doc, const std::string& text,
                              const std::string& option) {
    SelectionState selection;
    const std::size_t at = text.find('@');
    if (at == std::string::npos) {
        OnRowSelected(selection, ParseRow(text, option));
        return selection;
    }
    const std::string rows = text.substr(0, at);
    const std::string columns = text.substr(at + 1);
    // Nothing before the '@' means one whole column, as in "@3". A range such as "@2-4" is refused
    // here, because the whole of "2-4" has to parse as one number.
    if (rows.empty()) {
        OnColumnSelected(selection, ParseColumn(doc, columns, option));
        return selection;
    }
    const auto [firstRowText, lastRowText] = SplitAt(rows, '-');
    const auto [firstColumnText, lastColumnText] = SplitAt(columns, '-');
    const int rowA = ParseRow(firstRowText, option);
    // A missing second end repeats the first, so "f1@4" becomes a block of one cell.
    const int rowB = lastRowText.empty() ? rowA : ParseRow(lastRowText, option);
    const int columnA = ParseColumn(doc, firstColumnText, option);
    const int columnB = lastColumnText.empty() ? columnA : ParseColumn(doc, lastColumnText, option);
    // The corners go in as right column, top row, left column, bottom row. Sorting them lets
    // either end be typed first: "f1@5-2" passes 5 and 2 just as "f1@2-5" does.
    OnBlockSelected(selection, std::max(columnA, columnB), std::min(rowA, rowB),
                    std::min(columnA, columnB), std::max(rowA, rowB));
    return selection;
}

// The File Option dialog's OK with the values changed. A value the dialog refuses outright (an
// interval under 1 ms, a negative length) is bad usage, like any other bad value of an option.
Outcome ApplyFileOptionsOrFail(CLarkspurDoc& doc, const FileOptionsValues& values,
                               const std::string& option) {
    // Separates a bad value from a refusal that depends on the document. The first becomes a
    // UsageError here; the second is returned and ends the run as an InputError in EditRun.
    const bool valueRefused = values.intervalMs <= 0 || values.fileLengthMs < 0;
    Outcome outcome = ApplyFileOptions(doc, values);
    if (outcome.IsRefused() && valueRefused) throw UsageError(option + ": " + outcome.message());
    return outcome;
}

Outcome ApplyShown(CLarkspurDoc& doc, const std::string& list, bool shown,
                   const std::string& option) {
    // Starts from the present choice, so parameters not named in the list keep their state. The
    // changes are applied once, after the loop, so an unknown symbol anywhere in the list throws
    // before the document is touched.
    ParametersSelectionValues values = FillParametersSelection(doc);
    for (const std::string& symbol : SplitString(list, ",")) {
        values.shown[static_cast<std::size_t>(ParseRow(symbol, option))] = shown;
    }
    ApplyParametersSelection(doc, values);
    return Outcome::Done();
}

// One operation of the command line: its option and value (empty for options without one).
struct OperationArgs {
    // References only: the option and value belong to EditRun::Apply and last just for the call,
    // so a handler must not keep them.
    CLarkspurDoc& doc;
    const std::string& option;
    const std::string& value;
};

Outcome SetCell(const OperationArgs& op) {
    // The '=' is split off first, so an '@' or a further '=' in TEXT stays part of it.
    // "f0@3=1,200" gives the cell "f0@3" and the text "1,200".
    const auto [cell, text] = SplitAt(op.value, '=');
    const auto [symbol, column] = SplitAt(cell, '@');
    // Only the presence of '=' is checked, so "f0@3=" goes through with an empty text; "f0=5"
    // fails because it has no column.
    if (op.value.find('=') == std::string::npos || column.empty()) {
        throw UsageError("--set takes SYM@COL=TEXT, not '" + op.value + "'");
    }
    ApplyTypedEdit(op.doc, ParseColumn(op.doc, column, op.option), ParseRow(symbol, op.option),
                   text, NumberFormat{});
    return Outcome::Done();
}

Outcome SetAutomaticFlag(const OperationArgs& op) {
    // The options are applied as one set, so the current ones are read first and a single one is
    // changed.
    FileOptionsValues values = FillFileOptions(op.doc);
    const bool on = ParseOnOff(op.value, op.option);
    (op.option == "--auto-anchor" ? values.autoAnchor : values.autoInterpolate) = on;
    return ApplyFileOptionsOrFail(op.doc, values, op.option);
}

Outcome SetLengthOrInterval(const OperationArgs& op) {
    FileOptionsValues values = FillFileOptions(op.doc);
    const int ms = ParseInt(op.value, op.option);
    (op.option == "--length" ? values.fileLengthMs : values.intervalMs) = ms;
    // Only --length is held back here; --interval goes on to the document's own checks.
    if (op.option == "--length" && !values.fileLengthEnabled) {
        throw UsageError("--length: a table made from a WAVE file keeps its length");
    }
    return ApplyFileOptionsOrFail(op.doc, values, op.option);
}

Outcome Anchor(const OperationArgs& op) {
    // A bad selection throws here, before any anchor is changed.
    SelectionState selection = ParseSelection(op.doc, op.value, op.option);
    AddAnchorsToSelection(op.doc, selection);
    return Outcome::Done();
}

Outcome Unanchor(const OperationArgs& op) {
    SelectionState selection = ParseSelection(op.doc, op.value, op.option);
    RemoveAnchorsFromSelection(op.doc, selection);
    return Outcome::Done();
}

Outcome UnanchorAll(const OperationArgs& op) {
    RemoveAllAnchors(op.doc);
    return Outcome::Done();
}

Outcome Interpolate(const OperationArgs& op) {
    const SelectionState selection = ParseSelection(op.doc, op.value, op.option);
    // A column can be parsed as a selection but not interpolated, so it is turned away before the
    // command is called.
    if (!InterpolateSelectionEnabled(selection)) {
        throw UsageError("--interpolate works on a row or a block, not a column");
    }
    InterpolateSelection(op.doc, selection);
    return Outcome::Done();
}

Outcome InterpolateAll(const OperationArgs& op) {
    InterpolateAllCommand(op.doc);
    return Outcome::Done();
}

Outcome Add(const OperationArgs& op) {
    // Splitting at '=' before the selection is parsed keeps a minus in the amount apart from the
    // '-' of a range: "f0@2-5=-20" gives columns 2 to 5 and the amount -20.
    const auto [selectionText, amount] = SplitAt(op.value, '=');
    if (op.value.find('=') == std::string::npos) {
        throw UsageError("--add takes SEL=AMOUNT, not '" + op.value + "'");
    }
    const SelectionState selection = ParseSelection(op.doc, selectionText, op.option);
    AddSubtract(op.doc, selection, ParseInt(amount, "--add amount"));
    return Outcome::Done();
}

Outcome Defaults(const OperationArgs& op) {
    SetToDefaultValues(op.doc, ParseSelection(op.doc, op.value, op.option));
    return Outcome::Done();
}

Outcome AddTime(const OperationArgs& op) {
    const auto [msText, where] = SplitAt(op.value, '@');
    if (op.value.find('@') == std::string::npos) {
        throw UsageError("--add-time takes MS@begin, MS@end or MS@COL, not '" + op.value + "'");
    }
    const int ms = ParseInt(msText, "--add-time time");
    // Stays empty for begin and end; only a column number fills it, matching the default position
    // below.
    SelectionState selection;
    AddPosition position = AddPosition::SelectedColumn;
    if (where == "begin") {
        position = AddPosition::Beginning;
    } else if (where == "end") {
        position = AddPosition::End;
    } else {
        // Anything but begin or end has to be a column, so "10@" and "10@middle" are refused by
        // the number check.
        OnColumnSelected(selection, ParseColumn(op.doc, where, "--add-time"));
    }
    return AddColumn(op.doc, selection, ms, position);
}

Outcome Show(const OperationArgs& op) {
    return ApplyShown(op.doc, op.value, true, op.option);
}

Outcome Hide(const OperationArgs& op) {
    return ApplyShown(op.doc, op.value, false, op.option);
}

Outcome Method(const OperationArgs& op) {
    // Reads the current values so that changing the method leaves the shown and hidden parameters
    // as they were.
    ParametersSelectionValues values = FillParametersSelection(op.doc);
    if (op.value == "cascade-parallel") {
        values.method = SynthesisMethod::CascadeParallel;
    } else if (op.value == "parallel") {
        values.method = SynthesisMethod::ParallelOnly;
    } else {
        throw UsageError("--method takes cascade-parallel or parallel, not '" + op.value + "'");
    }
    ApplyParametersSelection(op.doc, values);
    return Outcome::Done();
}

Outcome RemoveRowOperation(const OperationArgs& op) {
    SelectionState selection;
    OnRowSelected(selection, ParseRow(op.value, op.option));
    RemoveRow(op.doc, selection);
    return Outcome::Done();
}

Outcome RemoveColumnOperation(const OperationArgs& op) {
    SelectionState selection;
    OnColumnSelected(selection, ParseColumn(op.doc, op.value, op.option));
    return RemoveColumn(op.doc, selection);
}

Outcome UndoOperation(const OperationArgs& op) {
    // Tested when the operation's turn comes, so whether --undo is accepted depends on its place
    // in the command line.
    if (!CanUndo(op.doc)) throw UsageError("--undo: there is nothing to undo here");
    Undo(op.doc);
    return Outcome::Done();
}

Outcome RedoOperation(const OperationArgs& op) {
    if (!CanRedo(op.doc)) throw UsageError("--redo: there is nothing to redo here");
    Redo(op.doc);
    return Outcome::Done();
}

// One row of the dispatch table. takesValue also decides how many arguments the operation uses up:
// two with a value, one without.
struct Operation {
    const char* option;
    bool takesValue;
    Outcome (*apply)(const OperationArgs& op);
};

// SetAutomaticFlag and SetLengthOrInterval each serve two options and tell them apart by comparing
// the option's text. A spelling changed here must be changed there too, or the value lands in the
// other field.
constexpr Operation kOperations[] = {
    {"--set", true, SetCell},
    {"--auto-anchor", true, SetAutomaticFlag},
    {"--auto-interpolate", true, SetAutomaticFlag},
    {"--length", true, SetLengthOrInterval},
    {"--interval", true, SetLengthOrInterval},
    {"--anchor", true, Anchor},
    {"--unanchor", true, Unanchor},
    {"--unanchor-all", false, UnanchorAll},
    {"--interpolate", true, Interpolate},
    {"--interpolate-all", false, InterpolateAll},
    {"--add", true, Add},
    {"--defaults", true, Defaults},
    {"--add-time", true, AddTime},
    {"--show", true, Show},
    {"--hide", true, Hide},
    {"--method", true, Method},
    {"--remove-row", true, RemoveRowOperation},
    {"--remove-column", true, RemoveColumnOperation},
    {"--undo", false, UndoOperation},
    {"--redo", false, RedoOperation},
};

// Why a refused operation was refused, for the one line that ends the run. Some refusals show
// an empty message box (time that comes to no whole interval); those are said in words here.
std::string RefusalReason(const CLarkspurDoc& doc, const std::string& option,
                          const std::string& value, const Outcome& outcome) {
    // Names the operation as it was typed, so that one of several with the same option can be
    // recognized, as in "--add-time 3@end".
    const std::string operation = value.empty() ? option : option + " " + value;
    if (!outcome.message().empty()) return operation + ": " + outcome.message();
    return operation + ": the time comes to no whole interval of " +
           std::to_string(doc.currentChannel.intervalMs) + " ms; nothing was added";
}

// Holds references to the input name, the document and the message collector; all three must
// outlive it, as RunEdit's locals do.
class EditRun {
  public:
    EditRun(const std::string& input, CLarkspurDoc& doc, StderrInteraction& ui)
        : input_(input), doc_(doc), ui_(ui) {}

    // Applies the operation at args[i] and returns the index of the next one. A refused
    // operation ends the run with an InputError, before anything is written.
    std::size_t Apply(const Args& args, std::size_t i) {
        const std::string& option = args[i];
        const Operation* operation = Find(option);
        if (operation == nullptr) throw UsageError("unknown operation '" + option + "'\n" + kUsage);
        // Only the end of the arguments is checked. Whatever follows is taken as the value, even
        // if it begins with "--".
        if (operation->takesValue && i + 1 >= args.size()) {
            throw UsageError(option + " needs a value");
        }
        const std::string value = operation->takesValue ? args[i + 1] : std::string();
        const Outcome outcome = operation->apply(OperationArgs{doc_, option, value});
        // Flushed before the refusal is thrown, so the operation's other messages appear ahead of
        // the error that ends the run.
        ui_.Flush(outcome);
        ReportClamps(input_, doc_);
        if (outcome.IsRefused()) {
            throw InputError(input_, RefusalReason(doc_, option, value, outcome));
        }
        return i + (operation->takesValue ? 2 : 1);
    }

  private:
    static const Operation* Find(const std::string& option) {
        for (const Operation& operation : kOperations) {
            if (option == operation.option) return &operation;
        }
        return nullptr;
    }

    const std::string& input_;
    CLarkspurDoc& doc_;
    StderrInteraction& ui_;
};

// The table and the synthesis are both made before either file is replaced.
void WriteOutputs(CLarkspurDoc& doc, const std::string& output, const std::string& wave) {
    // Collects the finished contents of both files; Commit comes last, so an exception while
    // either is being made leaves existing files as they were.
    OutputSet files;
    TableFileText table = WriteTableFileText(doc, output, doc.saveAllParameters);
    // Only the text is moved out; the notes in the same object are still needed at the end.
    files.Add(output, std::move(table.text));
    if (!wave.empty()) {
        SynthesizeTable(doc, wave);
        try {
            files.Add(wave, WaveFileBytes(doc.currentChannel));
        } catch (const WaveFileError& e) {
            // Rethrown under the WAVE file's name, so the error points to the output it concerns.
            throw InputError(wave, e.what());
        }
    }
    files.Commit();
    // Reached only when Commit did not throw, so a failed write leaves the document marked as it
    // was.
    doc.modified = false;
    ReportSaveNotes(output, table.notes);
}

}  // namespace

int RunEdit(const Args& arguments) {
    Args args = arguments;
    // Help is recognized only as the sole argument.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage << "\n";
        return 0;
    }
    // Taking these options out first lets them stand anywhere, even between operations. What
    // remains is the input at index 0, then the operations. Unknown options are not rejected here,
    // since operations look like options too; EditRun finds them.
    const auto config = TakeConfigOption(args);
    const std::string output = TakeOption(args, "-o");
    const std::string wave = TakeOption(args, "--wav");
    // A leading '-' in first place means an operation stands where the input belongs.
    if (args.empty() || output.empty() || args[0].starts_with("-")) throw UsageError(kUsage);
    const std::string input = args[0];
    FilePlan plan;
    plan.Read(input).ReadConfiguration(config ? &*config : nullptr).Write(output);
    if (!wave.empty()) plan.Write(wave);
    // Checks the paths against each other before the input is opened or any operation runs.
    plan.Check();

    BatchDocument batch = OpenDocument(input, config, UndoSnapshot::Recorded);
    CLarkspurDoc& doc = *batch.doc;
    // Reports what opening the file clamped before the first operation, so that it is not mixed
    // with the clamps of an edit.
    ReportClamps(input, doc);
    StderrInteraction ui;
    // Set after opening and before the first operation, so that what the commands show or ask
    // reaches the collector.
    doc.SetUserInteraction(&ui);
    EditRun run(input, doc, ui);
    // No increment, because Apply returns the next index. For "IN --undo --set f0@3=120" the index
    // goes from 1 to 2 and then to 4, which ends the loop.
    for (std::size_t i = 1; i < args.size();) {
        // Catches a stray word, such as the 5 in "--undo 5", since --undo uses up only itself.
        if (!args[i].starts_with("--")) {
            throw UsageError("unexpected argument '" + args[i] + "'\n" + kUsage);
        }
        i = run.Apply(args, i);
    }
    WriteOutputs(doc, output, wave);
    return 0;
}

}  // namespace larkspur::cli
