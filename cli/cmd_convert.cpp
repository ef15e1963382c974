// larkspur-cli convert IN -o OUT [--all | --selected]: read a table file (.kpf, .klp, .KlattGrid)
// and write
// it in the format OUT's extension names; a .kpf in the input's own form unless a flag chooses
// one.
#include "cmd_convert.h"

#include "clamp_report.h"
#include "frontend/arg_reader.h"
#include "frontend/batch_document.h"
#include "frontend/command_errors.h"
#include "frontend/document_factory.h"
#include "frontend/file_plan.h"

namespace larkspur::cli {

int RunConvert(const Args& arguments) {
    Args args = arguments;
    const auto config = TakeConfigOption(args);
    const std::string output = TakeOption(args, "-o");
    const bool all = TakeFlag(args, "--all");
    const bool selected = TakeFlag(args, "--selected");
    RejectUnknownOptions(args);
    if (args.size() != 1 || output.empty()) {
        throw UsageError("usage: convert IN -o OUT.kpf|OUT.klp|OUT.KlattGrid [--all | --selected]");
    }
    if (all && selected) throw UsageError("--all and --selected exclude each other");

    FilePlan().Read(args[0]).ReadConfiguration(config ? &*config : nullptr).Write(output).Check();

    BatchDocument batch = OpenDocument(args[0], config);
    CLarkspurDoc& doc = *batch.doc;
    ReportClamps(args[0], doc);
    if (doc.audioLoaded) throw InputError(args[0], "is a WAVE file, not a parameter file");
    const bool writeAll = all || (!selected && doc.saveAllParameters);
    ReportSaveNotes(output, SaveTable(doc, output, writeAll));
    return 0;
}

}  // namespace larkspur::cli
