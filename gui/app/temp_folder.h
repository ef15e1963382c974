#pragma once
// The temp folder and the per-user profile: where the configuration file and the scratch files
// live, remembered in the profile's "General Strings Section".

#include <QString>

class QWidget;

namespace larkspur::gui {

// The folder a first start uses.
QString DefaultTempDirectory();

// Creates the file "xxx" in the folder, writes 10 bytes to it and deletes it again. False when
// the file cannot be created or written.
bool TempFolderWriteTest(const QString& folder);

// Reads "Temp Directory"; an empty or missing entry is set to defaultFolder. Empty result with a
// message when the profile cannot be updated.
QString ReadTempDirectoryFromProfile(const QString& defaultFolder);

// Writes the entry and reads it back through a fresh profile; false when the two differ.
bool StoreTempDirectory(const QString& folder);

// The whole start-up sequence of the temp folder: profile entry, folder creation, write test,
// and the folder chooser when the test fails. Empty when start-up must end (after its message).
QString EstablishTempDirectory(const QString& defaultFolder);

}  // namespace larkspur::gui
