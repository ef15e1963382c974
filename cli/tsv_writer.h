#pragma once
// Tab-separated tables of numbers for the analysis commands.

#include <string>

namespace larkspur::cli {

class TsvText {
  public:
    explicit TsvText(const std::string& header);
    // Appends a value to the current line, in the shortest form that reads back exactly.
    TsvText& Add(double value);
    // Appends text as it stands (it must hold no tab or line end of its own beyond separators).
    TsvText& AddText(const std::string& text);
    // Appends a value with a fixed number of decimals.
    TsvText& AddFixed(double value, int decimals);
    void EndLine();
    const std::string& Text() const { return text_; }

    // Writes the text to path, never leaving a partial file; InputError when it can't.
    void Save(const std::string& path) const;

  private:
    void Separate();
    std::string text_;
    bool lineStarted_ = false;
};

}  // namespace larkspur::cli
