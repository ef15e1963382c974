#pragma once
// The parameter file (.kpf) text: writing a table in the all-parameters or the
// selected-parameters form, recognising the text when a file is opened, and reading it back.
//
// Threads: the text functions are pure; those that take a document work on that one document, which
// no other thread may use meanwhile. Throws: as stated for each call; std::bad_alloc besides.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/outcome.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

class CLarkspurDoc;

// Version 50: the classic 48 parameters in their fixed layout. Version 51: the same, with the
// extended parameters' shown flags after the classic ones on the last flags line (as
// "symbol,flag" entries) and every parameter on the names line located by its name. A table
// whose extended rows hold nothing a version-50 file can't carry is written as version 50.
inline constexpr int kParameterFileVersion = 50;
inline constexpr int kExtendedParameterFileVersion = 51;
inline constexpr const char* kWrongAnchorCountMessage =
    "Wrong number of anchor cells in file. Check anchor count and the entries in file.";

inline constexpr const char* kMalformedGeometryMessage =
    "The file's first line must give the length, the sample rate and the interval as numbers.";

// The text of the document's table: all parameters when allParameters is set, the shown ones
// (and their anchors) otherwise; version 50 (the classic rows only) unless an extended row is
// shown or, in the all-parameters form, holds a value other than its factory default or an
// anchor. Throws nothing beyond std::bad_alloc.
std::string WriteParameterText(const CLarkspurDoc& doc, bool allParameters);

// Writes the text to path (replacing the file only once the whole text is written) and clears
// the document's modified flag. Throws FileOpenError / FileError when the file can't be written.
void SaveParameterFile(CLarkspurDoc& doc, const std::string& path, bool allParameters);

// The text is a parameter file: at least 10 lines, the second line with at least 10 values of
// which the tenth is a version 0..100. Throws nothing beyond std::bad_alloc.
bool IsParameterText(std::string_view text);

enum class ParameterFileCheck {
    Accepted,     // the text is now in doc.fileText
    TooShort,     // fewer than 101 bytes
    NotParameter  // not a parameter file
};

// The open-time check of a file's bytes; on success keeps the text in doc.fileText. Throws
// nothing beyond std::bad_alloc.
ParameterFileCheck AcceptParameterFile(CLarkspurDoc& doc, std::string text);

// Parses an accepted text into the document and its cells. Done, or Refused on failure, leaving
// whatever the steps before the failure had set: the refusal holds the message shown through
// doc.ui(), or is empty when the text is given up without a message. Throws nothing beyond
// std::bad_alloc.
Outcome ReadParameterText(CLarkspurDoc& doc, std::string_view text);

// Where the reader puts a file's table values: the document's cells (ReadParameterText), or
// compact frames for a synthesis that needs no table (ReadParameterFrames).
class ParameterValueTarget {
  public:
    virtual ~ParameterValueTarget() = default;
    // Makes `columns` columns, every value its row's default as the record gives it (not forced
    // into the limits). Throws std::bad_alloc or std::length_error when they cannot be held.
    virtual void Make(int columns, const ParameterSet& parameters) = 0;
    // Marks the cell an anchor; a place outside the table is ignored.
    virtual void Anchor(int column, int row) = 0;
    // Gives rows[i] of the column the value values[i]; the column lies in the table and every
    // row is a parameter row.
    virtual void SetColumn(int column, std::span<const int> rows,
                           std::span<const std::int32_t> values) = 0;
};

// ReadParameterText with the values going to the target instead of the document's cells; the
// document takes everything else (geometry, method, shown flags, colours) as that does.
Outcome ReadParameterValues(CLarkspurDoc& doc, std::string_view text, ParameterValueTarget& target);

}  // namespace larkspur
