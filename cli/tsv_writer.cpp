/*
 * Saves a finished table through WriteBufferToFile and passes file errors on as InputError naming
 * the path, with "cannot write" for one that would not open.
 */
#include "tsv_writer.h"

#include "document/whole_file.h"
#include "frontend/command_errors.h"

namespace larkspur::cli {

void SaveTsv(const std::string& path, const std::string& text) {
    try {
        WriteBufferToFile(path, text);
    } catch (const FileOpenError& e) {
        throw frontend::InputError(path, "cannot write: " + e.reason());
    } catch (const FileError& e) {
        throw frontend::InputError(path, e.what());
    }
}

}  // namespace larkspur::cli
