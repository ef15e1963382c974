/*
 * Cuts text at a delimiter; one overload appends the parts to the caller's vector and counts them,
 * the other collects them in a new vector.
 */
#include "document/split_string.h"

namespace larkspur {

int SplitString(std::vector<std::string>& parts, std::string_view text,
                std::string_view delimiter) {
    int count = 0;
    // An empty delimiter would match at 0 forever without shortening the text, so the text stays
    // whole.
    if (delimiter.empty()) {
        if (!text.empty()) {
            parts.emplace_back(text);
            ++count;
        }
        return count;
    }
    std::size_t at;
    while ((at = text.find(delimiter)) != std::string_view::npos) {
        parts.emplace_back(text.substr(0, at));
        ++count;
        text.remove_prefix(at + delimiter.size());
    }
    if (!text.empty()) {
        parts.emplace_back(text);
        ++count;
    }
    return count;
}

std::vector<std::string> SplitString(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> parts;
    SplitString(parts, text, delimiter);
    return parts;
}

}  // namespace larkspur
