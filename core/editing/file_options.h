#pragma once
// The File Option dialog: its values as a plain record the desktop dialog fills and reads, and
// what OK applies to the document.
//
// Threads: the record is plain; applying it works on the one document given, which no other thread
// may use meanwhile. Throws: as stated for each call.

#include <string>

#include "common/outcome.h"

namespace larkspur {

class CLarkspurDoc;

struct FileOptionsValues {
    std::string sampleRateText;  // "11025", "22050" or empty
    int fileLengthMs = 0;
    int intervalMs = 0;
    bool autoInterpolate = false;    // interpolate automatically after an edit
    bool autoAnchor = false;         // an edited cell becomes an anchor
    bool exactPitchPeriods = false;  // synthesis keeps each period's fractional length
    bool fileLengthEnabled = true;   // false while a recording is loaded
};

// The dialog's values from the document. Throws nothing.
FileOptionsValues FillFileOptions(const CLarkspurDoc& doc);

// OK: the rate from its text, the interval change (re-gridding the table), the length rounded
// down to a multiple of the interval in force, the two automatic flags, the exact-pitch switch
// (written to the configuration file's slot at once, as the analysis dialogs write theirs),
// recolouring and an undo snapshot. An interval of 0 or less, or a negative length, is refused with
// a message through doc.ui() before anything changes (Refused). When the table cannot take the new
// interval or length (too long to hold), the table keeps its shape, the other values are applied as
// the dialog does, and the interval's or the length's refusal is returned. Otherwise Done. Throws
// nothing.
Outcome ApplyFileOptions(CLarkspurDoc& doc, const FileOptionsValues& values);

}  // namespace larkspur
