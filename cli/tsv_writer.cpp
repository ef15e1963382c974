#include "tsv_writer.h"

#include <charconv>
#include <cmath>

#include "cli_errors.h"
#include "document/whole_file.h"

namespace larkspur::cli {

TsvText::TsvText(const std::string& header) {
    if (!header.empty()) text_ = header + "\n";
}

void TsvText::Separate() {
    if (lineStarted_) text_ += '\t';
    lineStarted_ = true;
}

TsvText& TsvText::Add(double value) {
    Separate();
    if (value == 0) value = 0;  // no "-0"
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text_.append(buffer, result.ptr);
    return *this;
}

TsvText& TsvText::AddText(const std::string& text) {
    Separate();
    text_ += text;
    return *this;
}

TsvText& TsvText::AddFixed(double value, int decimals) {
    Separate();
    if (value == 0) value = 0;
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    text_.append(buffer, result.ptr);
    return *this;
}

void TsvText::EndLine() {
    text_ += '\n';
    lineStarted_ = false;
}

void TsvText::Save(const std::string& path) const {
    try {
        WriteBufferToFile(path, text_);
    } catch (const FileOpenError& e) {
        throw InputError(path, "cannot write: " + e.reason());
    } catch (const FileError& e) {
        throw InputError(path, e.what());
    }
}

}  // namespace larkspur::cli
