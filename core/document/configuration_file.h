#pragma once
// The configuration file: a fixed 27760-byte little-endian record of every persisted option.
// This file knows the byte layout; document_configuration.h applies it to documents.
//
// Threads: the record conversions are pure and may run on any thread; reading and writing a file
// may run at once for different files. Two writers of one file at once leave one of the two whole
// files (each is written to a temporary file and renamed over it). Throws: as stated for each call;
// std::bad_alloc besides.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/settings.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

inline constexpr std::size_t kConfigurationFileSize = 27760;
inline constexpr std::size_t kConfigurationRecordSize = 568;  // one parameter record
inline constexpr const char* kConfigurationVersion = "1809";
inline constexpr const char* kConfigurationFileName = "LarkspurConf.cfg";

using ConfigurationImage = std::vector<std::uint8_t>;

// Everything the file holds, decoded. The table fields are those of the current channel.
struct ConfigurationRecord {
    std::string version = kConfigurationVersion;
    std::int32_t rowCount = 31;
    double fileLengthMs = 200;  // an integer in the file
    std::int32_t intervalMs = 10;
    std::int32_t columnCount = 20;
    // The channel flags of the same names. The file stores each as the integer 1 or 0; only 1
    // reads as a set automatic edit, any non-zero integer as a set method flag.
    bool autoInterpolate = false;
    bool autoAnchor = false;
    bool cascadeParallel = true;
    bool parallelOnly = false;
    ParameterSet parameters = FactoryParameters();
    FramePlacements placements;
    // Colours and analysis options; fftSideBySide and fftOverlay are not stored and keep
    // their factory values in a decoded record.
    Settings settings;
};

// tempDirectory + "/LarkspurConf.cfg".
std::string ConfigurationPathIn(const std::string& tempDirectory);

// The 27760 bytes of a record: version text, every field, zeros in the reserved places.
ConfigurationImage EncodeConfiguration(const ConfigurationRecord& record);

// Decodes an image of at least 27760 bytes. Integers stored as doubles are cut toward zero
// (a value that is not a number reads as 0, one beyond the 32-bit range as its nearest end).
ConfigurationRecord DecodeConfiguration(const ConfigurationImage& image);

// The version text at offset 0 (up to its NUL, at most 16 bytes).
std::string VersionTextOf(const ConfigurationImage& image);

enum class ConfigurationStatus {
    Ok,
    Unreadable,    // the file could not be opened or read
    Short,         // fewer than 27760 bytes
    WrongVersion,  // its version text is not "1809"
};

struct ConfigurationFileRead {
    ConfigurationStatus status = ConfigurationStatus::Unreadable;
    ConfigurationImage image;  // the bytes read (27760 when the status is Ok)
    std::string reason;        // why the file could not be read, for Unreadable
};

// Reads the first 27760 bytes of a file and checks the size and the version text.
ConfigurationFileRead ReadConfigurationFile(const std::string& path);

// Writes a whole image (through a temporary file renamed over the target). Throws
// FileOpenError / FileError when it can't be written.
void WriteConfigurationImage(const std::string& path, const ConfigurationImage& image);

// Block patches: each reads the file, checks its version, replaces only its own bytes and writes
// the file back. They return false, leaving the file alone, when the file can't be read, is
// short or carries another version text; they throw FileOpenError / FileError when the write
// fails.
//
// FFT/LPC options, bytes 27536 to 27611 (fftReserved is not touched).
bool PatchFftLpcOptions(const std::string& path, const Settings& settings);
// Spectrogram options, bytes 27616 to 27687 (with the exact-pitch-periods switch at 27652).
bool PatchSpectrogramOptions(const std::string& path, const Settings& settings);
// Pitch options, bytes 27688 to 27759.
bool PatchPitchOptions(const std::string& path, const Settings& settings);
// The exact-pitch-periods switch, bytes 27652 to 27655 (the spectrogram block keeps it too).
bool PatchExactPitch(const std::string& path, const Settings& settings);
// Description, default, lower and upper limit of the 48 classic parameter records.
bool PatchParameterLimits(const std::string& path, const ParameterSet& parameters);
// The 20 track colours of graphical entry.
bool PatchGraphColours(const std::string& path, const std::array<Colour, kColourSlots>& colours);

// The window-placement block (bytes 27472 to 27535), which belongs to the frames. Reading gives
// nullopt for a file that can't be read, is short or of another version.
std::optional<FramePlacements> ReadFramePlacements(const std::string& path);
bool WriteFramePlacements(const std::string& path, const FramePlacements& placements);

}  // namespace larkspur
