/*
 * Turns the records of the extended parameter rows into lines of text and back, and keeps that
 * text in a file beside the configuration. Reading puts the factory records into the rows first
 * and then lays the file's lines over them, taking a text whole or not at all. Writing first
 * compares the rows with the factory records: when they match, the side file is removed, otherwise
 * it is staged and committed. PatchExtendedLimits joins both paths, reading what is stored,
 * changing some members and writing the result back. Rows below kClassicParameterCount never
 * appear in the text.
 */
#include "document/extended_records_file.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "document/split_string.h"
#include "document/staged_files.h"
#include "document/whole_file.h"

namespace larkspur {

namespace {

constexpr std::size_t kFieldCount = 7;
constexpr std::size_t kLongestDescription = 511;  // as the configuration file keeps them
// White, the largest value of three 8-bit parts: 255 + 256 * 255 + 65536 * 255 = 16777215.
constexpr std::int64_t kLargestColour = 0xFFFFFF;

// The cut comes before the escaping, so the limit counts unescaped characters and no escape is
// split: 511 TABs become 1022 characters.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, kLongestDescription)) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Undoes Escaped. A backslash at the end of the text, or before a character Escaped never writes
// after one, gives nullopt.
std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; the loop's own increment then passes it.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// The number must fill the whole field: "12x", " 12", "+12" and an empty field give nullopt, and
// so does a value too large for 64 bits.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty()) return std::nullopt;
    return value;
}

// Keeps the empty part after a last TAB, which SplitString would drop; a record with an empty
// description therefore still has its seven fields. The views point into the line's characters,
// which must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at;
    while ((at = line.find('\t')) != std::string_view::npos) {
        fields.push_back(line.substr(0, at));
        line.remove_prefix(at + 1);
    }
    fields.push_back(line);
    return fields;
}

// Reads one record line into record; the reason it is refused otherwise.
std::optional<std::string> ParseRecord(const std::vector<std::string_view>& fields,
                                       ParameterInfo& record) {
    // The caller has already checked the field count: fields[0] is the symbol, fields[1] to
    // fields[5] are the numbers in the order of the array below, and fields[6] is the description.
    const std::string symbol(fields[0]);
    struct Number {
        const char* name;
        std::int64_t low, high;
        std::int64_t value = 0;
    };
    constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
    std::array<Number, 5> numbers{{{"default", kLow, kHigh},
                                   {"minimum", kLow, kHigh},
                                   {"maximum", kLow, kHigh},
                                   {"shown flag", 0, 1},
                                   {"row colour", 0, kLargestColour}}};
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        Number& n = numbers[k];
        const std::optional<std::int64_t> value = WholeNumber(fields[k + 1]);
        if (!value || *value < n.low || *value > n.high) {
            return "the " + std::string(n.name) + " of " + symbol + " is not a whole number from " +
                   std::to_string(n.low) + " to " + std::to_string(n.high);
        }
        n.value = *value;
    }
    const std::optional<std::string> description = Unescaped(fields[6]);
    if (!description) return "the description of " + symbol + " has a stray backslash";
    // Nothing is assigned until every field has passed, so a refused line leaves record as it was.
    // The range checks above make the casts to 32 bits lossless.
    record.defaultValue = static_cast<std::int32_t>(numbers[0].value);
    record.minimum = static_cast<std::int32_t>(numbers[1].value);
    record.maximum = static_cast<std::int32_t>(numbers[2].value);
    record.shown = numbers[3].value != 0;
    record.rowColour = static_cast<Colour>(numbers[4].value);
    record.description = *description;
    return std::nullopt;
}

// Replaces whole records, shown flag and colour included; the classic rows stay as they are.
void ResetExtendedRows(ParameterSet& parameters) {
    const ParameterSet& factory = FactoryParameters();
    for (int r = kClassicParameterCount; r < kParameterCount; ++r) parameters[r] = factory[r];
}

// Removes the side file when it is there; throws FileError when it stays.
void RemoveSideFile(const std::string& side) {
    std::error_code error;
    // A side file that is not there sets no error, so callers need not look for it first.
    std::filesystem::remove(side, error);
    if (error && std::filesystem::exists(side)) {
        throw FileError(side + ": cannot remove: " + error.message());
    }
}

}  // namespace

std::string ExtendedRecordsPath(const std::string& configurationPath) {
    return configurationPath + kExtendedRecordsSuffix;
}

std::string ExtendedRecordsText(const ParameterSet& parameters) {
    std::string text = std::string(kExtendedRecordsHeader) + "\n";
    for (int r = kClassicParameterCount; r < kParameterCount; ++r) {
        const ParameterInfo& p = parameters[r];
        // The symbol comes from the factory record, not from parameters, since it is the key by
        // which ParseExtendedRecords finds the row again.
        text += FactoryParameters()[r].symbol + "\t" + std::to_string(p.defaultValue) + "\t" +
                std::to_string(p.minimum) + "\t" + std::to_string(p.maximum) + "\t" +
                (p.shown ? "1" : "0") + "\t" + std::to_string(p.rowColour) + "\t" +
                Escaped(p.description) + "\n";
    }
    return text;
}

std::optional<std::string> ParseExtendedRecords(std::string_view text, ParameterSet& parameters) {
    std::vector<std::string> lines = SplitString(std::string(text), "\n");
    // A file saved with CR LF line ends reads the same (a CR inside a description is escaped).
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    // An empty text has no lines at all and is refused here too, before lines[0] is touched.
    if (lines.empty() || lines[0] != kExtendedRecordsHeader) {
        return "line 1: not a file of extended parameter records (it must start with \"" +
               std::string(kExtendedRecordsHeader) + "\")";
    }
    // The lines are read into a copy, so a refusal at a late line leaves parameters untouched. The
    // reset gives rows without a line their factory records instead of the caller's.
    ParameterSet read = parameters;
    ResetExtendedRows(read);
    std::array<bool, kParameterCount> seen{};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        if (lines[i].empty()) continue;
        const std::vector<std::string_view> fields = Fields(lines[i]);
        if (fields.size() != kFieldCount) {
            return where + "a record has " + std::to_string(kFieldCount) +
                   " fields separated by TAB, this line " + std::to_string(fields.size());
        }
        const int row = FindParameterExact(fields[0]);
        // Must come before row is used as an index into seen and read.
        if (!IsExtendedParameter(row)) {
            return where + "\"" + std::string(fields[0]) + "\" is not an extended parameter";
        }
        if (seen[row]) return where + std::string(fields[0]) + " has a second record";
        seen[row] = true;
        if (auto refusal = ParseRecord(fields, read[row])) return where + *refusal;
    }
    parameters = read;
    return std::nullopt;
}

std::optional<std::string> ReadExtendedRecords(const std::string& configurationPath,
                                               ParameterSet& parameters) {
    // Done before anything can fail, so each early return below leaves the factory records in
    // place.
    ResetExtendedRows(parameters);
    const std::string side = ExtendedRecordsPath(configurationPath);
    std::error_code error;
    const bool present = std::filesystem::exists(side, error);
    // A missing file is no error to exists(); one set here means the question itself could not be
    // answered, for example in a folder that may not be searched.
    if (error) return side + ": cannot open: " + error.message();
    if (!present) return std::nullopt;
    std::string text;
    try {
        text = ReadWholeFile(side);
    } catch (const FileOpenError& e) {
        return side + ": cannot open: " + e.reason();
    } catch (const FileError& e) {
        return std::string(e.what());
    }
    if (auto refusal = ParseExtendedRecords(text, parameters)) {
        ResetExtendedRows(parameters);
        return side + ": " + *refusal + "; the extended parameters keep their factory records";
    }
    return std::nullopt;
}

void WriteConfigurationWithExtendedRecords(const std::string& path, const ConfigurationImage& image,
                                           const ParameterSet& parameters) {
    const std::string side = ExtendedRecordsPath(path);
    if (ExtendedRecordsAreFactory(parameters)) {
        // The removal goes first: if it throws, the configuration file has not been touched yet.
        RemoveSideFile(side);
        WriteConfigurationImage(path, image);
        return;
    }
    StagedFiles files;
    files.Stage(path, image.data(), image.size());
    files.Stage(side, ExtendedRecordsText(parameters));
    // One commit after both files are staged; a commit between them could leave the new
    // configuration beside the old extended records.
    files.Commit();
}

void PatchExtendedLimits(const std::string& configurationPath, const ParameterSet& parameters) {
    ParameterSet stored = FactoryParameters();
    // Brings in the stored shown flags and colours, the two members the loop below does not
    // overwrite.
    ReadExtendedRecords(configurationPath, stored);  // a refused file is replaced
    for (int r = kClassicParameterCount; r < kParameterCount; ++r) {
        stored[r].description = parameters[r].description;
        stored[r].defaultValue = parameters[r].defaultValue;
        stored[r].minimum = parameters[r].minimum;
        stored[r].maximum = parameters[r].maximum;
    }
    const std::string side = ExtendedRecordsPath(configurationPath);
    // Tests the merged records, not the caller's: limits back at factory values still need the
    // file while a stored colour or shown flag differs.
    if (ExtendedRecordsAreFactory(stored)) {
        RemoveSideFile(side);
        return;
    }
    StagedFiles files;
    files.Stage(side, ExtendedRecordsText(stored));
    files.Commit();
}

}  // namespace larkspur
