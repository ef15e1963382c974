#pragma once
// The configuration commands of the File menu: "Save Configuration...", "Load Configuration..."
// and "Revert to Default Configuration". The file dialogs belong to the desktop application.
//
// Threads: each command works on the one document given, which no other thread may use meanwhile,
// reads or writes the file named and tells its user interaction on the calling thread; two commands
// writing one file at once leave one of the two whole files. Throws: std::bad_alloc at most: a file
// that cannot be read or written is told to the user and given in the result.

#include <string>

namespace larkspur {

class CLarkspurDoc;

inline constexpr const char* kSaveConfigurationTitle = "Save Configuration As";
inline constexpr const char* kSaveConfigurationFileName = "User_Configuration";
inline constexpr const char* kLoadConfigurationTitle = "Load configuration file";
inline constexpr const char* kConfigurationExtension = "cfg";
inline constexpr const char* kConfigurationFilter = "Configuration files (*.cfg)|*.cfg|";
inline constexpr const char* kRevertQuestion =
    "Larkspur will close. Save your file first. Continue?";
inline constexpr const char* kRevertFailedMessage =
    "Unable to delete the LarkspurConf.cfg file.\nEither the file wasnot found or there is not "
    "proper access.\nYou may delete manually by navigating to the installed or temp directory and "
    "delete this files.";

// Writes the document's settings to the chosen file; the temp-folder file is not touched.
// A file that can't be written is reported through doc.ui(); returns whether it was written.
bool SaveConfiguration(CLarkspurDoc& doc, const std::string& path);

enum class LoadOutcome {
    Loaded,
    WrongVersion,  // another version text: nothing loaded, no message
    Unreadable,    // missing or short: nothing loaded, reported through doc.ui()
};

// Takes every field of the chosen file, group colours, method and placements included, into
// all three channels and the settings; copies the loaded bytes to the document's configuration
// file; rebuilds the table from the new records, carrying over the values and anchors of the
// rows that were shown, at the times both geometries share; then row heights, recolouring and an
// undo snapshot; tableChanged and the modified flag are set. When the document has frame
// placements, they become the loaded ones (the application then moves an open graphical entry
// window to its placement).
LoadOutcome LoadConfiguration(CLarkspurDoc& doc, const std::string& path);

enum class RevertOutcome {
    Cancelled,  // the user answered No
    Deleted,    // the file is gone: the application must end at once, letting no document
                // write the file again (this document's configurationPath is cleared)
    Failed,     // the file could not be deleted: the message was shown, the program goes on
};

// Beeps, asks, and on Yes deletes the document's configuration file.
RevertOutcome RevertToDefaultConfiguration(CLarkspurDoc& doc);

}  // namespace larkspur
