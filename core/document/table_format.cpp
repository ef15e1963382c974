/*
 * Chooses a table file's format and hands the table to the matching reader or writer. On reading,
 * the text is tested first and the extension is the fallback; on writing, the extension alone
 * decides. This program's own format is what remains when nothing else matches: an empty optional
 * on reading, TableFormat::Parameter on writing.
 */
#include "document/table_format.h"

#include <cctype>

#include "document/klattgrid_file.h"
#include "document/klp_file.h"
#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/whole_file.h"

namespace larkspur {

namespace {

std::string LowerExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "runs.v2/vowel" has no extension, while
    // "runs.v2/vowel.KLP" gives "klp".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    std::string extension(path.substr(dot + 1));
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes beyond ASCII may have as plain char.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

}  // namespace

const char* TableFormatName(TableFormat format) {
    switch (format) {
        case TableFormat::KlattParameter:
            return "klp";
        case TableFormat::KlattGrid:
            return "KlattGrid";
        case TableFormat::Parameter:
            break;
    }
    return "kpf";
}

TableFormat TableFormatOfName(std::string_view path) {
    const std::string extension = LowerExtension(path);
    if (extension == "klp") return TableFormat::KlattParameter;
    if (extension == "klattgrid") return TableFormat::KlattGrid;
    return TableFormat::Parameter;
}

std::optional<TableFormat> ForeignFormatOfText(std::string_view text) {
    if (IsKlattGridText(text)) return TableFormat::KlattGrid;
    if (IsKlattParameterText(text)) return TableFormat::KlattParameter;
    return std::nullopt;
}

std::optional<TableFormat> ForeignFormatOfFile(std::string_view path, std::string_view text) {
    if (const auto format = ForeignFormatOfText(text)) return format;
    const TableFormat named = TableFormatOfName(path);
    // A parameter file under a foreign name, such as "vowel.klp", yields nothing here and so is
    // still read as a parameter file.
    if (named != TableFormat::Parameter && !IsParameterText(text)) return named;
    return std::nullopt;
}

void ImportForeignTable(CLarkspurDoc& doc, TableFormat format, std::string_view text) {
    switch (format) {
        case TableFormat::KlattParameter:
            // The reader finishes before AcceptImportedTable starts, so a text that cannot be read
            // throws before the import changes the document.
            AcceptImportedTable(doc, ReadKlattParameterText(text, doc.currentChannel.parameters));
            return;
        case TableFormat::KlattGrid:
            AcceptImportedTable(doc, ReadKlattGridText(text, doc.currentChannel.parameters,
                                                       doc.currentChannel.intervalMs));
            return;
        case TableFormat::Parameter:
            break;
    }
    throw TableFormatError("not a table of another program's format");
}

TableFileText WriteTableFileText(const CLarkspurDoc& doc, std::string_view path,
                                 bool allParameters) {
    switch (TableFormatOfName(path)) {
        case TableFormat::KlattParameter: {
            KlattParameterText written = WriteKlattParameterText(doc);
            return {std::move(written.text), std::move(written.notes)};
        }
        case TableFormat::KlattGrid: {
            KlattGridText written = WriteKlattGridText(doc);
            return {std::move(written.text), std::move(written.notes)};
        }
        case TableFormat::Parameter:
            break;
    }
    return {WriteParameterText(doc, allParameters), {}};
}

std::vector<std::string> SaveTableFile(CLarkspurDoc& doc, const std::string& path,
                                       bool allParameters) {
    TableFileText written = WriteTableFileText(doc, path, allParameters);
    WriteBufferToFile(path, written.text);
    // Reached only when the write succeeded; if it throws, the document still counts as modified.
    doc.modified = false;
    // A member of a local is not moved implicitly on return, hence the explicit move.
    return std::move(written.notes);
}

}  // namespace larkspur
