#pragma once
// Putting a TextGrid's labels beside a document's recording: opened by name, or found next to
// the recording. The desktop program shows them under its spectrogram and tracing pictures.

#include <string>

namespace larkspur {

class CLarkspurDoc;

// Reads the TextGrid into doc.recordingLabels and says so in a notice ("Labels from NAME: N
// tiers (a, b)"); a file that cannot be read is told in a message and the labels the document
// had stay. True when read.
bool OpenRecordingLabels(CLarkspurDoc& doc, const std::string& path);

// Opens the TextGrid named after the recording next to it, when there is one (false without
// one or when it cannot be read).
bool OpenLabelsBesideRecording(CLarkspurDoc& doc, const std::string& recordingPath);

// The message for a .TextGrid given where a table or recording is opened.
std::string TextGridIsNoTableText(const std::string& path);

}  // namespace larkspur
