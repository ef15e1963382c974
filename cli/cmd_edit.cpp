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

#include "arg_reader.h"
#include "audio/wave_file.h"
#include "batch_document.h"
#include "cli_errors.h"
#include "document/file_utils.h"
#include "document/parameter_file.h"
#include "document_factory.h"
#include "editing/cell_ops.h"
#include "editing/interpolation.h"
#include "editing/options.h"
#include "editing/table_commands.h"
#include "editing/typed_edit.h"
#include "editing/undo.h"
#include "file_plan.h"
#include "output_set.h"

namespace larkspur::cli {

namespace {

constexpr const char* kUsage =
    "usage: edit IN -o OUT.kpf [--wav OUT.wav] [--config FILE] OP...\n"
    "  OP: --set SYM@COL=TEXT | --auto-anchor on|off | --auto-interpolate on|off |\n"
    "      --anchor SEL | --unanchor SEL | --unanchor-all | --interpolate SEL |\n"
    "      --interpolate-all | --add SEL=AMOUNT | --defaults SEL |\n"
    "      --add-time MS@begin|end|COL | --length MS | --interval MS | --show SYM,... |\n"
    "      --hide SYM,... | --method cascade-parallel|parallel | --remove-row SYM |\n"
    "      --remove-column COL | --undo | --redo\n"
    "  SEL: SYM (a row), @COL (a column) or SYM1-SYM2@C1-C2 (a block; 0-based columns)\n"
    "  TEXT is read as typed into a cell: \",\" groups digits, \".\" is the decimal point";

// Messages the commands would show in message boxes go to stderr, one per line; questions
// are answered Yes, as a user going ahead with the command would.
class StderrInteraction final : public UserInteraction {
  public:
    void Beep() override {}
    void Message(const std::string& text) override {
        std::cerr << "message: " << text << "\n";
        last_ = text;
    }
    bool AskYesNo(const std::string& text) override {
        std::cerr << "question (answered yes): " << text << "\n";
        return true;
    }
    const std::string& LastMessage() const { return last_; }

  private:
    std::string last_;
};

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

int ParseColumn(const CLarkspurDoc& doc, const std::string& text, const std::string& option) {
    const int column = ParseInt(text, option + " column");
    if (column < 0 || column >= doc.table.ColumnCount()) {
        throw UsageError(option + ": column " + text + " is outside the table (" +
                         std::to_string(doc.table.ColumnCount()) + " columns)");
    }
    return column;
}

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
    if (rows.empty()) {
        OnColumnSelected(selection, ParseColumn(doc, columns, option));
        return selection;
    }
    const auto [firstRowText, lastRowText] = SplitAt(rows, '-');
    const auto [firstColumnText, lastColumnText] = SplitAt(columns, '-');
    const int rowA = ParseRow(firstRowText, option);
    const int rowB = lastRowText.empty() ? rowA : ParseRow(lastRowText, option);
    const int columnA = ParseColumn(doc, firstColumnText, option);
    const int columnB = lastColumnText.empty() ? columnA : ParseColumn(doc, lastColumnText, option);
    OnBlockSelected(selection, std::max(columnA, columnB), std::min(rowA, rowB),
                    std::min(columnA, columnB), std::max(rowA, rowB));
    return selection;
}

void ApplyFileOptionsOrFail(CLarkspurDoc& doc, const FileOptionsValues& values,
                            const StderrInteraction& ui, const std::string& option) {
    if (!ApplyFileOptions(doc, values)) throw UsageError(option + ": " + ui.LastMessage());
}

void ApplyShown(CLarkspurDoc& doc, const std::string& list, int shown, const std::string& option) {
    ParametersSelectionValues values = FillParametersSelection(doc);
    for (const std::string& symbol : SplitString(list, ",")) {
        values.shown[static_cast<std::size_t>(ParseRow(symbol, option))] = shown;
    }
    ApplyParametersSelection(doc, values);
}

class EditRun {
  public:
    EditRun(CLarkspurDoc& doc, StderrInteraction& ui) : doc_(doc), ui_(ui) {}

    // Applies the operation at args[i] and returns the index of the next one.
    std::size_t Apply(const Args& args, std::size_t i) {
        const std::string& option = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
            return args[i + 1];
        };
        if (option == "--set") {
            const auto [cell, text] = SplitAt(value(), '=');
            const auto [symbol, column] = SplitAt(cell, '@');
            if (value().find('=') == std::string::npos || column.empty()) {
                throw UsageError("--set takes SYM@COL=TEXT, not '" + value() + "'");
            }
            ApplyTypedEdit(doc_, ParseColumn(doc_, column, option), ParseRow(symbol, option), text,
                           NumberFormat{});
        } else if (option == "--auto-anchor" || option == "--auto-interpolate") {
            FileOptionsValues values = FillFileOptions(doc_);
            const int choice = ParseOnOff(value(), option) ? 0 : 1;
            (option == "--auto-anchor" ? values.anchorChoice : values.interpolationChoice) = choice;
            ApplyFileOptionsOrFail(doc_, values, ui_, option);
        } else if (option == "--length" || option == "--interval") {
            FileOptionsValues values = FillFileOptions(doc_);
            const int ms = ParseInt(value(), option);
            (option == "--length" ? values.fileLengthMs : values.intervalMs) = ms;
            if (option == "--length" && !values.fileLengthEnabled) {
                throw UsageError("--length: a table made from a WAVE file keeps its length");
            }
            ApplyFileOptionsOrFail(doc_, values, ui_, option);
        } else if (option == "--anchor") {
            SelectionState selection = ParseSelection(doc_, value(), option);
            AddAnchorsToSelection(doc_, selection);
        } else if (option == "--unanchor") {
            SelectionState selection = ParseSelection(doc_, value(), option);
            RemoveAnchorsFromSelection(doc_, selection);
        } else if (option == "--unanchor-all") {
            RemoveAllAnchors(doc_);
            return i + 1;
        } else if (option == "--interpolate") {
            const SelectionState selection = ParseSelection(doc_, value(), option);
            if (!InterpolateSelectionEnabled(selection)) {
                throw UsageError("--interpolate works on a row or a block, not a column");
            }
            InterpolateSelection(doc_, selection);
        } else if (option == "--interpolate-all") {
            InterpolateAllCommand(doc_);
            return i + 1;
        } else if (option == "--add") {
            const auto [selectionText, amount] = SplitAt(value(), '=');
            if (value().find('=') == std::string::npos) {
                throw UsageError("--add takes SEL=AMOUNT, not '" + value() + "'");
            }
            const SelectionState selection = ParseSelection(doc_, selectionText, option);
            AddSubtract(doc_, selection, ParseInt(amount, "--add amount"));
        } else if (option == "--defaults") {
            SetToDefaultValues(doc_, ParseSelection(doc_, value(), option));
        } else if (option == "--add-time") {
            AddTime(value());
        } else if (option == "--show" || option == "--hide") {
            ApplyShown(doc_, value(), option == "--show" ? 1 : 0, option);
        } else if (option == "--method") {
            ParametersSelectionValues values = FillParametersSelection(doc_);
            if (value() == "cascade-parallel") {
                values.methodIndex = 1;
            } else if (value() == "parallel") {
                values.methodIndex = 0;
            } else {
                throw UsageError("--method takes cascade-parallel or parallel, not '" + value() +
                                 "'");
            }
            ApplyParametersSelection(doc_, values);
        } else if (option == "--remove-row") {
            SelectionState selection;
            OnRowSelected(selection, ParseRow(value(), option));
            RemoveRow(doc_, selection);
        } else if (option == "--remove-column") {
            SelectionState selection;
            OnColumnSelected(selection, ParseColumn(doc_, value(), option));
            RemoveColumn(doc_, selection);
        } else if (option == "--undo") {
            if (!CanUndo(doc_)) throw UsageError("--undo: there is nothing to undo here");
            Undo(doc_);
            return i + 1;
        } else if (option == "--redo") {
            if (!CanRedo(doc_)) throw UsageError("--redo: there is nothing to redo here");
            Redo(doc_);
            return i + 1;
        } else {
            throw UsageError("unknown operation '" + option + "'\n" + kUsage);
        }
        return i + 2;
    }

  private:
    void AddTime(const std::string& text) {
        const auto [msText, where] = SplitAt(text, '@');
        if (text.find('@') == std::string::npos) {
            throw UsageError("--add-time takes MS@begin, MS@end or MS@COL, not '" + text + "'");
        }
        const int ms = ParseInt(msText, "--add-time time");
        SelectionState selection;
        AddPosition position = AddPosition::SelectedColumn;
        if (where == "begin") {
            position = AddPosition::Beginning;
        } else if (where == "end") {
            position = AddPosition::End;
        } else {
            OnColumnSelected(selection, ParseColumn(doc_, where, "--add-time"));
        }
        AddColumn(doc_, selection, ms, position);
    }

    CLarkspurDoc& doc_;
    StderrInteraction& ui_;
};

// The table and the synthesis are both made before either file is replaced.
void WriteOutputs(CLarkspurDoc& doc, const std::string& output, const std::string& wave) {
    OutputSet files;
    files.Add(output, WriteParameterText(doc, doc.saveAllParameters == 1));
    if (!wave.empty()) {
        SynthesizeTable(doc, wave);
        try {
            files.Add(wave, WaveFileBytes(doc.currentChannel));
        } catch (const WaveFileError& e) {
            throw InputError(wave, e.what());
        }
    }
    files.Commit();
    doc.modified = false;
}

}  // namespace

int RunEdit(const Args& arguments) {
    Args args = arguments;
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage << "\n";
        return 0;
    }
    const auto config = TakeConfigOption(args);
    const std::string output = TakeOption(args, "-o");
    const std::string wave = TakeOption(args, "--wav");
    if (args.empty() || output.empty() || args[0].starts_with("-")) throw UsageError(kUsage);
    const std::string input = args[0];
    FilePlan plan;
    plan.Read(input).ReadConfiguration(config ? &*config : nullptr).Write(output);
    if (!wave.empty()) plan.Write(wave);
    plan.Check();

    BatchDocument batch = OpenDocument(input, config);
    CLarkspurDoc& doc = *batch.doc;
    StderrInteraction ui;
    doc.SetUserInteraction(&ui);
    EditRun run(doc, ui);
    for (std::size_t i = 1; i < args.size();) {
        if (!args[i].starts_with("--")) {
            throw UsageError("unexpected argument '" + args[i] + "'\n" + kUsage);
        }
        i = run.Apply(args, i);
    }
    WriteOutputs(doc, output, wave);
    return 0;
}

}  // namespace larkspur::cli
