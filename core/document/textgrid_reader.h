#pragma once
// Reading a Praat TextGrid in either of Praat's text formats (the long one of "Save as text
// file" and the short one of "Save as short text file"), with interval and point tiers, in
// UTF-8, UTF-16 or ISO Latin-1 (unicode_text.h). Labels and names come out in UTF-8.

#include <optional>
#include <string>
#include <string_view>

#include "document/textgrid.h"

namespace larkspur {

// A TextGrid file larger than this is declined without being read.
inline constexpr std::size_t kMaximumTextGridBytes = std::size_t{256} << 20;

// Throws TextGridError saying where and why for anything that is not a well-formed TextGrid:
// another kind of Praat file, a binary or chronological TextGrid, a missing or malformed value,
// a tier of an unknown class, counts beyond what the file holds, times that run backwards.
TextGrid ParseTextGrid(std::string_view bytes);

// The same for a file; the message starts with the path. Throws FileOpenError when the file
// can't be opened, FileError when reading fails.
TextGrid ReadTextGridFile(const std::string& path);

// The TextGrid of the same name next to a recording ("a.wav" -> "a.TextGrid", also
// ".textgrid"), when there is one.
std::optional<std::string> TextGridBeside(const std::string& recordingPath);

// Whether a path names a TextGrid by its extension (".TextGrid" in any case).
bool HasTextGridExtension(const std::string& path);

}  // namespace larkspur
