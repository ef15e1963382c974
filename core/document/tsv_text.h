#pragma once
// Tab-separated tables of numbers, as the analysis commands and the check write them.
//
// Threads: a TsvText is filled by one thread at a time; different ones at once. Throws:
// std::bad_alloc at most.

#include <cstddef>
#include <span>
#include <string>

namespace larkspur {

// A number in the shortest form that reads back exactly ("-0" written as "0").
std::string ShortestNumberText(double value);
// A number with a fixed number of decimals ("-0.0" written as "0.0").
std::string FixedNumberText(double value, int decimals);

class TsvText {
  public:
    // The header line as it stands; an empty header writes no line.
    explicit TsvText(const std::string& header);
    // Appends a value to the current line in ShortestNumberText's form.
    TsvText& Add(double value);
    // Appends text as it stands (it must hold no tab or line end of its own).
    TsvText& AddText(const std::string& text);
    // Appends a value in FixedNumberText's form.
    TsvText& AddFixed(double value, int decimals);
    // Appends each value as AddFixed does, faster for many.
    TsvText& AddFixedValues(std::span<const double> values, int decimals);
    void EndLine();
    // Makes room for this many bytes of text in all, so that a large table grows in one step.
    void Reserve(std::size_t bytes) { text_.reserve(bytes); }
    const std::string& Text() const { return text_; }

  private:
    void Separate();
    // Separates, then appends the characters [begin, end).
    void Append(const char* begin, const char* end);
    std::string text_;
    bool lineStarted_ = false;
};

}  // namespace larkspur
