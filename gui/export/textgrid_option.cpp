/*
 * Reads the label file named on the command line and reports failures as input errors that name
 * it.
 */
#include "gui/export/textgrid_option.h"

#include "document/textgrid_reader.h"
#include "document/whole_file.h"
#include "frontend/arg_reader.h"
#include "frontend/command_errors.h"

namespace larkspur::gui {

std::optional<TextGrid> TakeTextGridOption(ExportInput& input, frontend::Args& args) {
    const std::string path = frontend::TakeOption(args, "--textgrid");
    if (path.empty()) return std::nullopt;
    // Export adds these paths to its file plan, so a file read here has to be listed.
    input.otherReads.push_back(path);
    try {
        return ReadTextGridFile(path);
    } catch (const FileOpenError& e) {
        throw frontend::InputError(path, "cannot open: " + e.reason());
    } catch (const LarkspurError& e) {
        throw frontend::InputError(path, e.what());
    }
}

}  // namespace larkspur::gui
