/*
 * Saves a finished table text and turns file errors into InputError carrying the path, so that
 * callers handle one error type.
 */
#include "tsv_writer.h"

#include "cli_errors.h"
#include "document/whole_file.h"

namespace larkspur::cli {

void SaveTsv(const std::string& path, const std::string& text) {
    try {
        WriteBufferToFile(path, text);
    } catch (const FileOpenError& e) {
        throw InputError(path, "cannot write: " + e.reason());
    } catch (const FileError& e) {
        throw InputError(path, e.what());
    }
}

}  // namespace larkspur::cli
