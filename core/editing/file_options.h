#pragma once
// The File Option dialog: its values as a plain record the desktop dialog fills and reads, and
// what OK applies to the document.

#include <string>

namespace larkspur {

class CLarkspurDoc;

struct FileOptionsValues {
    std::string sampleRateText;  // "11025", "22050" or empty
    int fileLengthMs = 0;
    int intervalMs = 0;
    int interpolationChoice = 1;    // 0 = interpolate automatically after an edit, 1 = don't
    int anchorChoice = 1;           // 0 = an edited cell becomes an anchor, 1 = it doesn't
    bool fileLengthEnabled = true;  // false while a recording is loaded
};

FileOptionsValues FillFileOptions(const CLarkspurDoc& doc);

// OK: the rate from its text, the interval change (re-gridding the table), the length rounded
// down to a multiple of the interval in force, the two automatic flags, recolouring and an undo
// snapshot. An interval of 0 or less, or a negative length, is refused with a message through
// doc.ui() before anything changes; returns false then.
bool ApplyFileOptions(CLarkspurDoc& doc, const FileOptionsValues& values);

}  // namespace larkspur
