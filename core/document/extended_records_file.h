#pragma once
// The records of the extended (voice-quality) parameters kept beside a configuration file. The
// configuration file's fixed layout holds the 48 classic records only, so the extended rows'
// records (default, limits, shown flag, colour and description) live in a text file next to it,
// named after it with ".voice" added (`larkspur.cfg` -> `larkspur.cfg.voice`). The file exists
// only while some extended record differs from its factory record; without it every extended
// row has its factory record, so configurations that never touch them are unchanged.
//
// The text: the line "Larkspur extended parameter records 1", then one line per extended row,
// its fields separated by TAB: symbol, default, minimum, maximum, shown (0 or 1), row colour
// (red + 256 green + 65536 blue) and description (TAB, CR, LF and backslash written as \t, \r,
// \n and \\). Lines end with LF. A row without a line has its factory record.
//
// Threads: the functions share nothing; two that write the same files must not run at once.
// Throws: as stated for each call; std::bad_alloc besides.

#include <optional>
#include <string>
#include <string_view>

#include "document/configuration_file.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

inline constexpr const char* kExtendedRecordsSuffix = ".voice";
inline constexpr const char* kExtendedRecordsHeader = "Larkspur extended parameter records 1";

// The side file of a configuration file.
std::string ExtendedRecordsPath(const std::string& configurationPath);

// The text of the extended rows of parameters.
std::string ExtendedRecordsText(const ParameterSet& parameters);

// Reads a text into the extended rows of parameters (those without a line get their factory
// record). Returns the reason the text is refused ("line 3: ..."), parameters then unchanged.
std::optional<std::string> ParseExtendedRecords(std::string_view text, ParameterSet& parameters);

// Gives the extended rows of parameters the records of the configuration's side file, or their
// factory records when there is none. A side file that can't be read or is refused also leaves
// the factory records, and the reason is returned, naming the file ("PATH: line 3: ...").
// Throws nothing beyond std::bad_alloc.
std::optional<std::string> ReadExtendedRecords(const std::string& configurationPath,
                                               ParameterSet& parameters);

// Writes a configuration image and its side file as one staged set: the side file when an
// extended record of parameters differs from the factory one; otherwise a side file left from
// before is removed. Throws FileOpenError / FileError when a file can't be written or the old
// side file can't be removed (the configuration is then as it was, or written without it).
void WriteConfigurationWithExtendedRecords(const std::string& path, const ConfigurationImage& image,
                                           const ParameterSet& parameters);

// Replaces the description, default and limits of the extended rows in the side file of the
// configuration (keeping its shown flags and colours), as PatchParameterLimits does for the
// classic records; writes or removes the side file as WriteConfigurationWithExtendedRecords.
// Throws as that does.
void PatchExtendedLimits(const std::string& configurationPath, const ParameterSet& parameters);

}  // namespace larkspur
