#pragma once
// The one place that decides a table file's format: by its content where the content says,
// by the name's extension otherwise. Every front end opens and saves tables through it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur {

class CLarkspurDoc;

enum class TableFormat {
    Parameter,       // this program's .kpf
    KlattParameter,  // a Klatt parameter file, .klp
    KlattGrid        // a Praat KlattGrid text file, .KlattGrid
};

// "kpf", "klp" or "KlattGrid".
const char* TableFormatName(TableFormat format);

// By the extension, compared without regard to case; .kpf for any other name.
TableFormat TableFormatOfName(std::string_view path);

// The foreign format the text is written in, judged from its first lines; nothing for a text of
// neither foreign format.
std::optional<TableFormat> ForeignFormatOfText(std::string_view text);

// The format a file of that name and text is read as: the content's foreign format, else a
// foreign format named by the extension (whose reader then says what is wrong), else nothing
// (left to the parameter-file check).
std::optional<TableFormat> ForeignFormatOfFile(std::string_view path, std::string_view text);

// Reads a text of a foreign format into the document's file text, ready for its first display,
// with the notes about the conversion given as notices. Throws TableFormatError when the text
// cannot be read.
void ImportForeignTable(CLarkspurDoc& doc, TableFormat format, std::string_view text);

struct TableFileText {
    std::string text;
    std::vector<std::string> notes;  // what the format cannot hold, one line each
};

// The document's table in the format the name's extension says; allParameters applies to .kpf
// only. Throws nothing beyond std::bad_alloc.
TableFileText WriteTableFileText(const CLarkspurDoc& doc, std::string_view path,
                                 bool allParameters);

// Writes the document's table in the format its name's extension says, replacing the file only
// once all of it is written, and clears the modified flag. allParameters applies to .kpf only.
// The notes say what the format cannot hold. Throws FileOpenError / FileError.
std::vector<std::string> SaveTableFile(CLarkspurDoc& doc, const std::string& path,
                                       bool allParameters);

}  // namespace larkspur
