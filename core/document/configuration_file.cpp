/*
 * Turns a ConfigurationRecord into a fixed-size byte image and back, and moves such images to and
 * from disk. Encoding starts from zeros and writes each field at its fixed offset; decoding reads
 * the same offsets. The patch functions go through PatchFile, which reads and checks the existing
 * file, lets a callback rewrite its own bytes and writes the whole image back, so that the other
 * fields survive. The analysis options are placed by kSettingTable, and compile-time checks tie
 * its offsets to the block ranges used here.
 */
#include "document/configuration_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/saturating_trunc.h"
#include "document/setting_table.h"
#include "document/whole_file.h"

namespace larkspur {

namespace {

// Byte offsets of the fields.
constexpr std::size_t kVersionSize = 16;
constexpr std::size_t kRowCount = 16;
constexpr std::size_t kFileLengthMs = 20;
constexpr std::size_t kIntervalMs = 24;
constexpr std::size_t kColumnCount = 28;
constexpr std::size_t kAutoInterpolate = 32;
constexpr std::size_t kAutoAnchor = 36;
// Each colour table takes 20 slots of 4 bytes, so the group colours start at 40 + 80 = 120 and the
// method flags at 120 + 80 = 200.
constexpr std::size_t kGraphColours = 40;
constexpr std::size_t kGroupColours = 120;
constexpr std::size_t kCascadeParallel = 200;
constexpr std::size_t kParallelOnly = 204;
constexpr std::size_t kParameterRecords = 208;
constexpr std::size_t kPlacements = 27472;

// Bytes first to end (exclusive) of the file.
struct ByteRange {
    std::size_t first;
    std::size_t end;

    // True when the whole of a stored option lies in the range.
    constexpr bool Holds(const SettingDescription& d) const {
        // The end is exclusive: a 4-byte option at 27652 ends at 27656 and just fits
        // kExactPitchSlot.
        return d.IsStored() && d.offset >= first && d.offset + d.StoredSize() <= end;
    }
    // True when the range holds part, but not all, of a stored option.
    constexpr bool Cuts(const SettingDescription& d) const {
        if (!d.IsStored() || Holds(d)) return false;
        const std::size_t last = d.offset + d.StoredSize();
        // Both comparisons are strict, so an option that merely touches the range, ending where it
        // begins or starting where it ends, is not cut.
        return d.offset < end && last > first;
    }
};

// The option blocks the dialogs patch. The four bytes between the FFT/LPC block and the
// spectrogram block hold fftReserved, which no dialog changes.
constexpr ByteRange kFftBlock{27536, 27612};
constexpr ByteRange kSpectrogramBlock{27616, 27688};
constexpr ByteRange kPitchBlock{27688, kConfigurationFileSize};
// Lies inside the spectrogram block, so both patches write this switch and the later one decides
// its value.
constexpr ByteRange kExactPitchSlot{27652, 27656};
// Runs without a gap to the end of the file, so a full encoding also covers bytes 27612 to 27615,
// which the dialog blocks leave out.
constexpr ByteRange kEveryOption{kFftBlock.first, kConfigurationFileSize};

// Offsets inside a parameter record.
constexpr std::size_t kSymbolSize = 32;
constexpr std::size_t kDescription = 32;
constexpr std::size_t kDescriptionSize = 512;
constexpr std::size_t kDefaultValue = 544;
// The default value ends at 548, so the four bytes before this offset belong to no field. A full
// encoding leaves them zero, and a limits patch leaves them as the file has them.
constexpr std::size_t kMinimum = 552;
constexpr std::size_t kMaximum = 556;
constexpr std::size_t kShown = 560;
constexpr std::size_t kRowColour = 564;

// The file has room for the classic records only; the extended rows' records live elsewhere.
static_assert(kParameterRecords + kClassicParameterCount * kConfigurationRecordSize == kPlacements);
// Four frames of four 4-byte integers: 27472 + 64 = 27536, where the options begin.
static_assert(kPlacements + 4 * 4 * 4 == kFftBlock.first);

// The described options lie after the placements, in the order of their offsets, none over
// another, and no block boundary cuts one.
constexpr bool OptionsAreLaidOut() {
    std::size_t next = kEveryOption.first;
    for (const SettingDescription& d : kSettingTable) {
        if (!d.IsStored()) continue;
        // Comparing with the end of the previous option catches an overlap and a table entry out
        // of order alike.
        if (d.offset < next || !kEveryOption.Holds(d)) return false;
        next = d.offset + d.StoredSize();
        // PutSettings zeroes a block and then writes back just the options that lie wholly in it.
        // An option across a boundary would be wiped in part and not restored, so such a layout
        // must not compile.
        for (ByteRange block : {kFftBlock, kSpectrogramBlock, kPitchBlock, kExactPitchSlot})
            if (block.Cuts(d)) return false;
    }
    return true;
}
static_assert(OptionsAreLaidOut());

// Record 0 starts at 208, record 1 at 776 and record 47 at 26904, which ends at 27472 where the
// placements begin. The index is not checked and must be below kClassicParameterCount.
std::size_t RecordOffset(int index) {
    return kParameterRecords + static_cast<std::size_t>(index) * kConfigurationRecordSize;
}

// Little-endian access, independent of the host's byte order.
void PutU32(ConfigurationImage& image, std::size_t at, std::uint32_t value) {
    // The lowest byte goes first: 27760 is 0x6C70 and is stored as 70 6C 00 00. The image is not
    // checked for length here, so callers pass one of the full size.
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint32_t GetU32(const ConfigurationImage& image, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(image[at + i]) << (8 * i);
    return value;
}
void PutI32(ConfigurationImage& image, std::size_t at, std::int32_t value) {
    // Negative numbers travel as their two's complement bits: -1 becomes four FF bytes, and GetI32
    // turns them back into -1.
    PutU32(image, at, static_cast<std::uint32_t>(value));
}
std::int32_t GetI32(const ConfigurationImage& image, std::size_t at) {
    return static_cast<std::int32_t>(GetU32(image, at));
}
void PutF64(ConfigurationImage& image, std::size_t at, double value) {
    // The bit pattern is stored rather than a rounded number, so a double comes back from GetF64
    // with every bit unchanged.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) image[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}
double GetF64(const ConfigurationImage& image, std::size_t at) {
    std::uint64_t bits = 0;
    // The byte must be widened before the shift: as a plain int it could not be shifted by up to
    // 56 bits.
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(image[at + i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

// Cuts a double toward zero into the 32-bit range; not-a-number reads as 0.
std::int32_t TruncateToInt(double value) {
    return SaturatingTrunc<std::int32_t>(value);
}

// A NUL-terminated text in a zero-filled field; longer texts are cut to leave the NUL.
void PutText(ConfigurationImage& image, std::size_t at, std::size_t size, const std::string& text) {
    // A patch writes over a field that already holds text; without the clearing, the tail of a
    // longer old text would follow the new one.
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(at), size, 0);
    // The 16-byte version field thus keeps at most 15 bytes of text and the 32-byte symbol field
    // 31.
    const std::size_t length = std::min(text.size(), size - 1);
    std::copy_n(text.begin(), length, image.begin() + static_cast<std::ptrdiff_t>(at));
}
std::string GetText(const ConfigurationImage& image, std::size_t at, std::size_t size) {
    const auto first = image.begin() + static_cast<std::ptrdiff_t>(at);
    // Without a NUL the search stops at the end of the field, so the text is then the full field
    // and never runs into the next one.
    const auto last = std::find(first, first + static_cast<std::ptrdiff_t>(size), 0);
    return std::string(first, last);
}

void PutColours(ConfigurationImage& image, std::size_t at,
                const std::array<Colour, kColourSlots>& colours) {
    for (int i = 0; i < kColourSlots; ++i)
        PutU32(image, at + 4 * static_cast<std::size_t>(i), colours[i]);
}
std::array<Colour, kColourSlots> GetColours(const ConfigurationImage& image, std::size_t at) {
    std::array<Colour, kColourSlots> colours{};
    for (int i = 0; i < kColourSlots; ++i)
        colours[i] = GetU32(image, at + 4 * static_cast<std::size_t>(i));
    return colours;
}

// Leaves the symbol, the shown flag and the row colour alone. PatchParameterLimits relies on this
// to change the limits in a file without touching how its rows are shown.
void PutParameterLimits(ConfigurationImage& image, int index, const ParameterInfo& info) {
    const std::size_t at = RecordOffset(index);
    PutText(image, at + kDescription, kDescriptionSize, info.description);
    PutI32(image, at + kDefaultValue, info.defaultValue);
    PutI32(image, at + kMinimum, info.minimum);
    PutI32(image, at + kMaximum, info.maximum);
}

void PutParameterRecord(ConfigurationImage& image, int index, const ParameterInfo& info) {
    const std::size_t at = RecordOffset(index);
    // Clears the bytes between the fields too, so that equal records give equal bytes whatever the
    // image held before.
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(at), kConfigurationRecordSize, 0);
    PutText(image, at, kSymbolSize, info.symbol);
    PutParameterLimits(image, index, info);
    PutI32(image, at + kShown, info.shown ? 1 : 0);
    PutU32(image, at + kRowColour, info.rowColour);
}

ParameterInfo GetParameterRecord(const ConfigurationImage& image, int index) {
    const std::size_t at = RecordOffset(index);
    ParameterInfo info;
    info.symbol = GetText(image, at, kSymbolSize);
    info.description = GetText(image, at + kDescription, kDescriptionSize);
    info.defaultValue = GetI32(image, at + kDefaultValue);
    info.minimum = GetI32(image, at + kMinimum);
    info.maximum = GetI32(image, at + kMaximum);
    // Only 1 shows a row, as the table, the rate rule and the file writer have always read it.
    info.shown = GetI32(image, at + kShown) == 1;
    info.rowColour = GetU32(image, at + kRowColour);
    return info;
}

void PutPlacement(ConfigurationImage& image, std::size_t at, const FramePlacement& p) {
    PutI32(image, at, p.x);
    PutI32(image, at + 4, p.y);
    PutI32(image, at + 8, p.width);
    PutI32(image, at + 12, p.height);
}
FramePlacement GetPlacement(const ConfigurationImage& image, std::size_t at) {
    return {GetI32(image, at), GetI32(image, at + 4), GetI32(image, at + 8),
            GetI32(image, at + 12)};
}

// The frames lie 16 bytes apart, at 27472, 27488, 27504 and 27520. GetPlacements must keep the
// same order, since it fills the structure by position.
void PutPlacements(ConfigurationImage& image, const FramePlacements& p) {
    PutPlacement(image, kPlacements, p.mainFrame);
    PutPlacement(image, kPlacements + 16, p.graphFrame);
    PutPlacement(image, kPlacements + 32, p.fftFrame);
    PutPlacement(image, kPlacements + 48, p.spectrogramFrame);
}
FramePlacements GetPlacements(const ConfigurationImage& image) {
    return {GetPlacement(image, kPlacements), GetPlacement(image, kPlacements + 16),
            GetPlacement(image, kPlacements + 32), GetPlacement(image, kPlacements + 48)};
}

// SettingValue hands over an option as a double whatever its own type; storedAs alone decides
// whether 8 or 4 bytes are written. GetSetting has to make the same choice, or the value would be
// read with the wrong width.
void PutSetting(ConfigurationImage& image, const SettingDescription& d, const Settings& s) {
    const double value = SettingValue(s, d);
    if (d.storedAs == StoredAs::Double) {
        PutF64(image, d.offset, value);
    } else {
        PutI32(image, d.offset, static_cast<std::int32_t>(value));
    }
}

void GetSetting(const ConfigurationImage& image, const SettingDescription& d, Settings& s) {
    // A 32-bit integer fits a double exactly, so passing both stored forms on as a double loses
    // nothing.
    const double stored =
        d.storedAs == StoredAs::Double ? GetF64(image, d.offset) : GetI32(image, d.offset);
    SetSettingValue(s, d, stored);
}

// Zeroes the range and writes the stored options that lie in it.
void PutSettings(ConfigurationImage& image, ByteRange range, const Settings& s) {
    // Bytes of the range that no option claims become zero. The range therefore has to be one of
    // the checked blocks, or options that it cuts would lose part of their value.
    std::fill(image.begin() + static_cast<std::ptrdiff_t>(range.first),
              image.begin() + static_cast<std::ptrdiff_t>(range.end), 0);
    for (const SettingDescription& d : kSettingTable)
        if (range.Holds(d)) PutSetting(image, d, s);
}

void GetSettings(const ConfigurationImage& image, Settings& s) {
    for (const SettingDescription& d : kSettingTable)
        if (d.IsStored()) GetSetting(image, d, s);
}

// Reads the file and applies a change to its bytes when it is a configuration of this version.
template <typename Change>
bool PatchFile(const std::string& path, Change change) {
    if (path.empty()) return false;
    ConfigurationFileRead read = ReadConfigurationFile(path);
    // Every status but Ok ends here, before the file is written. Ok also guarantees an image of
    // 27760 bytes, which the change functions need because they index it without checking; they
    // must not resize it.
    if (read.status != ConfigurationStatus::Ok) return false;
    change(read.image);
    // The whole image is written, not just the changed block. Write errors are not caught here and
    // reach the caller as exceptions, so false always means that no write was tried.
    WriteConfigurationImage(path, read.image);
    return true;
}

}  // namespace

std::string ConfigurationPathIn(const std::string& tempDirectory) {
    return tempDirectory + "/" + kConfigurationFileName;
}

ConfigurationImage EncodeConfiguration(const ConfigurationRecord& record) {
    ConfigurationImage image(kConfigurationFileSize, 0);
    PutText(image, 0, kVersionSize, record.version);
    PutI32(image, kRowCount, record.rowCount);
    // The file holds whole milliseconds: a length of 200.7 is stored as 200 and is decoded as
    // 200.0.
    PutI32(image, kFileLengthMs, TruncateToInt(record.fileLengthMs));
    PutI32(image, kIntervalMs, record.intervalMs);
    PutI32(image, kColumnCount, record.columnCount);
    PutI32(image, kAutoInterpolate, record.autoInterpolate ? 1 : 0);
    PutI32(image, kAutoAnchor, record.autoAnchor ? 1 : 0);
    PutColours(image, kGraphColours, record.settings.graphColours);
    PutColours(image, kGroupColours, record.settings.groupColours);
    PutI32(image, kCascadeParallel, record.cascadeParallel ? 1 : 0);
    PutI32(image, kParallelOnly, record.parallelOnly ? 1 : 0);
    // Writes the classic rows alone, although the set may hold more; the extended rows have no
    // room in this file and are stored by other code.
    for (int i = 0; i < kClassicParameterCount; ++i)
        PutParameterRecord(image, i, record.parameters[i]);
    PutPlacements(image, record.placements);
    PutSettings(image, kEveryOption, record.settings);
    return image;
}

ConfigurationRecord DecodeConfiguration(const ConfigurationImage& image) {
    ConfigurationRecord record;
    // A short image gives the factory record with no sign of failure, so callers that must know
    // the difference check the status from ReadConfigurationFile first.
    if (image.size() < kConfigurationFileSize) return record;
    record.version = VersionTextOf(image);
    // The table numbers are passed on as stored, even a zero interval or a negative length.
    // Whoever applies the record must check them before dividing by the interval.
    record.rowCount = GetI32(image, kRowCount);
    record.fileLengthMs = GetI32(image, kFileLengthMs);
    record.intervalMs = GetI32(image, kIntervalMs);
    record.columnCount = GetI32(image, kColumnCount);
    // Only 1 switches the automatic edits on, as the editing commands have always read them.
    record.autoInterpolate = GetI32(image, kAutoInterpolate) == 1;
    record.autoAnchor = GetI32(image, kAutoAnchor) == 1;
    record.settings.graphColours = GetColours(image, kGraphColours);
    record.settings.groupColours = GetColours(image, kGroupColours);
    // A stored 2 sets this flag, while a stored 2 in either automatic edit above leaves that one
    // off.
    record.cascadeParallel = GetI32(image, kCascadeParallel) != 0;
    record.parallelOnly = GetI32(image, kParallelOnly) != 0;
    for (int i = 0; i < kClassicParameterCount; ++i)
        record.parameters[i] = GetParameterRecord(image, i);
    record.placements = GetPlacements(image);
    // Options that are not stored are skipped and keep the values that the new record gave them.
    GetSettings(image, record.settings);
    return record;
}

std::string VersionTextOf(const ConfigurationImage& image) {
    if (image.size() < kVersionSize) return {};
    return GetText(image, 0, kVersionSize);
}

ConfigurationFileRead ReadConfigurationFile(const std::string& path) {
    ConfigurationFileRead read;
    // Made at full size before the read, because the buffer's length is also the most that is
    // read; a longer file gives just its first 27760 bytes.
    read.image.assign(kConfigurationFileSize, 0);
    std::size_t got = 0;
    try {
        got = ReadBufferFromFile(path, read.image.data(), read.image.size());
    } catch (const FileOpenError& e) {
        // The image keeps its full length of 27760 bytes on this path, as the resize below is not
        // reached. Callers must go by the status, not by the image size.
        read.status = ConfigurationStatus::Unreadable;
        read.reason = e.reason();
        return read;
    } catch (const FileError& e) {
        read.status = ConfigurationStatus::Unreadable;
        read.reason = e.what();
        return read;
    }
    read.image.resize(got);
    // The length is tested before the version, so a 100-byte file that begins with the right
    // version text is Short, not Ok.
    if (got < kConfigurationFileSize) {
        read.status = ConfigurationStatus::Short;
    } else if (VersionTextOf(read.image) != kConfigurationVersion) {
        read.status = ConfigurationStatus::WrongVersion;
    } else {
        read.status = ConfigurationStatus::Ok;
    }
    return read;
}

void WriteConfigurationImage(const std::string& path, const ConfigurationImage& image) {
    WriteBufferToFile(path, image.data(), image.size());
}

bool PatchFftLpcOptions(const std::string& path, const Settings& settings) {
    return PatchFile(path,
                     [&](ConfigurationImage& image) { PutSettings(image, kFftBlock, settings); });
}

bool PatchSpectrogramOptions(const std::string& path, const Settings& settings) {
    return PatchFile(
        path, [&](ConfigurationImage& image) { PutSettings(image, kSpectrogramBlock, settings); });
}

bool PatchPitchOptions(const std::string& path, const Settings& settings) {
    return PatchFile(path,
                     [&](ConfigurationImage& image) { PutSettings(image, kPitchBlock, settings); });
}

bool PatchExactPitch(const std::string& path, const Settings& settings) {
    return PatchFile(
        path, [&](ConfigurationImage& image) { PutSettings(image, kExactPitchSlot, settings); });
}

// Goes through the classic records one by one within a single read and write of the file, so the
// new limits arrive together or not at all.
bool PatchParameterLimits(const std::string& path, const ParameterSet& parameters) {
    return PatchFile(path, [&](ConfigurationImage& image) {
        for (int i = 0; i < kClassicParameterCount; ++i)
            PutParameterLimits(image, i, parameters[i]);
    });
}

bool PatchGraphColours(const std::string& path, const std::array<Colour, kColourSlots>& colours) {
    return PatchFile(path,
                     [&](ConfigurationImage& image) { PutColours(image, kGraphColours, colours); });
}

std::optional<FramePlacements> ReadFramePlacements(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const ConfigurationFileRead read = ReadConfigurationFile(path);
    // The caller gets nullopt rather than zeros, so it can tell a missing placement from a stored
    // one and keep its own default.
    if (read.status != ConfigurationStatus::Ok) return std::nullopt;
    return GetPlacements(read.image);
}

bool WriteFramePlacements(const std::string& path, const FramePlacements& placements) {
    return PatchFile(path, [&](ConfigurationImage& image) { PutPlacements(image, placements); });
}

}  // namespace larkspur
