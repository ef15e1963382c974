#include "gui/export/textgrid_option.h"

#include "arg_reader.h"
#include "cli_errors.h"
#include "document/textgrid_reader.h"
#include "document/whole_file.h"

namespace larkspur::gui {

std::optional<TextGrid> TakeTextGridOption(ExportInput& input, cli::Args& args) {
    const std::string path = cli::TakeOption(args, "--textgrid");
    if (path.empty()) return std::nullopt;
    input.otherReads.push_back(path);
    try {
        return ReadTextGridFile(path);
    } catch (const FileOpenError& e) {
        throw cli::InputError(path, "cannot open: " + e.reason());
    } catch (const LarkspurError& e) {
        throw cli::InputError(path, e.what());
    }
}

}  // namespace larkspur::gui
