#pragma once
// Opening a file as a document: the recording readers are tried first (the WAVE reader, then
// the sound-file library), then the tables of other programs' formats, then the parameter-file
// check.
//
// Threads: opening works on the one new document it is given, which no other thread may use
// meanwhile; different documents may open files at once on different threads. Throws: as stated for
// each call; the readers' WaveFileError, SoundFileError, FileOpenError and FileError, and
// std::bad_alloc.

#include <string>

namespace larkspur {

class CLarkspurDoc;

inline constexpr const char* kFileTypeNotRecognized = "File type not recognized.";

enum class OpenOutcome {
    Recording,      // read as a recording (audioLoaded set)
    ParameterFile,  // accepted as a parameter file (text in fileText, read at first display)
    NotRecognized,  // neither (also a file too short to be a parameter file): "File type not
                    // recognized." was shown, or for a WAVE file the reason it cannot be read
};

// Opens the file into a newly constructed document. Throws FileOpenError when the file can't
// be opened for reading, WaveFileError when a recording is too large to hold, SoundFileError
// when a sound file cannot be read (never offering it to the parameter-file check), FileError
// saying where and why when a table of another program's format cannot be read.
OpenOutcome OpenDocumentFile(CLarkspurDoc& doc, const std::string& path);

inline bool Opened(OpenOutcome outcome) {
    return outcome == OpenOutcome::Recording || outcome == OpenOutcome::ParameterFile;
}

}  // namespace larkspur
